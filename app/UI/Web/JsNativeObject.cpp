#include "JsNativeObject.h"

#include <QDebug>

void JsNativeObject::onRejectCampusLive(const QString& name, const QString& ascription, int errorCode,
                                        const QString& data) {
    qDebug() << "[JsNativeObject::onRejectCampusLive]" << name << ascription;
    emit rejectCampusLive(name, ascription, errorCode, data);
}

void JsNativeObject::onJumpQuestion() {
    qDebug() << "[JsNativeObject::onJumpQuestion]";
    emit jumpQuestion();
}

void JsNativeObject::onLogout() {
    qDebug() << "[JsNativeObject::onLogout]";
    emit logout();
}

void JsNativeObject::onJumpSignin() {
    qDebug() << "[JsNativeObject::onJumpSignin]";
    emit jumpSignin();
}

void JsNativeObject::onExitStatistic() {
    qDebug() << "[JsNativeObject::onExitStatistic]";
    emit exitStatistic();
}
