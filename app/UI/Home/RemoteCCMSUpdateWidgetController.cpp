#include "RemoteCCMSUpdateWidgetController.h"

#include <QDebug>

void RemoteCCMSUpdateWidgetController::StartListen() {
    qDebug() << "[RemoteCCMSUpdateWidgetController::StartListen]";
}
