#pragma once

#include <QString>

// What the extension displays page asks of its controller.
class ExtendSettingsWidgetCallback {
public:
    virtual ~ExtendSettingsWidgetCallback() = default;
    virtual void RenameExtendDisplay(QString hwid, QString name) = 0;
    virtual void DeleteExtendDisplay(QString hwid) = 0;
    virtual void StartDiscover() = 0;
};
