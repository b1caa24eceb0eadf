/*
 * Keeps the recording, welcome theme and group fields inside the box's "status" state. Each
 * handler reads a copy of the status, changes its fields and stores it back through SetStatus,
 * which pushes it unless told not to. Recording also needs a clock that outlives single requests,
 * shared by the request handler and a timer that reports the passing seconds.
 */
#include "BoxNavigation.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QTimer>
#include <memory>

#include "BoxSimulator.h"

namespace {

// Ours: a screenshot stand-in small enough for any test.
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 36;
// A recording box tells its recorded time this often, as its own screen counts it.
constexpr int kRecordTickMs = 1000;

// Stretches are added up in milliseconds and cut to seconds only at the end: 2500 ms before a
// pause and 1700 ms after it make 4200 ms, so 4 seconds, where cutting each stretch would give 3.
struct RecordClock {
    QElapsedTimer running;  // valid while recording and not paused
    qint64 recordedMs = 0;  // before the running stretch
    QTimer* tick = nullptr;  // pushes the recorded time while running

    int Seconds() const { return int((recordedMs + (running.isValid() ? running.elapsed() : 0)) / 1000); }
};

QJsonObject Status(BoxSimulator* box) { return box->State("status").value("Status").toObject(); }

// Replaces only the Status object; other members of the state are kept.
void SetStatus(BoxSimulator* box, const QJsonObject& status, bool push = true) {
    QJsonObject state = box->State("status");
    state.insert("Status", status);
    box->SetState("status", state, push);
}

BoxSimulator::Reply Record(BoxSimulator* box, RecordClock& clock, const QJsonObject& r) {
    // A missing Operate reads as 0 and so stops the recording.
    const int operate = r.value("Operate").toInt();
    // A start while the clock runs changes nothing in it; restarting would lose the current
    // stretch.
    if (operate == 1 && !clock.running.isValid()) {
        clock.running.start();
    } else if (operate == 2 && clock.running.isValid()) {
        // Has to come before invalidate, which discards the stretch's start.
        clock.recordedMs += clock.running.elapsed();
        clock.running.invalidate();
    } else if (operate == 0) {
        clock.running.invalidate();
        clock.recordedMs = 0;
    }
    if (clock.running.isValid()) {
        clock.tick->start();
    } else {
        clock.tick->stop();
    }
    QJsonObject status = Status(box);
    // A paused recording still counts as recording; only 0 clears the flag.
    status.insert("Recording", operate != 0);
    status.insert("RecordOperate", operate);
    status.insert("RecordElapsedTime", clock.Seconds());
    SetStatus(box, status);
    return {0, QString(), box->State("status")};
}

BoxSimulator::Reply PlayMusic(BoxSimulator* box, const QJsonObject& r) {
    QJsonObject status = Status(box);
    // Refused before anything is stored, so no push goes out.
    if (status.value("WelcomeThemeState").toInt() == 0) return {kResultNoTheme, QStringLiteral("no welcome theme"), {}};
    status.insert("WelcomeThemeMusicPlaying", r.value("Play").toBool() ? 1 : 0);
    SetStatus(box, status);
    return {};
}

BoxSimulator::Reply Exit(BoxSimulator* box) {
    QJsonObject status = Status(box);
    status.insert("WelcomeThemeState", 0);
    status.insert("WelcomeThemeMusicPlaying", 0);
    SetStatus(box, status);
    return {};
}

BoxSimulator::Reply GroupShow(BoxSimulator* box, const QJsonObject& r) {
    QJsonObject status = Status(box);
    if (status.value("GroupWelcomeShowStatus").toInt() == -1) {
        return {kResultNoGroups, QStringLiteral("the groups cannot show the theme"), {}};
    }
    // Values other than 1, a missing one included, count as hidden.
    const int shown = r.value("ShowStatus").toInt() == 1 ? 1 : 0;
    status.insert("GroupWelcomeShowStatus", shown);
    SetStatus(box, status, false);
    return {0, QString(), QJsonObject{{"GroupShowStatus", shown}}};
}

}  // namespace

void InstallNavigationBehaviour(BoxSimulator* box) {
    // Both lambdas below hold the shared pointer, so the clock lives on after this function
    // returns; the timer belongs to the box.
    auto clock = std::make_shared<RecordClock>();
    clock->tick = new QTimer(box);
    clock->tick->setInterval(kRecordTickMs);
    QObject::connect(clock->tick, &QTimer::timeout, box, [box, clock] {
        QJsonObject status = Status(box);
        // A coarse timer may fire slightly early, at 980 ms for instance, when the count is still
        // 0; nothing is pushed until the second has changed.
        if (status.value("RecordElapsedTime").toInt() == clock->Seconds()) return;
        status.insert("RecordElapsedTime", clock->Seconds());
        SetStatus(box, status);
    });
    box->SetHandler("RecordControl", [box, clock](const QJsonObject& r) { return Record(box, *clock, r); });
    box->SetHandler("WelcomeThemePlayMusicList", [box](const QJsonObject& r) { return PlayMusic(box, r); });
    box->SetHandler("WelcomeThemeExit", [box](const QJsonObject&) { return Exit(box); });
    box->SetHandler("GroupWelcomeShow", [box](const QJsonObject& r) { return GroupShow(box, r); });
}

// Sets the four fields without checks. A groupShowStatus of -1 makes later GroupWelcomeShow
// requests be refused, and a state of 0 does the same for the music.
void SetWelcomeTheme(BoxSimulator* box, int state, bool music, int musicPlaying, int groupShowStatus) {
    QJsonObject status = Status(box);
    status.insert("WelcomeThemeState", state);
    status.insert("WelcomeThemeMusic", music);
    status.insert("WelcomeThemeMusicPlaying", musicPlaying);
    status.insert("GroupWelcomeShowStatus", groupShowStatus);
    SetStatus(box, status);
}

QString PutScreenshotFile(BoxSimulator* box, const QString& name, const char* format) {
    const QString sandbox = box->GetOptions().sandbox;
    if (sandbox.isEmpty()) return QString();
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x60, 0xC0));
    const QString path = QDir(sandbox).filePath(name);
    // The name may contain folders, which saving would not create.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A picture that could not be saved gives an empty path too.
    return picture.save(path, format) ? path : QString();
}
