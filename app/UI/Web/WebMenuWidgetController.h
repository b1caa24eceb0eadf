#pragma once

#include <QList>

#include "WebBaseWidgetController.h"

class WebMenuWidget;

// A web page controller whose window has the back and forward bar.
class WebMenuWidgetController : public WebBaseWidgetController {
    Q_OBJECT
public:
    explicit WebMenuWidgetController(QWidget* parentWidget = nullptr, QObject* parent = nullptr)
        : WebBaseWidgetController(parentWidget, parent) {}

    QWidget* Widget() override;
    // Extra entries of the bar; none so far.
    virtual QList<QWidget*> MenuItems() { return {}; }
    WebMenuWidget* MenuWindow();
};
