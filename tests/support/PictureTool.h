#pragma once

// Shared by the picture tools: the command line (--address, --out and a tool's own options), a
// simulated box on that loopback address with the program logged in to it, waiting for a state
// without a fixed sleep, and saving a window's picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QList>
#include <QRect>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

#include "BoxSimulator.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"

namespace picture_tool {

constexpr int kWaitMs = 15000;

// Runs the events until done() holds (at most kWaitMs), then a little longer for the painting.
bool WaitFor(const std::function<bool()>& done);
// Runs the events for ms.
void Pump(int ms);
// Saves the window's own picture as folder/name (cut text printed on stderr); nothing without a folder.
void Save(QWidget* window, const QString& folder, const QString& name);
// After a moment for the painting, saves that area of the screen (a window's frame) as file; false
// when it could not be saved or a shown window cuts text (printed on stderr).
bool SaveArea(const QRect& area, const QString& file);
inline bool SaveFrame(const QWidget& window, const QString& file) {
    return SaveArea(window.frameGeometry(), file);
}

// The command line of a picture tool: --address (the simulated box's loopback address, one of
// this process's own unless given), --out (what outHelp says) and the tool's own options.
struct CommandLine {
    QCommandLineParser parser;
    CommandLine(const QApplication& app, const QString& outHelp, const QString& outValue,
                const QList<QCommandLineOption>& extra = {}, const QString& outDefault = QString());
    QString Address() const;
    QString Out() const;
    QString Value(const QString& name) const { return parser.value(name); }
    bool IsSet(const QString& name) const { return parser.isSet(name); }
    // A box on the address without a file service.
    BoxSimulator::Options BoxOptions() const;
};

// A picture tool's box and login: the box on the command line's address, the program logged in
// (1280 x 720) with its manager.
struct Session {
    QString folder;
    std::unique_ptr<BoxSimulator> box;

    // 0 once the box runs and the program is logged in to it, else the tool's exit code; --out
    // names the folder of the pictures.
    int Start(const QApplication& app);
    // As Start, with the tool's own command line and the box's file service (thumbnails,
    // uploads) on a fresh sandbox; the box is recorded at its address as the login window does.
    int StartWithFiles(const CommandLine& line);

private:
    QTemporaryDir m_sandbox;
};

}  // namespace picture_tool
