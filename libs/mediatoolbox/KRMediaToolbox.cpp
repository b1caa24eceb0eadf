#include "KRMediaToolbox.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

bool KRMediaToolbox_init()
{
    avdevice_register_all();
    avformat_network_init();
    return true;
}
