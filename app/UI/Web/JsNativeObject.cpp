/*
 * Turns calls from the page's JavaScript into Qt signals. Each slot first asks Allowed(), giving
 * its own name for the log, and emits its signal only on a yes, so a refused call leaves nothing
 * but a log line.
 */
#include "JsNativeObject.h"

#include <QDebug>

bool JsNativeObject::Allowed(const char* call) const {
    // Without a gate every call passes. A gate is asked anew at each call, so its answer may
    // change between two calls.
    if (!m_gate || m_gate()) return true;
    qDebug() << "[JsNativeObject] call refused off the page's origin:" << call;
    return false;
}

void JsNativeObject::onRejectCampusLive(const QString& name, const QString& ascription, int errorCode,
                                        const QString& data) {
    if (!Allowed("onRejectCampusLive")) return;
    qDebug() << "[JsNativeObject::onRejectCampusLive]" << name << ascription;
    emit rejectCampusLive(name, ascription, errorCode, data);
}

void JsNativeObject::onJumpQuestion() {
    if (!Allowed("onJumpQuestion")) return;
    qDebug() << "[JsNativeObject::onJumpQuestion]";
    emit jumpQuestion();
}

void JsNativeObject::onLogout() {
    if (!Allowed("onLogout")) return;
    qDebug() << "[JsNativeObject::onLogout]";
    emit logout();
}

void JsNativeObject::onJumpSignin() {
    if (!Allowed("onJumpSignin")) return;
    qDebug() << "[JsNativeObject::onJumpSignin]";
    emit jumpSignin();
}

void JsNativeObject::onExitStatistic() {
    if (!Allowed("onExitStatistic")) return;
    qDebug() << "[JsNativeObject::onExitStatistic]";
    emit exitStatistic();
}
