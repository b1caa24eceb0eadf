/*
 * Simulates the box's installed apps: locking them, clearing their data or cache, and checking
 * for, downloading and installing upgrades. Almost everything is kept in the simulator's named
 * states, which the handlers read as copies, change and write back before they push, so a test
 * steers a scenario by setting a state. An upgrade runs from check to download to install: the
 * download advances on timers, and the install is accepted only once the download's status is
 * ready.
 */
#include "BoxSettings.h"

#include <QHash>
#include <QJsonArray>
#include <QTimer>

#include "BoxPictures.h"
#include "BoxSimulator.h"

namespace {
// The quiz's icon is not an image at all (the program shows its stand-in).
const char kBrokenIcon[] = "bm90IGFuIGltYWdl";

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr int kResultNoSuchApp = 404;

// The sizes are in bytes and come in the order code, data, cache. The size texts are still
// missing, so the result goes through WithSizeTexts.
QJsonObject App(const QString& name, const QString& package, const QString& icon, const QString& version,
                qint64 code, qint64 data, qint64 cache) {
    QJsonObject app{{"AppName", name},       {"AppPkgName", package}, {"AppIcon", icon},
                    {"AppVersionName", version}, {"DataSize", data},     {"CacheSize", cache},
                    {"CodeSize", code}};
    return app;
}

// Fills the size texts from the byte counts.
QJsonObject WithSizeTexts(QJsonObject app) {
    // JSON numbers are read as doubles, which hold whole byte counts exactly up to 2^53. The
    // whiteboard's 48 MiB, 6.5 MiB and 900 KiB add up to a total text of "55.38MB".
    const qint64 code = static_cast<qint64>(app.value("CodeSize").toDouble());
    const qint64 data = static_cast<qint64>(app.value("DataSize").toDouble());
    const qint64 cache = static_cast<qint64>(app.value("CacheSize").toDouble());
    app.insert("CodeSizeText", BoxSizeText(code));
    app.insert("DataSizeText", BoxSizeText(data));
    app.insert("CacheSizeText", BoxSizeText(cache));
    app.insert("TotalSizeText", BoxSizeText(code + data + cache));
    return app;
}

QJsonArray DefaultApps() {
    QJsonArray apps;
    apps.append(WithSizeTexts(App("Whiteboard", "com.orvanta.whiteboard",
                                  box_pictures::AppIconBase64(box_pictures::Glyph::Board, "accent"), "2.4.1", 48 * kMiB,
                                  6 * kMiB + 512 * kKiB, 900 * kKiB)));
    apps.append(WithSizeTexts(App("Class timer", "com.orvanta.timer",
                                  box_pictures::AppIconBase64(box_pictures::Glyph::Timer, "warning"), "1.0.3", 3 * kMiB, 0, 0)));
    apps.append(WithSizeTexts(App("Quiz", "com.orvanta.quiz", QString::fromLatin1(kBrokenIcon), "3.1.0", 21 * kMiB, 2 * kMiB, 0)));
    return apps;
}

// Clears data (or the cache) of the named app and answers as the box does.
BoxSimulator::Reply Clear(BoxSimulator* box, const QJsonObject& request, bool data) {
    const QString package = request.value("PkgName").toString();
    // State and list are copies, so the changed app has to go back into the list, the list into
    // the state and the state into the box.
    QJsonObject state = box->State("apps");
    QJsonArray apps = state.value("AppInfoList").toArray();
    for (int i = 0; i < apps.size(); ++i) {
        QJsonObject app = apps.at(i).toObject();
        if (app.value("AppPkgName").toString() != package) continue;
        app.insert(data ? "DataSize" : "CacheSize", 0);
        if (data) app.insert("CacheSize", 0);  // clearing the data takes the cache with it
        // The texts do not follow the numbers by themselves. Clearing only the whiteboard's cache
        // takes its total from "55.38MB" to "54.50MB".
        app = WithSizeTexts(app);
        apps.replace(i, app);
        state.insert("AppInfoList", apps);
        box->SetState("apps", state, false);
        // Clearing the cache alone pushes nothing; its outcome is seen in the answer and the
        // state.
        if (data) box->Push("ThirdAppDeleteDataNotify", {{"APPInfo", app}});
        // A test can set AnswerRecord to false to get a success without the app's record; when
        // unset, the record is sent.
        const bool withRecord = box->State("appclear").value("AnswerRecord").toBool(true);
        return {0, QString(), withRecord ? QJsonObject{{"APPInfo", app}} : QJsonObject()};
    }
    return {kResultNoSuchApp, QStringLiteral("no such app"), {}};
}


// App upgrades: the check offers the version of "appversions", the download moves in steps pushed to
// the status subscribers, and an install of a whole download ends with the completion push.
class AppUpdateSim : public QObject {
public:
    static constexpr int kIdle = 0;
    static constexpr int kDownloading = 1;
    static constexpr int kReady = 3;
    static constexpr int kFailed = 4;
    static constexpr int kSteps = 10;
    // Each app's package has this size, 8388608 bytes, whatever CodeSize says.
    static constexpr qint64 kAppPackageBytes = 8 * kMiB;
    static constexpr int kDefaultStepMs = 100;
    // The install's end is pushed this long after its answer.
    static constexpr int kInstallMs = 100;
    static constexpr int kRefused = -1;
    static constexpr int kRefusedWithReason = -3;

