// orvanta-boxsim: a simulated classroom box on a loopback address.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QTimer>
#include <QUrl>
#include <csignal>

#include "BoxCameras.h"
#include "BoxLesson.h"
#include "BoxRoomCameras.h"
#include "BoxSimulator.h"
#include "BoxLiveStream.h"
#include "BoxStreamSource.h"
#include "EndWithParent.h"

namespace {
// Stream faults asked for from outside while the box runs (kill -USR1 / -USR2).
volatile std::sig_atomic_t g_dropPicture = 0;
// Like the flag above, this one is set by a signal handler and cleared by the poll timer in main,
// so several signals of one kind between two polls count as one.
volatile std::sig_atomic_t g_periodicKeyFrames = 0;
// The longest a signal normally waits before the timer in main acts on it, since the handlers do
// no work themselves.
constexpr int kSignalPollMs = 50;
const QString kRoomCamera = QStringLiteral("camera-1");  // the camera --camera shows

// A signal can interrupt the program anywhere, even inside an allocation, so the handlers only
// store to a sig_atomic_t. Calling the stream source or qInfo from here could deadlock or corrupt
// memory.
void OnDropSignal(int) { g_dropPicture = 1; }
void OnPeriodicSignal(int) { g_periodicKeyFrames = 1; }
}  // namespace

