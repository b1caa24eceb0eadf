#include "CloudSpaceMainWidgetController.h"

#include <QDebug>

QWidget* CloudSpaceMainWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new QWidget();
        window->setObjectName(QStringLiteral("cloud-space-widget"));
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

void CloudSpaceMainWidgetController::ShowMain() {
    qDebug() << "[CloudSpaceMainWidgetController::ShowMain]";
    Show();
}