    // Reading the status and subscribing to it share one lambda, so a new subscriber gets the
    // current status as its answer and the later ones as pushes.
    explicit AppUpdateSim(BoxSimulator* box) : QObject(box), m_box(box) {
        setObjectName(QStringLiteral("app-update-sim"));
        auto status = [this](const QJsonObject& r) -> BoxSimulator::Reply {
            return {0, QString(), Status(r.value("PkgName").toString())};
        };
        box->SetHandler("ThirdAppDownloadUpdateStatusGet", status);
        box->SetSubscribeHandler("ThirdAppDownloadUpdateStatusGet", status);
        box->SetHandler("ThirdAppDownloadUpdate", [this](const QJsonObject& r) { return Download(r); });
        box->SetHandler("ThirdAppInstallUpdate", [this](const QJsonObject& r) { return Install(r); });
    }

    // A package with no stored download reads as idle with zero sizes, which is also the status
    // after a successful install removes its entry.
    QJsonObject Status(const QString& package) const {
        QJsonObject status = m_box->State("appdownloads").value(package).toObject();
        if (status.isEmpty()) status = {{"Status", kIdle}, {"Size", 0}, {"DownloadedSize", 0}, {"Speed", 0}};
        status.insert("PkgName", package);
        return status;
    }

private:
    // Empty means that nothing is offered, either because the update flag is not 1 or because no
    // version is stored.
    QString Offered(const QString& package) const {
        if (m_box->State("appupdates").value(package).toInt() != 1) return QString();
        return m_box->State("appversions").value(package).toObject().value("Version").toString();
    }

    // The state is written first because the push reads the status back from it.
    void SetStatus(const QString& package, int status, qint64 done, qint64 speed) {
        QJsonObject downloads = m_box->State("appdownloads");
        downloads.insert(package, QJsonObject{{"Status", status}, {"Size", double(kAppPackageBytes)},
                                              {"DownloadedSize", double(done)}, {"Speed", double(speed)}});
        m_box->SetState("appdownloads", downloads, false);
        m_box->Push("ThirdAppDownloadUpdateStatusGet", Status(package));
    }

