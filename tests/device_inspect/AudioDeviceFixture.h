#pragma once

#include "AudioDeviceInfo.h"

// An audio device of the box as the volume dialog is given it.
inline AudioDeviceInfo AudioDevice(const QString& id, const QString& name) {
    AudioDeviceInfo d;
    d.SetId(id);
    d.SetName(name);
    return d;
}
