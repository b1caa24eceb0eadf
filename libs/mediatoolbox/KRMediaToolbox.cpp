/*
 * Process-wide FFmpeg start-up; the result reflects only the device registration.
 */
#include "KRMediaToolbox.h"

#include "MediaInternal.h"

extern "C" {
#include <libavformat/avformat.h>
}

bool KRMediaToolbox_init()
{
    avformat_network_init();
    return KRMediaInternal::RegisterInputDevices();
}
