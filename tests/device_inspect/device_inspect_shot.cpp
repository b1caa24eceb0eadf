// The inspection dialog, its chart windows and video popup, and the volume dialog in real
// windows against a simulated box. Saves one picture of each:
//   device_inspect_shot [--address ip] --out docs/device-inspect
#include <QApplication>
#include <QButtonGroup>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "ClippedText.h"
#include "AudioDeviceFixture.h"
#include "AudioInspectCellWidget.h"
#include "BoxInspect.h"
#include "BoxSimulator.h"
#include "DeviceAudioInspectWidget.h"
#include "DeviceInspectWidget.h"
#include "DeviceVideoInfoPopWidget.h"
#include "DeviceVolumeControlWidget.h"
#include "NetInspectCellWidget.h"
#include "OVManager.h"
#include "LiveDisplayLogin.h"
#include "PictureTool.h"

namespace {
constexpr int kSettleMs = 1500;
constexpr int kStill = 3600 * 1000;  // a push interval longer than the tool runs
constexpr int kUsagePoints = 30;     // what the processor's usage line shows
constexpr int kPopupSurround = 16;   // of the dialog around the popup in its picture

using picture_tool::Pump;

bool Shot(QWidget* window, const QString& file) {
    Pump(300);
    const bool fits = ClippedText::CheckShownWindows();
    return window->grab().save(file) && fits;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/device_inspect_shot_settings.json"));
    const picture_tool::CommandLine line(app, "Save the pictures as <out>.png, <out>-video-chart.png, ...",
                                         "prefix", {}, "docs/device-inspect");
    const QString prefix = line.Out();

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    SetInspectIntervals(&box, 100, 100, 100);
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;

    bool ok = true;
    auto* inspect = new DeviceInspectWidget();
    inspect->open();
    const int before = box.PushCount("RemoteInspectNotify");
    inspect->StartInspect();
    Pump(kSettleMs);
    // The readings stand still from a moment the live stream (720p30 in the popup) shows, once the
    // usage line holds only measured points: the charts then end with what the dialog shows.
    picture_tool::WaitFor([&] {
        return box.PushCount("RemoteInspectNotify") > before + kUsagePoints &&
               inspect->VideoCell()->DownloadLabel()->text() == "720p30";
    });
    SetInspectIntervals(&box, kStill, kStill, 100);
    Pump(300);
    ok &= Shot(inspect, prefix + ".png");

    inspect->VideoCell()->ShowMoreButton()->click();
    Pump(kSettleMs);
    ok &= inspect->ChartWindow() && Shot(inspect->ChartWindow(), prefix + "-video-chart.png");
    inspect->AudioCell()->ShowMoreButton()->click();
    Pump(kSettleMs);
    ok &= inspect->ChartWindow() && Shot(inspect->ChartWindow(), prefix + "-audio-chart.png");
    inspect->ChartWindow()->reject();
    Pump(300);

    inspect->VideoCell()->InfoButton()->click();
    Pump(800);
    const QList<DeviceVideoInfoPopWidget*> popups = inspect->findChildren<DeviceVideoInfoPopWidget*>();
    // With a strip of the dialog around it: the popup's rounded corners show the screen beneath
    // (here the memory cell's text), which reads as such only next to the rest of that screen.
    ok &= !popups.isEmpty() &&
          picture_tool::SaveArea(popups.last()->frameGeometry().adjusted(-kPopupSurround, -kPopupSurround,
                                                                         kPopupSurround, kPopupSurround),
                                 prefix + "-video-popup.png");
    if (!popups.isEmpty()) popups.last()->close();
    delete inspect;

    auto* volume = new DeviceVolumeControlWidget();
    volume->SubscribeVolumeLevel();
    volume->SetOutputDeviceList({AudioDevice("spk0", "Built-in speaker"), AudioDevice("hdmi", "HDMI audio")});
    volume->SetOutputDevice(AudioDevice("spk0", "Built-in speaker"));
    volume->SetInputDeviceList({AudioDevice("mic0", "Classroom microphone")});
    volume->SetInputDevice(AudioDevice("mic0", "Classroom microphone"));
    // The volumes as the box answers them.
    volume->SetOutputVolume(box.State("speaker").value("Value").toInt());
    volume->SetInputVolume(box.State("mic").value("Value").toInt());
    // The speaker's test tone plays, as the home window asked the box for it.
    box.SetState("speakertest", QJsonObject{{"Status", 1}}, false);
    volume->SetOutputTesting(true);
    volume->open();
    Pump(kSettleMs);
    ok &= Shot(volume, QFileInfo(prefix).path() + "/device-volume.png");
    delete volume;
    Pump(300);
    return ok ? 0 : 4;
}
