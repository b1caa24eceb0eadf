#pragma once

// Shared by the settings picture tools: the command line (--address, --out), a simulated box on
// that loopback address with the program logged in to it, waiting for a state without a fixed
// sleep, and saving a window's picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <functional>
#include <memory>

#include "ClippedText.h"
#include "BoxSimulator.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"

namespace picture_tool {

constexpr int kWaitMs = 15000;

inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more round so that what was just built is laid out and painted.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void Save(QWidget* window, const QString& folder, const QString& name) {
    if (folder.isEmpty()) return;
    ClippedText::CheckShownWindows();
    QDir().mkpath(folder);
    window->screen()->grabWindow(window->winId()).save(QDir(folder).filePath(name));
}

struct Session {
    QString folder;
    std::unique_ptr<BoxSimulator> box;

    // 0 once the box runs and the program is logged in to it, else the tool's exit code.
    int Start(const QApplication& app, const QString& defaultAddress) {
        QCommandLineParser parser;
        QCommandLineOption address("address", "Loopback address of the simulated box.", "ip", defaultAddress);
        QCommandLineOption out("out", "Save the pictures in this folder.", "folder");
        parser.addOptions({address, out});
        parser.process(app);
        folder = parser.value(out);
        BoxSimulator::Options o;
        o.address = parser.value(address);
        o.httpPort = 0;
        box = std::make_unique<BoxSimulator>(o);
        if (!box->Start()) return 2;
        OVManager::ShareInstance();
        return LogInToSimulatedBox(o.address, 1280, 720, kWaitMs) ? 0 : 3;
    }
};

}  // namespace picture_tool