    BoxSimulator::Reply Download(const QJsonObject& r) {
        const QString package = r.value("PkgName").toString();
        const QString version = Offered(package);
        // The empty test is needed as well as the comparison: with nothing offered, a request
        // without UpdateVersion would compare equal.
        if (version.isEmpty() || r.value("UpdateVersion").toString() != version)
            return {kRefused, QStringLiteral("No such version of the app"), {}};
        const int status = Status(package).value("Status").toInt();
        // Result 3 says a download is already running, 2 that it is complete, and 1 below that one
        // has begun. A failed download matches neither test and starts again from zero.
        if (status == kDownloading) return {3, QString(), {{"PkgName", package}}};
        if (status == kReady) return {2, QString(), {{"PkgName", package}}};
        // The cut is the fraction of the package at which the download fails; -1 means it runs to
        // the end. It is read once here, so a later change affects only the next download.
        const double cut = m_box->State("appdownloadcut").value(package).toDouble(-1.0);
        // Timers of an earlier chain compare this number and stop. That matters when a test clears
        // "appdownloads" during a download and a new one begins.
        const int generation = ++m_generation[package];
        SetStatus(package, kDownloading, 0, 0);
        Step(package, generation, 1, cut);
        return {1, QString(), {{"PkgName", package}}};
    }

    // One step of a download; the chain is bounded by kSteps and ends when a newer download began.
    void Step(const QString& package, int generation, int step, double cut) {
        // Read anew for each step, so a test can change the pace of a running download. At the
        // default, ten steps of 100 ms take about a second.
        const int ms = m_box->State("appdownloadstep").value("Ms").toInt(kDefaultStepMs);
        // Capturing by value copies the package name, which the caller's reference might not
        // outlive. Each step only arms the next timer, so the calls do not nest.
        QTimer::singleShot(ms, this, [=] {
            if (m_generation.value(package) != generation) return;
            const qint64 chunk = kAppPackageBytes / kSteps;
            const qint64 done = chunk * step;
            // A chunk is 838860 bytes, so 100 ms steps give 8388600 bytes per second. A zero
            // interval would divide by zero and reports the chunk itself.
            const qint64 speed = ms > 0 ? chunk * 1000 / ms : chunk;
            // With a cut of 0.5 the limit is 4194304 bytes: step 5 has 4194300 and goes on, step 6
            // fails and reports 4194304. A cut of 0 fails at the first step.
            if (cut >= 0.0 && done >= qint64(cut * kAppPackageBytes)) {
                SetStatus(package, kFailed, qint64(cut * kAppPackageBytes), 0);
            } else if (step >= kSteps) {
                // Ten chunks come to 8388600 bytes, 8 short of the package because of the integer
                // division, so the full size is reported here.
                SetStatus(package, kReady, kAppPackageBytes, 0);
            } else {
                SetStatus(package, kDownloading, done, speed);
                Step(package, generation, step + 1, cut);
            }
        });
    }

    BoxSimulator::Reply Install(const QJsonObject& r) {
        const QString package = r.value("PkgName").toString();
        const QString version = Offered(package);
        if (version.isEmpty() || r.value("UpdateVersion").toString() != version ||
            Status(package).value("Status").toInt() != kReady)
            return {kRefusedWithReason, QStringLiteral("The app's download is not complete"), {}};
        // The outcome is fixed when the request is answered; changing "appinstall" before the push
        // has no effect on this install.
        const int code = m_box->State("appinstall").value(package).toInt(0);
        QTimer::singleShot(kInstallMs, this, [this, package, version, code] {
            // The states change before the push, so a listener that reads them finds the new
            // version. With another code nothing changes: the download stays ready and the install
            // can be asked for again.
            if (code == 0) Installed(package, version);
            m_box->Push("ThirdAppInstallUpdateNotify", {{"PkgName", package}, {"InstallResult", code}});
        });
        return {1, QString(), {{"PkgName", package}}};
    }

    // Three states move together: the app shows the new version, the update flag drops to 0 so
    // that Offered returns nothing, and the download entry goes so that the status is idle.
    // "appversions" stays, so setting the flag to 1 offers that version again.
    void Installed(const QString& package, const QString& version) {
        QJsonObject state = m_box->State("apps");
        QJsonArray apps = state.value("AppInfoList").toArray();
        for (int i = 0; i < apps.size(); ++i) {
            QJsonObject app = apps.at(i).toObject();
            if (app.value("AppPkgName").toString() != package) continue;
            app.insert("AppVersionName", version);
            apps.replace(i, app);
        }
        state.insert("AppInfoList", apps);
        m_box->SetState("apps", state, false);
        QJsonObject updates = m_box->State("appupdates");
        updates.insert(package, 0);
        m_box->SetState("appupdates", updates, false);
        QJsonObject downloads = m_box->State("appdownloads");
        downloads.remove(package);
        m_box->SetState("appdownloads", downloads, false);
    }

