#pragma once

#include "krmediatoolbox_export.h"

// Registers FFmpeg's input devices and starts its network layer. Call once before using
// network sources or the capture classes. False when the devices' library cannot be loaded.
KRMEDIATOOLBOX_EXPORT bool KRMediaToolbox_init();
