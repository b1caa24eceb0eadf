#pragma once

// Camera preview and camera page tests: the settings fixture's box with stored cameras, camera
// records that point at RTSP test servers, and small helpers over the request log.
#include <QApplication>
#include <QJsonArray>

#include "../settings_pages/SettingsFixture.h"
#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxCameras.h"
#include "CameraItem.h"
#include "KRToast.h"
#include "TestNet.h"

namespace camera_test {

constexpr int kWait = 15000;
const char kAccount[] = "teacher";
const char kPassword[] = "p@ss:w0rd";

inline CameraItem Item(const QJsonObject& json) {
    CameraItem camera;
    camera.SetPropertyWithJsonObject(json);
    return camera;
}

inline CameraItem Item(const QString& uuid, const QString& name, int sourceType = 0, int category = 1, int property = 0,
                       int label = 0) {
    return Item(CameraItemJson(uuid, name, sourceType, category, property, testnet::Loopback(), 0, label));
}

// A network camera the box can give out: its picture at rtspUrl, with positions when names are given.
inline void AddCameraRecord(BoxSimulator* box, const QString& uuid, const QString& rtspUrl,
                            const QStringList& positions = {}, int current = -1) {
    SimCamera c;
    c.uuid = uuid;
    c.rtspAddress = rtspUrl;
    c.account = QString::fromLatin1(kAccount);
    c.password = QString::fromLatin1(kPassword);
    c.positionNames = positions;
    c.currentIndex = current;
    SetCamera(box, c);
}

// The field values of the logged requests named api, in order.
inline QList<QJsonObject> Requests(const settings_test::Box& box, const QString& api) { return box.Logged(api); }

// Logged apis among those named, in order.
inline QStringList Sequence(BoxSimulator* box, const QStringList& apis) {
    QStringList out;
    for (const QJsonObject& e : box->RequestLog()) {
        const QString api = e.value(QStringLiteral("api")).toString();
        if (!apis.contains(api)) continue;
        const QJsonObject data = e.value(QStringLiteral("data")).toObject();
        if (api == QLatin1String("CameraEnterPermission"))
            out.append(QStringLiteral("%1 %2").arg(api).arg(data.value(QStringLiteral("Action")).toInt()));
        else if (api == QLatin1String("HDMIUSBStream"))
            out.append(QStringLiteral("%1 %2").arg(api).arg(data.value(QStringLiteral("Open")).toInt()));
        else
            out.append(api);
    }
    return out;
}

// The text of the newest visible toast that has no widget of its own.
inline QString FreeToastText() {
    const auto widgets = QApplication::topLevelWidgets();
    for (int i = widgets.size() - 1; i >= 0; --i)
        if (auto* toast = qobject_cast<KRToast*>(widgets.at(i)))
            if (toast->isVisible()) return toast->Text();
    return QString();
}

}  // namespace camera_test
