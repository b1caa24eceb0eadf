/*
 * Turns the calls that a home window makes on its callback into a list of strings, so that a test
 * can compare what was called, with which arguments and in which order. A reporting override
 * formats its own name and arguments and hands the text to one appending helper, so one call
 * leaves one entry. SubPage is the exception: it answers from a list that the test fills
 * beforehand and leaves no entry. Entries pile up until a test clears the list or assigns a fresh
 * recorder.
 */
#pragma once

#include <QStringList>
#include <QWidget>

#include "HomeWidgetCallback.h"

// Writes down every call of the home window as "Name(args)".
class RecordingHomeCallback : public HomeWidgetCallback {
public:
    // Oldest first. Tests compare the texts literally, so the format matters down to the missing
    // blank after a comma, as in "SetMic(false,5)".
    QStringList calls;
    // Plain pointers: the recorder deletes no page, neither when it is destroyed nor when it is
    // replaced.
    QList<QWidget*> pages;  // SubPage(0..4)

    void Add(const QString& call) { calls.append(call); }
    static QString B(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

    void OnCallLogout() override { Add("OnCallLogout()"); }
    void OnCallStandBy() override { Add("OnCallStandBy()"); }
    void OnPowerChanged(bool awake) override { Add("OnPowerChanged(" + B(awake) + ")"); }
    void OnCallAnnotation(bool c) override { Add("OnCallAnnotation(" + B(c) + ")"); }
    void OnCallWhiteboard(bool c) override { Add("OnCallWhiteboard(" + B(c) + ")"); }
    void OnCallShare(bool c) override { Add("OnCallShare(" + B(c) + ")"); }
    void OnCallRecord(bool c) override { Add("OnCallRecord(" + B(c) + ")"); }
    void OnCallCapture(bool c) override { Add("OnCallCapture(" + B(c) + ")"); }
    void OnCallSingleLayout(bool c) override { Add("OnCallSingleLayout(" + B(c) + ")"); }
    void OnCallAutoLayout(bool c) override { Add("OnCallAutoLayout(" + B(c) + ")"); }
    void OnCallExitLayoutEdit() override { Add("OnCallExitLayoutEdit()"); }
    void SwitchScreenMode(int m, int s) override { Add(QString("SwitchScreenMode(%1,%2)").arg(m).arg(s)); }
    void SetWindowLayout(int l, int loc) override { Add(QString("SetWindowLayout(%1,%2)").arg(l).arg(loc)); }
    void RestoreScreenMode() override { Add("RestoreScreenMode()"); }
    void CleanSecondScreen() override { Add("CleanSecondScreen()"); }
    void OnCallApps() override { Add("OnCallApps()"); }
    void OnCallLivePush(bool on) override { Add("OnCallLivePush(" + B(on) + ")"); }
    void OnCallLivePull(bool on) override { Add("OnCallLivePull(" + B(on) + ")"); }
    void OnCallLocalCast(bool on) override { Add("OnCallLocalCast(" + B(on) + ")"); }
    void OnCallStorage() override { Add("OnCallStorage()"); }
    void OnCallQRShare() override { Add("OnCallQRShare()"); }
    void OnCallVolume() override { Add("OnCallVolume()"); }
    void OnCallUIBC(bool on) override { Add("OnCallUIBC(" + B(on) + ")"); }
    // The name goes in without quotes, so an empty one gives "OnCallSetting()", just like a call
    // without arguments.
    void OnCallSetting(QString name) override { Add("OnCallSetting(" + name + ")"); }
    void OnCallAbout() override { Add("OnCallAbout()"); }
    void OnCallCampusLive() override { Add("OnCallCampusLive()"); }
    void OnCallClassRecording() override { Add("OnCallClassRecording()"); }
    void OnCallScreen() override { Add("OnCallScreen()"); }
    void OnCallDevice() override { Add("OnCallDevice()"); }
    // The flag goes through B first, because arg() would take a bool as an integer and print 1 or
    // 0.
    void SetSpeaker(bool f, int v) override { Add(QString("SetSpeaker(%1,%2)").arg(B(f)).arg(v)); }
    void SetMic(bool f, int v) override { Add(QString("SetMic(%1,%2)").arg(B(f)).arg(v)); }
    void OnCallSettingPage(QString name) override { Add("OnCallSettingPage(" + name + ")"); }
    void SetSpeakerTest(bool s) override { Add("SetSpeakerTest(" + B(s) + ")"); }
    void SetMicTest(bool s) override { Add("SetMicTest(" + B(s) + ")"); }
    void OnVolumeDialogEvent() override { Add("OnVolumeDialogEvent()"); }
    // Keeps the name and drops the id, so two devices of one name give the same entry.
    void SetAudioInputDevice(AudioDeviceInfo d) override { Add("SetAudioInputDevice(" + d.GetName() + ")"); }
    void SetAudioOutputDevice(AudioDeviceInfo d) override { Add("SetAudioOutputDevice(" + d.GetName() + ")"); }
    void OnCallClassroom(bool c) override { Add("OnCallClassroom(" + B(c) + ")"); }
    void OnCallQuestion(int t) override { Add(QString("OnCallQuestion(%1)").arg(t)); }
    void OnCallActivity() override { Add("OnCallActivity()"); }
    // An index outside the list gives nullptr instead of running into the assertion of at(): with
    // five pages, 0 to 4 give a page, -1 and 5 give nullptr.
    QWidget* SubPage(int index) override { return index >= 0 && index < pages.size() ? pages.at(index) : nullptr; }
    void ShowRightPanel(bool show) override { Add("ShowRightPanel(" + B(show) + ")"); }
    void UnfoldRightPanel() override { Add("UnfoldRightPanel()"); }
};
