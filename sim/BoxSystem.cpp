/*
 * Simulates the system side of a box: its clock, zone and language, its version, restarts and a
 * staged upgrade. One object, a child of the simulator, registers the request handlers and keeps
 * what clients read in the simulator's named states, while the offer and the copy's progress stay
 * in its own fields. An upgrade moves from an offer through a timed copy and a checksum test to an
 * install, which normally takes effect while the box is away. The upgrade and fault functions at
 * the end find that object by name, so InstallSystemBehaviour has to run first.
 */
#include "BoxSystem.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QVersionNumber>
#include <QtMath>

#include "BoxAdminPassword.h"
#include "BoxPersonal.h"
#include "BoxSimulator.h"
#include "SchoolDay.h"

namespace {
constexpr int kTaken = 1;
constexpr int kRefused = -1;
// The box's answers to a download request: started, nothing to download, already there, going on.
constexpr int kDownloadStarted = 1;
constexpr int kDownloadPresent = 2;
constexpr int kDownloadGoingOn = 3;
// Download states (as UpgradeDownloadInfo reads them).
constexpr int kIdle = 0;
constexpr int kDownloading = 1;
constexpr int kReady = 3;
constexpr int kFailed = 4;
// Check states: failed, nothing newer, found one, never checked.
constexpr int kCheckFailed = -1;
constexpr int kCheckNothing = 0;
constexpr int kCheckFound = 1;
constexpr int kCheckNever = 2;

constexpr int kDefaultAwayMs = 5000;
constexpr int kDefaultStepMs = 200;
// The answer to a command leaves before the box goes.
constexpr int kGoAwayDelayMs = 100;
// A download is copied in at most this many steps.
constexpr int kDownloadSteps = 10;
// 64 MiB, or 67108864 bytes; Offer turns down a larger package before it touches the stored file.
constexpr qint64 kMaxPackageBytes = 64ll * 1024 * 1024;

// What the box sets its clock to once it takes its time from the network.
const char kNetworkDate[] = "2026-09-01";
const char kNetworkTime[] = "07:45:00";

QJsonObject Zone(const char* id, const char* name) { return {{"Id", id}, {"Name", name}}; }

QJsonArray Zones() {
    return {Zone("Europe/London", "(UTC+00:00) London"), Zone("Europe/Berlin", "(UTC+01:00) Berlin"),
            Zone("Asia/Shanghai", "(UTC+08:00) Shanghai"), Zone("America/New_York", "(UTC-05:00) New York"),
            Zone("Australia/Brisbane", "(UTC+10:00) Brisbane")};
}

// A field counts only when its companion flag is 1: a Date sent without DateFlag leaves the box's
// date as it was.
bool Flagged(const QJsonObject& request, const char* field) {
    return request.value(QLatin1String(field) + QStringLiteral("Flag")).toInt() == 1;
}

// Gives an empty array when the file cannot be opened or read. The sum of an offer has 32 bytes,
// so such a failure cannot equal it and the copy counts as bad.
QByteArray Sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QByteArray();
    return hash.result();
}

