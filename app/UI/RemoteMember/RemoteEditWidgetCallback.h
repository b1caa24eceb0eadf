#pragma once

// The buttons of the remote display editor, reported to its controller.
class RemoteEditWidgetCallback {
public:
    virtual ~RemoteEditWidgetCallback() = default;
    virtual void OnPrePage() = 0;
    virtual void OnNextPage() = 0;
    virtual void OnSave() = 0;
};
