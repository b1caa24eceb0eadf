/*
 * Brings up the world that the share tests run in and takes it down again. World::Start runs the
 * program's manager first, then the cloud, then the box, because the box's options need the base
 * URL of a cloud that has started; the login through the window comes last. Afterwards a test
 * reads what the program sent through Requests and makes its input files through LocalFile, both
 * working on the state World holds. ToastRecorder stands apart from World and hears of toasts
 * through an event filter on the application.
 */
#pragma once

// The program logged in to a simulated box that reaches a simulated cloud, both in-process on
// addresses of the test's own; records the toasts shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "BoxSimulator.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "KRToast.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

namespace sharetest {

constexpr char kAccount[] = "room52";
constexpr char kPassword[] = "share secret 7";
constexpr int kWaitMs = 15000;

class ToastRecorder : public QObject {
public:
    ToastRecorder() { qApp->installEventFilter(this); }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    // The text is taken at the moment the toast gets its Show event. Returning false lets the
    // event go on to its receiver, so recording does not change what the program does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* toast = qobject_cast<KRToast*>(watched)) texts << toast->Text();
        return false;
    }
    QStringList texts;
};

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct World {
    QTemporaryDir tmp;
    std::unique_ptr<CloudSimulator> cloud;
    // Owned here although it is a plain pointer: Start creates it and Stop deletes it, before the
    // cloud it was given goes.
    BoxSimulator* box = nullptr;
    OVManager* manager = nullptr;

    // Once per test program: the cloud, the box and the program logged in through its window.
    void Start(const QString& name, int n) {
        const quint16 port = testnet::Port(n);
        shell::PrepareEnvironment(name, port);
        manager = OVManager::ShareInstance();
        manager->GetSettings()->SetSilenceTimeout(3000);
        manager->GetSettings()->SetHeartbeatInterval(500);
        QVERIFY(manager->CanRun());
        QVERIFY(manager->Run());
        CloudSimulator::Options cloudOptions;
        cloudOptions.sandbox = tmp.filePath(QStringLiteral("cloud"));
        cloud = std::make_unique<CloudSimulator>(cloudOptions);
        QString error;
        QVERIFY2(cloud->Start(&error), qPrintable(error));
        QVERIFY(cloud->AddAccount(kAccount, kPassword));
        BoxSimulator::Options options = shell::BoxOptions(testnet::Address(n), port);
        options.httpPort = 9072;
        options.sandbox = tmp.filePath(QStringLiteral("box"));
        QDir().mkpath(options.sandbox);
        options.cloudUrl = cloud->BaseUrl();
        options.cloudAccount = kAccount;
        options.cloudPassword = kPassword;
        box = new BoxSimulator(options);
        QVERIFY2(box->Start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(box).GetHWId().isEmpty(), 20000);
        shell::LoginThroughWindow(manager, box, false);
    }

    void Stop() {
        manager->ResetToLogin();
        delete box;
        box = nullptr;
        cloud.reset();
    }

    // Keeps the order of the box's log, so first() and last() on the result follow that order.
    QList<QJsonObject> Requests(const QString& api) const {
        QList<QJsonObject> found;
        for (const QJsonObject& line : box->RequestLog())
            if (line.value(QStringLiteral("api")).toString() == api) found << line.value(QStringLiteral("data")).toObject();
        return found;
    }
    // Returns an empty path when the file could not be written in full.
    QString LocalFile(const QString& name, const QByteArray& bytes) {
        const QString path = tmp.filePath(QStringLiteral("local/") + name);
        QDir().mkpath(tmp.filePath(QStringLiteral("local")));
        return WriteFile(path, bytes) ? path : QString();
    }
};

}  // namespace sharetest
