#include "SettingsMenuController.h"

#include <QDebug>

QWidget* SettingsMenuController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new QWidget();
        window->setObjectName(QStringLiteral("settings-menu-widget"));
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

void SettingsMenuController::LoadAdminPasswordConfig(QString page) {
    m_page = page;
    qDebug() << "[SettingsMenuController::LoadAdminPasswordConfig]" << page;
}
