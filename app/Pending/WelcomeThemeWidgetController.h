#pragma once

#include <QWidget>

#include "KRWidgetController.h"

// The welcome theme dialog. It stands here, showing nothing, until its area builds it.
class WelcomeThemeWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit WelcomeThemeWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override {
        if (!KRWidgetController::Widget()) SetWidget(new QWidget());
        return KRWidgetController::Widget();
    }
    void UpdateStatus() { ++m_updateCount; }
    int UpdateCount() const { return m_updateCount; }
    void OnPlayMusic(bool) {}
    void OnShowToGroup(bool) {}
    void OnExitTheme() {}

private:
    int m_updateCount = 0;
};
