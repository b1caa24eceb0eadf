#pragma once

#include <QtPlugin>

class QIODevice;

// The sound device behind LiveAudioSink. Qt Multimedia and the sound libraries behind it live in a
// plugin of their own (orvanta_audio_output, beside the program) that is loaded with the first live
// sound, so that the program's start does not load them.
class LiveAudioOutput {
public:
    virtual ~LiveAudioOutput() = default;  // stops the output
    virtual QIODevice* Device() = 0;
    virtual qint64 BytesFree() const = 0;
};

class LiveAudioOutputMaker {
public:
    virtual ~LiveAudioOutputMaker() = default;

    // A started output on the default device for 44100 Hz, 2 channels, signed 16-bit little-endian
    // PCM, living on the calling thread; null when none could be started.
    virtual LiveAudioOutput* Open() = 0;

    // The maker, loaded on the first call; null when its plugin cannot be loaded.
    static LiveAudioOutputMaker* Instance();
};

#define LiveAudioOutputMaker_iid "org.orvanta.LiveAudioOutput/1"
Q_DECLARE_INTERFACE(LiveAudioOutputMaker, LiveAudioOutputMaker_iid)
