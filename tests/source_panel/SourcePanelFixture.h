#pragma once

// The source panel's tests and screenshots: a simulated box, logged in, whose surface pushes reach
// DataCenter the way the home controller passes them on.
#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>
#include <QJsonObject>
#include <memory>

#include "ApiManagerCallback.h"
#include "AppManager.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRTheme.h"
#include "KRToast.h"

// Copies the box's surface pushes into DataCenter.
class SurfaceFeed : public ApiManagerCallback {
public:
    SurfaceFeed() {
        m_notify.SetCallback(this);
        m_notify.LoadData();
    }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* response) override {
        ++pushes;
        AppManager::DefaultManager()->GetDataCenter()->UpdateSurfaceItemData(
            static_cast<RemoteSurfaceUpdateResponse*>(response)->GetData());
    }
    int pushes = 0;

private:
    RemoteSurfaceUpdateNotifyManager m_notify;
};

inline bool LogInWithPin(const BoxSimulator& box, const QString& pin, int timeoutMs = 10000) {
    // As the box list hands it on: the address and the hardware id it announces, which the PIN
    // exchange binds.
    Device device;
    device.SetIpv4(box.GetOptions().address);
    device.SetHWId(box.GetOptions().hwid);
    LogInToBox(device, pin, QString(), timeoutMs);
    return ConnectManager::ShareInstance()->IsLoggedIn();
}

// The texts of the toasts open now, and closing them.
inline QStringList OpenToastTexts() {
    QStringList texts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) texts.append(t->Text());
    return texts;
}

inline void CloseOpenToasts() {
    QList<QPointer<KRToast>> toasts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) toasts.append(t);
    for (const QPointer<KRToast>& t : toasts) delete t.data();
}

// The home window's panel colour behind one list page, for the screenshots. Made before the page's
// controller, which deletes its page.
class PanelHolder : public QWidget {
public:
    PanelHolder() {
        setObjectName(QStringLiteral("holder"));
        setStyleSheet(KRTheme::Sheet(QStringLiteral("QWidget#holder { background: @dark; }")));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 8, 0, 0);
    }
    void Show(QWidget* page, const QSize& size = QSize(300, 640)) {
        m_layout->addWidget(page);
        resize(size);
        move(40, 40);
        show();
    }

private:
    QVBoxLayout* m_layout = nullptr;
};
