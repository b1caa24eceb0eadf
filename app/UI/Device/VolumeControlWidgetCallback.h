#pragma once

// What the speaker and microphone dialog asks of its owner.
class VolumeControlWidgetCallback {
public:
    virtual ~VolumeControlWidgetCallback() = default;
    virtual void SetSpeaker(bool flag, int value) = 0;
    virtual void SetMic(bool flag, int value) = 0;
    virtual void SetSpeakerTest(bool start) = 0;
    virtual void SetMicTest(bool start) = 0;
    virtual void OnVolumeDialogEvent() = 0;
};
