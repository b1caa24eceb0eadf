#pragma once

// A simulated box with its file service, reaching a simulated cloud; both in-process, on addresses
// of the test's own. Also records every toast shown.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "ClippedText.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "KRToast.h"
#include "TestNet.h"

namespace cloudfiles {

constexpr char kAccount[] = "room101";
constexpr char kPassword[] = "files secret 5";
constexpr int kWaitMs = 20000;

// The texts of the toasts in the order they were shown; at each, what snapshot() said.
class ToastRecorder : public QObject {
public:
    explicit ToastRecorder(std::function<int()> snapshot = {}) : m_snapshot(std::move(snapshot)) {
        qApp->installEventFilter(this);
    }
    ~ToastRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* toast = qobject_cast<KRToast*>(watched)) {
                texts << toast->Text();
                snapshots << (m_snapshot ? m_snapshot() : 0);
            }
        return false;
    }
    QStringList texts;
    QList<int> snapshots;

private:
    std::function<int()> m_snapshot;
};

// A file of the given size whose bytes follow a pattern of seed (written piece by piece).
inline bool WriteFile(const QString& path, qint64 size, char seed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece(64 * 1024, '\0');
    for (int i = 0; i < piece.size(); ++i)
        piece[i] = char(seed + i % 251);
    for (qint64 written = 0; written < size;) {
        const qint64 n = qMin<qint64>(piece.size(), size - written);
        if (file.write(piece.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

// A sparse file: its size without the bytes on disk.
inline bool SparseFile(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CloudFilesWorld {
    QTemporaryDir tmp;
    std::unique_ptr<CloudSimulator> cloud;
    std::unique_ptr<BoxSimulator> box;
    QString address;

    // beforeLogin runs once both are up (long set-up work that would starve the control link).
    bool Start(int n, QString* error, const std::function<void()>& beforeLogin = {}) {
        CloudSimulator::Options cloudOptions;
        cloudOptions.sandbox = tmp.filePath(QStringLiteral("cloud"));
        cloud = std::make_unique<CloudSimulator>(cloudOptions);
        if (!cloud->Start(error) || !cloud->AddAccount(kAccount, kPassword))
            return false;
        address = testnet::Address(n);
        BoxSimulator::Options options;
        options.address = address;
        options.sandbox = tmp.filePath(QStringLiteral("box"));
        QDir().mkpath(options.sandbox);
        options.cloudUrl = cloud->BaseUrl();
        options.cloudAccount = kAccount;
        options.cloudPassword = kPassword;
        box = std::make_unique<BoxSimulator>(options);
        if (!box->Start(error))
            return false;
        if (beforeLogin)
            beforeLogin();
        Device device;
        device.SetIpv4(address);
        if (!LogInToBox(device).answered || !ConnectManager::ShareInstance()->IsLoggedIn()) {
            *error = QStringLiteral("login to the box failed");
            return false;
        }
        return true;
    }

    void Stop() {
        ConnectManager::ShareInstance()->Disconnect();
        box.reset();
        cloud.reset();
    }

    // The data of each request of api in the box's log.
    QList<QJsonObject> Requests(const QString& api) const {
        QList<QJsonObject> found;
        for (const QJsonObject& line : box->RequestLog())
            if (line.value(QStringLiteral("api")).toString() == api)
                found << line.value(QStringLiteral("data")).toObject();
        return found;
    }
};

// Saves a picture of widget once it has laid out, painted and fetched its pictures.
inline bool SaveShot(QWidget* widget, const QString& folder, const QString& name) {
    RunUntil([] { return false; }, 400);
    const bool fits = ClippedText::CheckShownWindows();
    return widget->grab().save(QDir(folder).filePath(name)) && fits;
}

// The frame of a picture tool: "--out <folder>", a box and a cloud with the demo tree on loopback
// address n, then shots(world, folder); exits 0 when every picture was saved.
inline int RunShotTool(int argc, char** argv, int n, const std::function<bool(CloudFilesWorld&, const QString&)>& shots) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the pictures in this folder."),
                           QStringLiteral("folder"), QStringLiteral("."));
    parser.addOption(out);
    parser.process(app);
    CloudFilesWorld world;
    QString error;
    if (!world.Start(n, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    world.cloud->SeedDemoTree(kAccount);
    const bool ok = shots(world, parser.value(out));
    world.Stop();
    return ok ? 0 : 1;
}

}  // namespace cloudfiles