    BoxSimulator* m_box;
    QHash<QString, int> m_generation;
};
}  // namespace

// The unit is chosen before rounding: 1048575 bytes give "1024.00KB" and one byte more gives
// "1.00MB". Zero gives "0.00KB".
QString BoxSizeText(qint64 bytes) {
    if (bytes >= kMiB) return QString::number(double(bytes) / kMiB, 'f', 2) + QStringLiteral("MB");
    return QString::number(double(bytes) / kKiB, 'f', 2) + QStringLiteral("KB");
}

// Call this once the app list exists. On an empty state it would store an empty AppInfoList, and
// InstallSettingsBehaviour would then leave out its default apps.
void SetQuizIcon(BoxSimulator* box, bool fixed) {
    QJsonObject state = box->State("apps");
    QJsonArray apps = state.value("AppInfoList").toArray();
    for (int i = 0; i < apps.size(); ++i) {
        QJsonObject app = apps.at(i).toObject();
        if (app.value("AppPkgName").toString() != QLatin1String("com.orvanta.quiz")) continue;
        app.insert("AppIcon", fixed ? box_pictures::AppIconBase64(box_pictures::Glyph::Quiz, "green")
                                    : QString::fromLatin1(kBrokenIcon));
        apps.replace(i, app);
    }
    state.insert("AppInfoList", apps);
    box->SetState("apps", state, false);
}

void InstallSettingsBehaviour(BoxSimulator* box) {
    // Defaults go only into empty states, here and for the versions below, so a scenario set
    // before this call is kept.
    if (box->State("apps").isEmpty()) box->SetState("apps", {{"AppInfoList", DefaultApps()}}, false);
    if (box->State("appupdates").isEmpty()) box->SetState("appupdates", {{"com.orvanta.whiteboard", 1}}, false);

    box->SetHandler("ThirdAppPermission", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QString package = request.value("PkgName").toString();
        const bool lock = request.value("Lock").toBool();
        QJsonObject locks = box->State("applocks");
        locks.insert(package, lock);
        box->SetState("applocks", locks, false);
        // State 1: the app is held for its detail page; 0: released.
        return {0, QString(), {{"PkgName", package}, {"State", lock ? 1 : 0}}};
    });
    box->SetHandler("ThirdAppDeleteData", [box](const QJsonObject& r) { return Clear(box, r, true); });
    box->SetHandler("ThirdAppDeleteCache", [box](const QJsonObject& r) { return Clear(box, r, false); });
    if (box->State("appversions").isEmpty())
        box->SetState("appversions",
                      {{"com.orvanta.whiteboard", QJsonObject{{"Version", "2.5.0"}, {"Note", "Pens write with less delay."}}}},
                      false);
    // The flag in "appupdates" is itself the result code, so a test can produce other codes by
    // storing them. Only 1 adds a version and note; by default the whiteboard, installed as 2.4.1,
    // is offered 2.5.0.
    box->SetHandler("ThirdAppCheckUpdate", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QString package = request.value("PkgName").toString();
        const int code = box->State("appupdates").value(package).toInt(0);
        QJsonObject answer{{"PkgName", package}};
        if (code == 1) {
            const QJsonObject offered = box->State("appversions").value(package).toObject();
            answer.insert("NewVersion", offered.value("Version").toString());
            answer.insert("NewVersionNote", offered.value("Note").toString());
        }
        return {code, QString(), answer};
    });
    // The box is its parent and deletes it; its constructor registers the remaining upgrade
    // handlers.
    new AppUpdateSim(box);
}
