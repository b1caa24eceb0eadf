#pragma once

// What the classroom tests share: the requests the simulated box received, the toasts shown, the
// notifications posted and a round trip that lets every earlier request come and go.
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QtTest>

#include "ApiManagerCallback.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"

namespace classroom {

inline QList<QJsonObject> Requests(const BoxSimulator* box, const QString& api) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value(QStringLiteral("api")).toString() == api) out << entry.value(QStringLiteral("data")).toObject();
    }
    return out;
}

// The names of the logged requests that are among apis, in the order the box received them.
inline QStringList Sent(const BoxSimulator* box, const QStringList& apis) {
    QStringList out;
    for (const QJsonObject& entry : box->RequestLog()) {
        const QString api = entry.value(QStringLiteral("api")).toString();
        if (apis.contains(api)) out << api;
    }
    return out;
}

// Waits until a request sent now has been answered: every earlier request has reached the box and
// its answer has been handled. Chains of requests need one round per link.
class RoundTrip : public ApiManagerCallback {
public:
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { m_done = true; }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { m_done = true; }
    bool Run(int rounds = 2) {
        for (int i = 0; i < rounds; ++i) {
            m_done = false;
            FeatureSupportGetManager probe;
            probe.SetCallback(this);
            probe.LoadData();
            if (!QTest::qWaitFor([this] { return m_done; }, 15000)) return false;
        }
        return true;
    }

private:
    bool m_done = false;
};

// Texts of the toasts shown from now on, in order.
class ToastRecorder : public QObject {
public:
    ToastRecorder() { qApp->installEventFilter(this); }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    QStringList texts;
    QList<QWidget*> targets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* toast = qobject_cast<KRToast*>(watched)) {
                if (!m_seen.contains(toast)) {
                    m_seen.insert(toast);
                    texts << toast->Text();
                    targets << toast->Target();
                }
            }
        }
        return false;
    }

private:
    QSet<QObject*> m_seen;
};

// Notifications of the given names, with the old classroom status when one comes as user info.
class NotificationWatcher : public KRNotificationCallback {
public:
    explicit NotificationWatcher(const QStringList& names) : m_names(names) {
        for (const QString& n : names) KRNotificationCenter::DefaultCenter()->AddObserver(this, n.toStdString());
    }
    ~NotificationWatcher() override { KRNotificationCenter::DefaultCenter()->RemoveObserver(this); }
    void OnReceiveNotification(const KRNotification& n) override {
        names << QString::fromStdString(n.GetName());
        const auto* old = static_cast<const ClassroomStatus*>(n.GetUserInfo());
        oldStatus << (old ? old->GetStatus() : -100);
    }
    QStringList names;
    QList<int> oldStatus;

private:
    QStringList m_names;
};

}  // namespace classroom