class SystemSim : public QObject {
public:
    explicit SystemSim(BoxSimulator* box) : QObject(box), m_box(box) {
        setObjectName(QStringLiteral("system-sim"));
        // Without a sandbox in the options the files go to a temporary folder, which Qt removes
        // together with this object.
        m_folder = box->GetOptions().sandbox.isEmpty() ? m_ownFolder.path() : box->GetOptions().sandbox;
        m_step.setSingleShot(true);
        connect(&m_step, &QTimer::timeout, this, [this] { Step(); });
        // Defaults fill only a state that is still empty, so a clock or version set before
        // installation is kept.
        if (box->State("time").isEmpty()) box->SetState("time", DefaultSystemTime(), false);
        if (box->State("system").isEmpty()) box->SetState("system", DefaultSystemInfo(), false);

        box->SetHandler("GetTimeInfo", [box](const QJsonObject&) -> BoxSimulator::Reply {
            return {0, QString(), box->State("time")};
        });
        box->SetHandler("ChangeTime", [this](const QJsonObject& r) { return ChangeTime(r); });
        box->SetHandler("ChangeTimeZone", [this](const QJsonObject& r) { return ChangeZone(r); });
        box->SetHandler("ChangeLanguage", [box](const QJsonObject& r) -> BoxSimulator::Reply {
            const QString language = r.value("Language").toString();
            QJsonObject personal = box->State("personal");
            if (!personal.value("Languages").toArray().contains(language))
                return {kRefused, QStringLiteral("The box has no such language"), {}};
            personal.insert("Language", language);
            box->SetState("personal", personal, false);
            return {kTaken, QString(), {{"Language", language}}};
        });
        box->SetHandler("GetSystemInfo", [this](const QJsonObject&) -> BoxSimulator::Reply {
            return {0, QString(), SystemInfo()};
        });
        box->SetHandler("ChangeUpdateConfig", [box](const QJsonObject& r) -> BoxSimulator::Reply {
            QJsonObject system = box->State("system");
            system.insert("AutoDownload", r.value("AutoDownload").toBool());
            box->SetState("system", system, false);
            return {kTaken, QString(), {{"AutoDownload", system.value("AutoDownload")}}};
        });
        box->SetHandler("FactoryReset", [this](const QJsonObject&) -> BoxSimulator::Reply {
            // Reset runs before GoAway, so the defaults are in place whether the box leaves or,
            // with a negative away time, stays.
            QTimer::singleShot(kGoAwayDelayMs, this, [this] {
                Reset();
                GoAway(false);
            });
            return {};
        });
        box->SetHandler("SystemRestart", [this](const QJsonObject&) -> BoxSimulator::Reply {
            QTimer::singleShot(kGoAwayDelayMs, this, [this] { GoAway(false); });
            return {};
        });
        box->SetHandler("CheckUpdate", [this](const QJsonObject&) -> BoxSimulator::Reply {
            // The check only records its outcome, which the client reads back through
            // GetSystemInfo. A forced failure wins over a standing offer.
            SetSystemField("CheckState", failChecks ? kCheckFailed : (Offered() ? kCheckFound : kCheckNothing));
            return {};
        });
        box->SetHandler("UpdateDownload", [this](const QJsonObject&) { return StartDownload(); });
        box->SetHandler("UpdateInstall", [this](const QJsonObject&) { return Install(); });
    }

    // The class has no Q_OBJECT, so its type tells findChild nothing beyond QObject. The name set
    // in the constructor singles it out and must stay the same in both places.
    static SystemSim* Of(BoxSimulator* box) {
        return box->findChild<SystemSim*>(QStringLiteral("system-sim"), Qt::FindDirectChildrenOnly);
    }

    // A running copy is stopped first because Step reads the very file that is rewritten here. The
    // sum is taken from the bytes in memory, so a later change to the stored file shows up as a
    // mismatch.
    bool Offer(const QString& version, const QString& note, const QByteArray& package) {
        StopDownload();
        if (package.size() > kMaxPackageBytes || !QDir(m_folder).mkpath(QStringLiteral("updates"))) return false;
        QFile file(PackagePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(package) != package.size()) return false;
        file.close();
        m_version = version;
        m_note = note;
        m_size = package.size();
        m_sum = QCryptographicHash::hash(package, QCryptographicHash::Sha256);
        return true;
    }

    // The empty version is what makes Offered false, so later download and install requests are
    // refused.
    void Withdraw() {
        StopDownload();
        m_version.clear();
        m_note.clear();
        m_sum.clear();
        m_size = 0;
        QFile::remove(PackagePath());
    }

