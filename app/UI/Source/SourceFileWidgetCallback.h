#pragma once

class QWidget;

// What the file menu asks of its controller: the page of a menu item.
class SourceFileWidgetCallback {
public:
    virtual ~SourceFileWidgetCallback() = default;
    virtual QWidget* WidgetForMenuItem(int itemId) = 0;
};
