#pragma once

class QWidget;

// Receiver of a menu entry click: the menu that sent it and the entry's index.
class ButtonMenuWidgetCallback {
public:
    virtual ~ButtonMenuWidgetCallback() = default;
    virtual void OnButtonMenuClicked(QWidget* menu, int entry) = 0;
};