    void Spoil() {
        QFile file(PackagePath());
        if (!file.open(QIODevice::ReadWrite) || file.size() == 0) return;
        QByteArray bytes = file.readAll();
        // XOR with a value other than 0 changes the byte but not the length: 0x00 becomes 0x5A.
        // The copy therefore runs to its end and only the sum tells the difference.
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5A);
        file.seek(0);
        file.write(bytes);
    }

    // A share of the package, used up by the next StartDownload; negative means no cut. The
    // switches refuseInstall and failChecks hold until they are set again.
    double cut = -1.0;
    bool refuseInstall = false;
    int awayMs = kDefaultAwayMs;
    int stepMs = kDefaultStepMs;
    int restarts = 0;
    bool away = false;
    bool failChecks = false;

    QString CopyPath() const { return QDir(m_folder).filePath(QStringLiteral("downloads/system.pkg")); }

private:
    QString PackagePath() const { return QDir(m_folder).filePath(QStringLiteral("updates/system.pkg")); }

    // An offer counts only when its version is newer than the system's.
    bool Offered() const {
        if (m_version.isEmpty()) return false;
        const QString system = m_box->State("system").value("SystemVersion").toString();
        // Versions compare number by number, so 4.10.0 is newer than 4.2.0 although it sorts lower
        // as text. An equal version does not count, which ends the offer once it is installed.
        return QVersionNumber::compare(QVersionNumber::fromString(m_version), QVersionNumber::fromString(system)) > 0;
    }

    void SetSystemField(const QString& field, const QJsonValue& value) {
        QJsonObject system = m_box->State("system");
        system.insert(field, value);
        m_box->SetState("system", system, false);
    }

    // The status is kept only in the state, as Status inside Status; a state without it reads as
    // idle.
    int DownloadStatus() const {
        return m_box->State("upgradedownload").value("Status").toObject().value("Status").toInt(kIdle);
    }

    void SetDownload(int status, double speed) {
        const QJsonObject record{{"Status", status}, {"Size", double(m_size)}, {"DownloadedSize", double(m_copied)},
                                 {"Speed", speed}};
        m_box->SetState("upgradedownload", {{"Status", record}});
    }

    // The offer's details are blanked unless it is newer than the installed version. After an
    // install the client thus sees status 0 and size 0, although the offer's fields are still
    // filled.
    QJsonObject SystemInfo() const {
        const QJsonObject system = m_box->State("system");
        const bool offered = Offered();
        const QJsonObject upgrade{{"Status", offered ? 1 : 0},
                                  {"Version", offered ? m_version : QString()},
                                  {"Note", offered ? m_note : QString()},
                                  {"Size", offered ? double(m_size) : 0.0},
                                  {"DownloadStatus", offered ? DownloadStatus() : kIdle},
                                  {"AutoDownload", system.value("AutoDownload").toBool()}};
        QJsonObject info{{"ProductModel", system.value("ProductModel")},
                         {"SystemVersion", system.value("SystemVersion")},
                         {"HardwareVersion", system.value("HardwareVersion")},
                         {"UpgradeInfo", upgrade},
                         {"CheckState", system.value("CheckState").toInt(kCheckNever)}};
        return info;
    }

    // Flagged fields are judged one by one, and a result of 0 means the field was not asked for.
    // The reply's own code is 0 even when a field is refused, so a caller has to look at the
    // single results.
    BoxSimulator::Reply ChangeTime(const QJsonObject& r) {
        QJsonObject time = m_box->State("time");
        QJsonObject answer{{"AutoDateTimeResult", 0}, {"DateResult", 0}, {"TimeResult", 0}, {"UseHour24Result", 0}};
        QString refusal;
        // The setting from before this request decides about Date and Time. A request that turns
        // automatic time off and also sends a date has the switch taken and the date refused; a
        // following request can set it.
        const bool automatic = time.value("AutoDateTime").toInt() != 0;
        if (Flagged(r, "AutoDateTime")) {
            const bool on = r.value("AutoDateTime").toBool();
            time.insert("AutoDateTime", on ? 1 : 0);
            if (on) {
                time.insert("Date", kNetworkDate);
                time.insert("Time", kNetworkTime);
            }
            answer.insert("AutoDateTimeResult", kTaken);
        }
        if (Flagged(r, "Date")) {
            const QDate date = QDate::fromString(r.value("Date").toString(), QStringLiteral("yyyy-MM-dd"));
            const bool taken = !automatic && date.isValid();
            if (taken) time.insert("Date", date.toString(QStringLiteral("yyyy-MM-dd")));
            else refusal = QStringLiteral("The box sets its date itself");
            answer.insert("DateResult", taken ? kTaken : kRefused);
        }
        if (Flagged(r, "Time")) {
            const QTime t = QTime::fromString(r.value("Time").toString(), QStringLiteral("hh:mm:ss"));
            const bool taken = !automatic && t.isValid();
            if (taken) time.insert("Time", t.toString(QStringLiteral("hh:mm:ss")));
            else refusal = QStringLiteral("The box sets its time itself");
            answer.insert("TimeResult", taken ? kTaken : kRefused);
        }
        if (Flagged(r, "UseHour24")) {
            time.insert("UseHour24", r.value("UseHour24").toBool() ? 1 : 0);
            answer.insert("UseHour24Result", kTaken);
        }
        m_box->SetState("time", time, false);
        answer.insert("Date", time.value("Date"));
        answer.insert("Time", time.value("Time"));
        return {0, refusal, answer};
    }

    // The name only picks an entry. What is stored is the box's own entry with its Id, so an Id in
    // the request has no influence.
    BoxSimulator::Reply ChangeZone(const QJsonObject& r) {
        QJsonObject time = m_box->State("time");
        const QString name = r.value("Zone").toObject().value("Name").toString();
        if (!Flagged(r, "Zone") || time.value("AutoZone").toInt() != 0)
            return {0, QStringLiteral("The box sets its zone itself"), {{"ZoneResult", kRefused}}};
        for (const QJsonValue& zone : time.value("TimeZones").toArray()) {
            if (zone.toObject().value("Name").toString() != name) continue;
            time.insert("TimeZone", zone);
            m_box->SetState("time", time, false);
            return {0, QString(), {{"ZoneResult", kTaken}}};
        }
        return {0, QStringLiteral("The box has no such zone"), {{"ZoneResult", kRefused}}};
    }

    BoxSimulator::Reply StartDownload() {
        if (!Offered()) return {kRefused, QStringLiteral("There is no upgrade to download"), {}};
        // A failed download passes these checks like an idle one and starts over from the first
        // byte.
        const int status = DownloadStatus();
        if (status == kDownloading) return {kDownloadGoingOn, QString(), {}};
        if (status == kReady) return {kDownloadPresent, QString(), {}};
        if (!QDir(m_folder).mkpath(QStringLiteral("downloads"))) return {kRefused, QStringLiteral("The disk is full"), {}};
        // Step appends to the copy, so a leftover file has to go before the count returns to 0.
        QFile::remove(CopyPath());
        m_copied = 0;
        // The fraction becomes a byte count: 0.25 of 1000 bytes cuts at 250, and -1 stands for no
        // cut. Clearing cut afterwards limits the fault to this one download.
        m_cutAt = cut >= 0.0 ? qint64(qFloor(cut * double(m_size))) : -1;
        cut = -1.0;
        SetDownload(kDownloading, 0.0);
        m_step.start(stepMs);
        return {kDownloadStarted, QString(), {}};
    }

    // The copied file stays on disk; only the timer, the count and the client's record are
    // cleared.
    void StopDownload() {
        m_step.stop();
        m_copied = 0;
        m_box->SetState("upgradedownload", {{"Status", QJsonObject{{"Status", kIdle}}}}, false);
    }

    // Copies the next part of the package; at the end the copy's sum decides whether it is ready.
    void Step() {
        // Rounded up, so that ten steps are enough: 25 bytes give chunks of 3 and finish in nine
        // steps, the last with 1 byte. An empty package has nothing to take and goes straight to
        // the sum.
        const qint64 chunk = qMax<qint64>(1, (m_size + kDownloadSteps - 1) / kDownloadSteps);
        qint64 take = qMin(chunk, m_size - m_copied);
        // With 1000 bytes and a cut at 250 the steps copy 100, 100 and 50 bytes; the third meets
        // the cut and the download fails.
        if (m_cutAt >= 0) take = qMin(take, m_cutAt - m_copied);
        QFile source(PackagePath());
        QFile copy(CopyPath());
        // The read position is m_copied, while the write goes to the end of the copy. The two
        // agree because the copy starts empty and a step that falls short ends the download.
        bool ok = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::Append) && source.seek(m_copied);
        if (ok && take > 0) {
            const QByteArray part = source.read(take);
            ok = copy.write(part) == part.size() && part.size() == take;
            m_copied += part.size();
        }
        // Closing writes out what is still buffered, which the sum below reads back from disk.
        copy.close();
        // Bytes per second: 100 bytes every 200 ms give 500. With no delay between steps the chunk
        // itself stands in, which avoids a division by zero.
        const double speed = stepMs > 0 ? double(take) * 1000.0 / stepMs : double(take);
        if (!ok || (m_cutAt >= 0 && m_cutAt < m_size && m_copied >= m_cutAt)) {
            SetDownload(kFailed, 0.0);
            return;
        }
        if (m_copied < m_size) {
            SetDownload(kDownloading, speed);
            m_step.start(stepMs);
            return;
        }
        SetDownload(Sha256Of(CopyPath()) == m_sum ? kReady : kFailed, 0.0);
    }

    BoxSimulator::Reply Install() {
        if (!Offered() || DownloadStatus() != kReady) return {kRefused, QStringLiteral("Nothing ready to install"), {}};
        if (refuseInstall) return {kRefused, QStringLiteral("The box cannot install now"), {}};
        // Checked again: the copy may have changed since its download.
        if (Sha256Of(CopyPath()) != m_sum) {
            // Marking the copy failed lets StartDownload fetch it again; left at ready, it would
            // answer that the download is already there.
            SetDownload(kFailed, 0.0);
            return {kRefused, QStringLiteral("The upgrade failed its check"), {}};
        }
        QTimer::singleShot(kGoAwayDelayMs, this, [this] { GoAway(true); });
        // Rounded up to whole seconds: 5000 ms give 5, 5001 ms give 6, and an away time of -1
        // gives 0.
        return {kTaken, QString(), {{"WaitSeconds", qMax(0, (awayMs + 999) / 1000)}}};
    }

    void Installed() {
        SetSystemField("SystemVersion", m_version);
        SetSystemField("CheckState", kCheckNever);
        StopDownload();
        QFile::remove(CopyPath());
    }

    void Reset() {
        m_box->SetState("time", DefaultSystemTime(), false);
        QJsonObject system = m_box->State("system");
        // SystemVersion is not among the fields put back, so an installed upgrade outlives a
        // factory reset.
        const QJsonObject defaults = DefaultSystemInfo();
        system.insert("AutoDownload", defaults.value("AutoDownload"));
        system.insert("CheckState", defaults.value("CheckState"));
        m_box->SetState("system", system, false);
        // The language goes back to its default; the rest of the personal settings stay.
        QJsonObject personal = m_box->State("personal");
        const QJsonObject language = DefaultPersonal(personal.value("Name").toString());
        for (auto it = language.begin(); it != language.end(); ++it) personal.insert(it.key(), it.value());
        m_box->SetState("personal", personal, false);
        SetAdminPassword(m_box, QString(), QString());
    }

    // The box restarts: its connections close and it is away for a while.
    void GoAway(bool install) {
        // A negative time keeps the box up: an install takes effect at once and no restart is
        // counted.
        if (awayMs < 0) {
            if (install) Installed();
            return;
        }
        ++restarts;
        away = true;
        m_step.stop();
        m_box->Stop();
        // The new version is stored and away is cleared before Start, so a client that connects
        // again finds the box already upgraded.
        QTimer::singleShot(awayMs, this, [this, install] {
            if (install) Installed();
            away = false;
            m_box->Start();
        });
    }

    BoxSimulator* m_box;
    QTemporaryDir m_ownFolder;
    QString m_folder;
    // The standing offer; an empty m_version means there is none. m_sum describes the package as
    // offered, not as it now lies on disk.
    QString m_version;
    QString m_note;
    QByteArray m_sum;
    qint64 m_size = 0;
    qint64 m_copied = 0;
    qint64 m_cutAt = -1;
    QTimer m_step;
};
}  // namespace

