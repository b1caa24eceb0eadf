#pragma once

// Settings page tests: the program's manager, logged in to an in-process simulated box, the log
// captured, and helpers to read what the box received and what a page shows.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

#include "ShellFixture.h"
#include "LiveDisplayLogin.h"
#include "BaseSettingsWidget.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "OVManager.h"
#include "TestNet.h"

namespace settings_test {

struct Box {
    std::unique_ptr<BoxSimulator> box;

    // Starts the box on the process's own loopback address and logs the program in.
    bool Start(int n) {
        const QString address = testnet::Address(n);
        shell::PrepareEnvironment(QStringLiteral("tst_settings_%1").arg(n), testnet::Port(n));
        OVManager::ShareInstance();
        BoxSimulator::Options o;
        o.address = address;
        o.httpPort = 0;
        box = std::make_unique<BoxSimulator>(o);
        if (!box->Start()) return false;
        return LogInToSimulatedBox(address, 320, 240);
    }

    QList<QJsonObject> Logged(const QString& api) const {
        QList<QJsonObject> out;
        for (const QJsonObject& e : box->RequestLog())
            if (e.value(QStringLiteral("api")).toString() == api) out.append(e.value(QStringLiteral("data")).toObject());
        return out;
    }

    // Waits until every answer owed for requests sent so far has arrived: a marker request is
    // answered after them on the one ordered connection.
    void Settle() {
        box->ClearRequestLog();
        RoundTrip();
        box->ClearRequestLog();
    }

    // Waits until every push and answer sent so far has been handled; the log is kept.
    void RoundTrip() {
        struct Answer : ApiManagerCallback {
            bool done = false;
            void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
            void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
        } answer;
        GetCastPolicyManager marker;
        marker.SetCallback(&answer);
        marker.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(answer.done, 10000);
        QCoreApplication::processEvents();
    }
};

inline bool HasHud(QWidget* w) { return w && KRProgressHUD::HUDForWidget(w) != nullptr; }

// The text of the newest toast over the widget, empty when none is shown.
inline QString ToastText(QWidget* w) {
    const auto toasts = w->findChildren<KRToast*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = toasts.size() - 1; i >= 0; --i)
        if (toasts.at(i)->isVisible()) return toasts.at(i)->Text();
    return QString();
}

inline QString Text(int id) { return QStringLiteral("#%1").arg(id); }

}  // namespace settings_test
