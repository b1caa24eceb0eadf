#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

// The hidden configuration dialog.
// It stands here, as an empty window, until its area builds it.
class ConfigWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit ConfigWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
};
