#include "QRShareWidgetController.h"

#include <QDebug>

void QRShareWidgetController::UpdateStatus() { qDebug() << "[QRShareWidgetController::UpdateStatus]"; }

void QRShareWidgetController::StartShare(int type) { qDebug() << "[QRShareWidgetController::StartShare]" << type; }
