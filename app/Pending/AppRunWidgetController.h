#pragma once

#include <QDebug>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRWidgetController.h"

// The window of the app running on the box.
// It stands here, as an empty window, until its area builds it.
class AppRunWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit AppRunWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    static bool IsAppRunning() { return AppManager::DefaultManager()->GetDataCenter()->IsThirdPartAppRunning(); }
    void ShowRunningApp() {}
};
