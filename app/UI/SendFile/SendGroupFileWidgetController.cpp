#include "SendGroupFileWidgetController.h"

#include <QDebug>

void SendGroupFileWidgetController::SendGroupFile(QList<PhotoModel> list, bool allGroups) {
    qDebug() << "[SendGroupFileWidgetController::SendGroupFile]" << list.size() << allGroups;
}
