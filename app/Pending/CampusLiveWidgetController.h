#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

// The campus-live page.
// It stands here, as an empty window, until its area builds it.
class CampusLiveWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit CampusLiveWidgetController(QObject* parent = nullptr, QWidget* parentWidget = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void ShowModal() { Show(); }
};
