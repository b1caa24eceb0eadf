/*
 * Carries a picture tool from its command line to saved pictures. CommandLine parses the options,
 * Session starts a simulated box from them and logs in, and Save or SaveArea grabs the screen
 * after ClippedText has checked the shown windows. WaitFor and Pump keep the Qt event loop turning
 * meanwhile, since windows are neither laid out nor painted while a plain loop blocks this thread.
 */
#include "PictureTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "AppManager.h"
#include "ClippedText.h"
#include "DataCenter.h"
#include "TestNet.h"

namespace picture_tool {

namespace {
// True when every pixel equals the first one; a null image counts as flat too, so Save tries again
// after a grab that gave nothing.
bool Flat(const QImage& image) {
    if (image.isNull())
        return true;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}
}  // namespace

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more round so that what was just built is laid out and painted.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked again after the extra rounds, so a condition that held only briefly counts as a
    // failure.
    return done();
}

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* window, const QString& folder, const QString& name) {
    // Without a folder nothing is grabbed, and the text check is skipped too.
    if (folder.isEmpty())
        return;
    ClippedText::CheckShownWindows();
    QDir().mkpath(folder);
    // A window just moved or shown may not be painted on the screen yet: it grabs as one flat
    // colour. Wait for it to be exposed and painted, and say so if it never is.
    WaitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    QImage picture;
    QElapsedTimer clock;
    clock.start();
    // Grabs at least once and stops at the first picture with more than one colour. When the time
    // runs out the last grab is still saved, with a message on stderr if it is flat.
    do {
        picture = window->screen()->grabWindow(window->winId()).toImage();
        if (!Flat(picture))
            break;
        Pump(100);
    } while (clock.elapsed() < kWaitMs);
    if (Flat(picture))
        std::fprintf(stderr, "failed: %s is one flat colour\n", qPrintable(name));
    picture.save(QDir(folder).filePath(name));
}

bool SaveArea(const QRect& area, const QString& file) {
    Pump(400);
    // The picture is saved even when text is cut, so that it can be looked at.
    const bool fits = ClippedText::CheckShownWindows();
    // The save stands left of && so that it runs even when fits is false; the result is true only
    // when both succeeded.
    return QGuiApplication::primaryScreen()
               ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
               .save(file) &&
           fits;
}

CommandLine::CommandLine(const QApplication& app, const QString& outHelp, const QString& outValue,
                         const QList<QCommandLineOption>& extra, const QString& outDefault) {
    parser.addOption(QCommandLineOption(QStringLiteral("address"),
                                        QStringLiteral("Loopback address of the simulated box."),
                                        QStringLiteral("ip"), testnet::Address(2)));
    parser.addOption(QCommandLineOption(QStringLiteral("out"), outHelp, outValue, outDefault));
    parser.addOptions(extra);
    // On an unknown option process() ends the program itself, so every option must be added before
    // this call.
    parser.process(app);
}

QString CommandLine::Address() const {
    return parser.value(QStringLiteral("address"));
}

QString CommandLine::Out() const {
    return parser.value(QStringLiteral("out"));
}

BoxSimulator::Options CommandLine::BoxOptions() const {
    BoxSimulator::Options o;
    o.address = Address();
    o.httpPort = 0;
    return o;
}

// Returns 0 when ready, 2 when the box did not start and 3 when the login failed; StartWithFiles
// uses the same codes.
int Session::Start(const QApplication& app) {
    const CommandLine line(app, QStringLiteral("Save the pictures in this folder."),
                           QStringLiteral("folder"));
    folder = line.Out();
    const BoxSimulator::Options o = line.BoxOptions();
    box = std::make_unique<BoxSimulator>(o);
    if (!box->Start())
        return 2;
    OVManager::ShareInstance();
    return LogInToSimulatedBox(o.address, 1280, 720, kWaitMs) ? 0 : 3;
}

int Session::StartWithFiles(const CommandLine& line) {
    folder = line.Out();
    BoxSimulator::Options o = line.BoxOptions();
    o.httpPort = 9072;
    o.sandbox = m_sandbox.path();
    box = std::make_unique<BoxSimulator>(o);
    // An invalid sandbox is caught before Start, so the box never runs without its folder.
    if (!m_sandbox.isValid() || !box->Start())
        return 2;
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs))
        return 3;
    // Thumbnails and files come from the recorded box's address only.
    DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
    // The address is changed on a copy that is then handed back, so the device's other fields
    // return as they were read.
    Device device = data->GetDevice();
    device.SetIpv4(o.address);
    data->UpdateDevice(device);
    return 0;
}

}  // namespace picture_tool
