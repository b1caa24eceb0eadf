#pragma once

#include <QPixmap>

#include "common_export.h"

class COMMON_EXPORT CommonTool {
public:
    // The picture cut to a circle (transparent outside) of the given diameter; 0 takes the
    // picture's shorter side. The picture is scaled to fill the circle and centred.
    static QPixmap roundAvatar(const QPixmap& picture, int diameter);
};
