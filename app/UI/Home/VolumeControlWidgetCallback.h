#pragma once

// What the speaker and microphone dialog asks of its owner. A set from a mute button carries the
// value -1, a set from a slider the slider's value with the mute state.
class VolumeControlWidgetCallback {
public:
    virtual ~VolumeControlWidgetCallback() = default;
    virtual void SetSpeaker(bool flag, int value) = 0;   // output
    virtual void SetMic(bool flag, int value) = 0;       // input
    virtual void SetSpeakerTest(bool start) = 0;
    virtual void SetMicTest(bool start) = 0;
    virtual void OnVolumeDialogEvent() = 0;              // not called by the dialog
};