QJsonObject DefaultSystemTime() {
    const QJsonArray zones = Zones();
    // The box's clock stands on today's date; its hour is fixed, so that a page shows the same time.
    // As a box leaves the factory, it sets its date and time by itself.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = school_day::Clock().toString(QStringLiteral("HH:mm:ss"));
    // The starting zone is the second entry, Berlin, taken from the same list that ChangeZone
    // searches and the client is shown.
    return {{"AutoDateTime", 1}, {"AutoZone", 0},         {"UseHour24", 1},      {"Date", today},
            {"Time", time},      {"TimeZone", zones.at(1)}, {"TimeZones", zones}};
}

QJsonObject DefaultSystemInfo() {
    return {{"ProductModel", "OV-86S"}, {"SystemVersion", "4.2.0"}, {"HardwareVersion", "H2.1"},
            {"AutoDownload", false},   {"CheckState", kCheckNever}};
}

void InstallSystemBehaviour(BoxSimulator* box) { new SystemSim(box); }

bool OfferSystemUpgrade(BoxSimulator* box, const QString& version, const QString& note, const QByteArray& package) {
    SystemSim* sim = SystemSim::Of(box);
    return sim && sim->Offer(version, note, package);
}

void WithdrawSystemUpgrade(BoxSimulator* box) {
    if (SystemSim* sim = SystemSim::Of(box)) sim->Withdraw();
}

