/*
 * Declares the interface through which the home window reaches its controller without depending on
 * the controller's class. Many calls are one-way: HomeWidgetController emits a signal or sends a
 * request, and the outcome returns later through the window's setters. SubPage differs, because it
 * hands a widget back at once.
 */
#pragma once

#include <QString>

#include "AudioDeviceInfo.h"

class QWidget;

// What the home window asks of its controller: every menu command, popup choice, power change
// and close answer goes here.
class HomeWidgetCallback {
public:
    virtual ~HomeWidgetCallback() = default;
    virtual void OnCallLogout() = 0;
    virtual void OnCallStandBy() = 0;
    virtual void OnPowerChanged(bool awake) = 0;
    virtual void OnCallAnnotation(bool checked) = 0;
    virtual void OnCallWhiteboard(bool checked) = 0;
    virtual void OnCallShare(bool checked) = 0;
    virtual void OnCallRecord(bool checked) = 0;
    // The controller reads this flag as "quiet": true takes the picture without opening the
    // preview.
    virtual void OnCallCapture(bool checked) = 0;
    virtual void OnCallSingleLayout(bool checked) = 0;
    virtual void OnCallAutoLayout(bool checked) = 0;
    virtual void OnCallExitLayoutEdit() = 0;
    virtual void SwitchScreenMode(int mode, int subMode) = 0;
    virtual void SetWindowLayout(int layout, int location) = 0;
    virtual void RestoreScreenMode() = 0;
    virtual void CleanSecondScreen() = 0;
    virtual void OnCallApps() = 0;
    virtual void OnCallLivePush(bool on) = 0;
    virtual void OnCallLivePull(bool on) = 0;
    virtual void OnCallLocalCast(bool on) = 0;
    virtual void OnCallStorage() = 0;
    virtual void OnCallQRShare() = 0;
    virtual void OnCallVolume() = 0;
    // The argument is the present state, and the controller requests its opposite.
    virtual void OnCallUIBC(bool on) = 0;
    virtual void OnCallSetting(QString name) = 0;
    virtual void OnCallAbout() = 0;
    virtual void OnCallCampusLive() = 0;
    virtual void OnCallClassRecording() = 0;
    virtual void OnCallScreen() = 0;
    virtual void OnCallDevice() = 0;
    // A value of 0 or more sets the level and the flag is ignored. With a negative value the flag
    // decides: true mutes, false unmutes.
    virtual void SetSpeaker(bool flag, int value) = 0;
    virtual void SetMic(bool flag, int value) = 0;
    virtual void OnCallSettingPage(QString name) = 0;
    virtual void SetSpeakerTest(bool start) = 0;
    virtual void SetMicTest(bool start) = 0;
    virtual void OnVolumeDialogEvent() = 0;
    virtual void SetAudioInputDevice(AudioDeviceInfo device) = 0;
    virtual void SetAudioOutputDevice(AudioDeviceInfo device) = 0;
    virtual void OnCallClassroom(bool checked) = 0;
    virtual void OnCallQuestion(int type) = 0;
    virtual void OnCallActivity() = 0;
    virtual QWidget* SubPage(int index) = 0;
    virtual void ShowRightPanel(bool show) = 0;
    virtual void UnfoldRightPanel() = 0;
};