// Exit codes are 3 when the parent has gone, 2 for a bad --address or --announce, and 1 for a box
// that cannot start, a bad camera address or a picture that could not be saved. The order matters:
// options are checked before the box exists, the box starts before the camera, lesson and stream
// are attached to it, and the event loop runs last.
int main(int argc, char** argv) {
    if (!simlife::EndWithParent()) return 3;  // the test that started it has gone
    // Camera and screen pictures are drawn with fonts, which need a GUI application; the box has
    // no screen of its own, whatever platform the caller's shell names. A windowing platform would
    // also take options of ours for its own (xcb reads --name as its window class).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so QT_QPA_PLATFORM has to be set before
    // it. The constructor also takes Qt's own options out of argv before our parser sees them.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-boxsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated classroom box for Orvanta. It announces itself by UDP unicast, serves login and requests on its "
        "control port, the live stream on its stream port and files from a sandbox folder. Loopback addresses only."));
    parser.addHelpOption();
    QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                               QStringLiteral("Loopback address to bind (127.x.x.x). Default 127.0.0.2."),
                               QStringLiteral("ip"), QStringLiteral("127.0.0.2"));
    QCommandLineOption name({QStringLiteral("n"), QStringLiteral("name")}, QStringLiteral("Friendly name. Default \"Room 101\"."),
                            QStringLiteral("text"), QStringLiteral("Room 101"));
    QCommandLineOption pin(QStringLiteral("pin"), QStringLiteral("PIN the box asks for (digits). Default: none."),
                           QStringLiteral("digits"));
    QCommandLineOption savePassword(QStringLiteral("save-password"), QStringLiteral("Let the program keep the PIN (password mode 1)."));
    QCommandLineOption hwid(QStringLiteral("hwid"), QStringLiteral("Hardware id. Default: derived from the address."),
                            QStringLiteral("id"));
    // Because the option has a default value, leaving it out still turns announcements on; only
    // the literal text "none" skips the block that fills in the target.
    QCommandLineOption announce(QStringLiteral("announce"),
                                QStringLiteral("Send discovery announcements to this loopback host:port every second. "
                                               "Default 127.0.0.1:9075; \"none\" turns them off."),
                                QStringLiteral("host:port"), QStringLiteral("127.0.0.1:9075"));
    QCommandLineOption controlPort(QStringLiteral("control-port"), QStringLiteral("Control port. Default 9070."),
                                   QStringLiteral("port"), QStringLiteral("9070"));
    QCommandLineOption streamPort(QStringLiteral("stream-port"), QStringLiteral("Stream port. Default 9071."),
                                  QStringLiteral("port"), QStringLiteral("9071"));
    QCommandLineOption sandbox(QStringLiteral("sandbox"),
                               QStringLiteral("Folder served by the file service on port 9072. Default: the current folder."),
                               QStringLiteral("dir"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Stream picture size. Default 1280x720."),
                            QStringLiteral("WxH"), QStringLiteral("1280x720"));
    QCommandLineOption fps(QStringLiteral("fps"), QStringLiteral("Stream frame rate. Default 25."), QStringLiteral("n"),
                           QStringLiteral("25"));
    QCommandLineOption noStream(QStringLiteral("no-stream"), QStringLiteral("Send no stream (the port still accepts)."));
    QCommandLineOption log(QStringLiteral("request-log"),
                           QStringLiteral("Append the request log (one JSON line per request, secrets redacted) to this file."),
                           QStringLiteral("file"));
    QCommandLineOption loginCodes(QStringLiteral("login-codes"),
                                  QStringLiteral("Answer the first logins with these result codes, e.g. 2,3,0 "
                                                 "(0 ok, 1, 2 PIN, 3 wrong PIN, 4, 11, 12, 13)."),
                                  QStringLiteral("list"));
    QCommandLineOption status(QStringLiteral("status"),
                              QStringLiteral("Announced status: 0 free, 1 being operated, 2 lesson running, 3 both. Default 0."),
                              QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption menu(QStringLiteral("menu"), QStringLiteral("Announce that the box's card offers its menu."));
    QCommandLineOption lessonTime(QStringLiteral("lesson-time"),
                                  QStringLiteral("Announced running time of the lesson, as the card shows it (e.g. 00:25)."),
                                  QStringLiteral("text"));
    QCommandLineOption cloud(QStringLiteral("cloud"),
                             QStringLiteral("Base address of the simulated cloud for the cloud storage "
                                            "(http://127.x.x.x:port/api, loopback only)."),
                             QStringLiteral("url"));
    QCommandLineOption cloudAccount(QStringLiteral("cloud-account"),
                                    QStringLiteral("The box's account in the cloud. Its password comes from the "
                                                   "environment variable ORVANTA_CLOUD_PASSWORD."),
                                    QStringLiteral("name"));
    QCommandLineOption camera(QStringLiteral("camera"),
                              QStringLiteral("RTSP address (loopback only) of a network camera shown on surface 1, "
                                             "with four preset positions. Its password comes from the environment "
                                             "variable ORVANTA_CAMERA_PASSWORD."),
                              QStringLiteral("url"));
    QCommandLineOption cameraAccount(QStringLiteral("camera-account"), QStringLiteral("The camera's account."),
                                     QStringLiteral("name"));
    QCommandLineOption adminTip(QStringLiteral("admin-tip"),
                                QStringLiteral("Tip shown for a wrong administrator password. The password itself "
                                               "comes from the environment variable ORVANTA_ADMIN_PASSWORD "
                                               "(unset or empty: switched off)."),
                                QStringLiteral("text"));
    parser.addOption(adminTip);
    parser.addOption(cloud);
    parser.addOption(cloudAccount);
    parser.addOption(camera);
    parser.addOption(cameraAccount);
    QCommandLineOption keyFramesOnRequest(
        QStringLiteral("key-frames-on-request"),
        QStringLiteral("The stream sends key frames only when the program asks for a full frame. While the box runs, "
                       "SIGUSR1 switches to this and drops the next picture (its last piece is lost); SIGUSR2 goes "
                       "back to a key frame every two seconds."));
    parser.addOption(keyFramesOnRequest);
    QCommandLineOption teacherAfterHeader(
        QStringLiteral("teacher-after-header"),
        QStringLiteral("The teacher of an account's synchronisation reaches the lesson header only after the header "
                       "has been asked for once: that first header is empty (without it, the teacher comes 300 ms "
                       "after the synchronisation)."));
    parser.addOption(teacherAfterHeader);
    QCommandLineOption drawCameraView(
        QStringLiteral("draw-camera-view"),
        QStringLiteral("Write what the classroom's camera sees (a PNG of --size) to this file and end: the picture "
                       "a camera's RTSP server shows."),
        QStringLiteral("file"));
    parser.addOption(drawCameraView);
    parser.addOptions({address, name, pin, savePassword, hwid, announce, controlPort, streamPort, sandbox, size, fps,
                       noStream, log, loginCodes, status, menu, lessonTime});
    // This call does not return for --help or an option that was not added above: it prints its
    // text and ends the program. Every option therefore has to be registered before this point.
    parser.process(app);
    // Drawing is a one-shot job that ends before any box is built, so --address and --announce are
    // not even checked here.
    if (parser.isSet(drawCameraView)) {
        // "640x480" splits into two parts and gives 640 by 480. Each side is held to 16..4096, so
        // "8x9000" gives 16 by 4096, and a side that is no number reads as 0 and becomes 16.
        // Without exactly two parts the picture is 1280 by 720.
        const QStringList side = parser.value(size).split('x');
        const int w = side.size() == 2 ? qBound(16, side[0].toInt(), 4096) : 1280;
        const int h = side.size() == 2 ? qBound(16, side[1].toInt(), 4096) : 720;
        return RoomCameraPicture(kRoomCamera, w, h).save(parser.value(drawCameraView)) ? 0 : 1;
    }

    BoxSimulator::Options options;
    options.address = parser.value(address);
    const QHostAddress bindAddress(options.address);
    if (bindAddress.protocol() != QAbstractSocket::IPv4Protocol || !bindAddress.isLoopback()) {
        qCritical().noquote() << "--address must be a 127.x.x.x address";
        return 2;
    }
    options.name = parser.value(name);
    options.pin = parser.value(pin);
    options.savePassword = parser.isSet(savePassword);
    options.hwid = parser.value(hwid);
    options.controlPort = static_cast<quint16>(parser.value(controlPort).toUInt());
    options.streamPort = static_cast<quint16>(parser.value(streamPort).toUInt());
    options.sandbox = parser.isSet(sandbox) ? parser.value(sandbox) : QDir::currentPath();
    options.webPort = 9074;  // the campus-live application, as on a real box
    options.requestLogPath = parser.value(log);
    // Values outside the range are pulled to its ends: 7 becomes 3 and -1 becomes 0. Text that is
    // no number also gives 0, free.
    options.status = qBound(0, parser.value(status).toInt(), 3);
    options.menu = parser.isSet(menu) ? 1 : 0;
    options.durationString = parser.value(lessonTime);
    options.cloudUrl = parser.value(cloud);
    options.cloudAccount = parser.value(cloudAccount);
    // Passwords come from the environment because command-line arguments show up in process
    // listings. An unset variable gives an empty string.
    options.cloudPassword = qEnvironmentVariable("ORVANTA_CLOUD_PASSWORD");
    options.adminPassword = qEnvironmentVariable("ORVANTA_ADMIN_PASSWORD");
    options.adminTip = parser.value(adminTip);
    options.teacherAfterHeader = parser.isSet(teacherAfterHeader);
    const QString target = parser.value(announce);
    // With "none" the announce fields keep the values that Options itself gives them.
    if (target != QLatin1String("none")) {
        const int colon = target.lastIndexOf(':');
        const QHostAddress host(target.left(colon));
        if (colon < 0 || !host.isLoopback()) {
            qCritical().noquote() << "--announce must be a loopback host:port";
            return 2;
        }
        options.announceHost = host.toString();
        options.announcePort = static_cast<quint16>(target.mid(colon + 1).toUInt());
        options.announceToProgram = true;  // the box that run.sh starts is for the program itself
    }
    const QStringList wh = parser.value(size).split('x');
    // A size that does not split into exactly two parts leaves the width and height that Options
    // starts with.
    if (wh.size() == 2) {
        options.streamWidth = wh[0].toInt();
        options.streamHeight = wh[1].toInt();
    }
    BoxSimulator box(options);
    // The box keeps only the password's digest; nothing else here holds its text.
    options.adminPassword.clear();
    // Processes started later inherit the environment, so clearing only the copy in options would
    // still hand them the password.
    qunsetenv("ORVANTA_ADMIN_PASSWORD");
    QList<int> codes;
    // "2,3,0" queues 2, then 3, then 0. Skipping empty parts matters when the option is not given:
    // an empty text would otherwise split into one empty part, which reads as code 0. The codes
    // are queued before Start so that they are in place for the first login.
    for (const QString& c : parser.value(loginCodes).split(',', Qt::SkipEmptyParts)) codes.append(c.toInt());
    box.QueueLoginCodes(codes);
    QString error;
    if (!box.Start(&error)) {
        qCritical().noquote() << "cannot start:" << error;
        return 1;
    }
    if (parser.isSet(camera)) {
        const QUrl url(parser.value(camera));
        if (url.scheme() != QLatin1String("rtsp") || !QHostAddress(url.host()).isLoopback()) {
            qCritical().noquote() << "the camera must be an rtsp:// address on loopback";
            return 1;
        }
        SimCamera c;
        // The same id goes to RoomCameraPicture for --draw-camera-view, so the drawn picture and
        // the camera shown here belong together.
        c.uuid = kRoomCamera;
        c.surfaceId = 1;
        c.rtspAddress = url.toString();
        c.account = parser.value(cameraAccount);
        c.password = qEnvironmentVariable("ORVANTA_CAMERA_PASSWORD");
        c.positionNames = QStringList{"Board", "Desk", "Door", "Window"};
        c.currentIndex = 1;
        ShowRoomCamera(&box, c, QStringLiteral("Classroom camera"));
    }
    AddHdmiInput(&box);
    // The box plays whole lessons with its class of students.
    new BoxLesson(&box);
    // Declared after box, so it is destroyed first and never outlives the box whose pointer it was
    // given. It stays null with --no-stream.
    std::unique_ptr<BoxLiveStream> stream;
    if (!parser.isSet(noStream)) {
        // The rate is held to 1..60: 90 becomes 60, and 0 or text that is no number becomes 1.
        const int rate = qBound(1, parser.value(fps).toInt(), 60);
        stream = std::make_unique<BoxLiveStream>(&box, options.streamWidth, options.streamHeight, rate);
        // A stream without an encoder is not fatal: the box goes on serving everything else.
        if (stream->IsValid()) {
            stream->Source()->SetKeyFramesOnRequestOnly(parser.isSet(keyFramesOnRequest));
            // The handlers are installed only when there is a valid stream to act on. Without one,
            // both signals keep their default action, which ends the process.
            std::signal(SIGUSR1, OnDropSignal);
            std::signal(SIGUSR2, OnPeriodicSignal);
            auto* faults = new QTimer(&app);
            // The lambda holds a plain pointer into stream. That works because the timer fires
            // from the event loop, which has ended by the time stream is destroyed.
            QObject::connect(faults, &QTimer::timeout, [source = stream->Source()]() {
                if (g_dropPicture) {
                    // The flag is cleared before the work, so a signal that arrives during it sets
                    // the flag again and is handled at the next poll instead of being lost.
                    g_dropPicture = 0;
                    // Periodic key frames go off before the drop. Otherwise the next one would
                    // repair the picture by itself, and a client that never asks for a full frame
                    // would seem to recover.
                    source->SetKeyFramesOnRequestOnly(true);
                    source->DropNextPicture();
                    qInfo() << "stream: key frames on request only; the next picture is dropped";
                }
                // When both signals arrived since the last poll, this block runs second, so the
                // stream ends up with periodic key frames although a drop was requested as well.
                if (g_periodicKeyFrames) {
                    g_periodicKeyFrames = 0;
                    source->SetKeyFramesOnRequestOnly(false);
                    qInfo() << "stream: a key frame every" << BoxStreamSource::kKeyFrameSeconds << "seconds";
                }
            });
            faults->start(kSignalPollMs);
            stream->Start();
        } else {
            qWarning() << "no stream encoder available; stream disabled";
        }
    }
    // The hardware id is read back from the box because options.hwid is empty here unless --hwid
    // was given. The files port is the default in Options, which no command-line option changes.
    qInfo().noquote() << QStringLiteral("box \"%1\" (%2) on %3, control %4, stream %5, files %6")
                             .arg(options.name, box.GetOptions().hwid, options.address)
                             .arg(options.controlPort)
                             .arg(options.streamPort)
                             .arg(options.httpPort);
    return app.exec();
}