void SpoilSystemPackage(BoxSimulator* box) {
    if (SystemSim* sim = SystemSim::Of(box)) sim->Spoil();
}

void CutSystemDownloadAt(BoxSimulator* box, double fraction) {
    // Values above 1 are held at 1 and negative ones pass through. Set it before the download
    // starts, since StartDownload reads it once.
    if (SystemSim* sim = SystemSim::Of(box)) sim->cut = fraction > 1.0 ? 1.0 : fraction;
}

void RefuseSystemInstall(BoxSimulator* box, bool refuse) {
    if (SystemSim* sim = SystemSim::Of(box)) sim->refuseInstall = refuse;
}

void FailSystemChecks(BoxSimulator* box, bool fail) {
    if (SystemSim* sim = SystemSim::Of(box)) sim->failChecks = fail;
}

void SetSystemAwayMs(BoxSimulator* box, int ms) {
    // Read when the box leaves, so a change still affects a command that is answered but not yet
    // carried out.
    if (SystemSim* sim = SystemSim::Of(box)) sim->awayMs = ms;
}

void SetSystemDownloadStepMs(BoxSimulator* box, int ms) {
    if (SystemSim* sim = SystemSim::Of(box)) sim->stepMs = qMax(0, ms);
}

int SystemRestarts(BoxSimulator* box) {
    SystemSim* sim = SystemSim::Of(box);
    return sim ? sim->restarts : 0;
}

bool SystemAway(BoxSimulator* box) {
    SystemSim* sim = SystemSim::Of(box);
    // Still false in the short delay between the answer to a command and the box leaving.
    return sim && sim->away;
}

QString SystemDownloadPath(BoxSimulator* box) {
    SystemSim* sim = SystemSim::Of(box);
    // The path comes back whether or not a copy lies there; it is empty only without an installed
    // simulation.
    return sim ? sim->CopyPath() : QString();
}
