#include "CloudSpaceMainWidgetController.h"

#include <QDebug>

#include "CloudFileTransfers.h"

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

CloudFileTransfers* CloudSpaceMainWidgetController::Transfers() {
    if (!m_transfers) {
        m_transfers = new CloudFileTransfers(this);
        connect(this, &KRWidgetController::widgetClosed, m_transfers, &CloudFileTransfers::CancelAll);
    }
    return m_transfers;
}
