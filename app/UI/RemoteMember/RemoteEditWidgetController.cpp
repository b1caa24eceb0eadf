#include "RemoteEditWidgetController.h"

#include <QDebug>

QWidget* RemoteEditWidgetController::Widget() {
    if (!KRWidgetController::Widget()) {
        auto* window = new QWidget();
        window->setObjectName(QStringLiteral("remote-edit-widget"));
        SetWidget(window);
    }
    return KRWidgetController::Widget();
}

void RemoteEditWidgetController::ShowEditor() {
    qDebug() << "[RemoteEditWidgetController::ShowEditor]";
    Show();
}
