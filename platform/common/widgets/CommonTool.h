#pragma once

#include <QPixmap>
#include <QString>

#include "common_export.h"

class COMMON_EXPORT CommonTool {
public:
    // The longest text a toast or a message box shows. A box's message can be megabytes long; laid
    // out whole it stalls the GUI for seconds.
    static constexpr int kMaxShownTextLength = 300;
    // The text cut to kMaxShownTextLength characters, ending in an ellipsis when it was cut.
    static QString readableText(const QString& text);

    // The picture cut to a circle (transparent outside) of the given diameter; 0 takes the
    // picture's shorter side. The picture is scaled to fill the circle and centred.
    static QPixmap roundAvatar(const QPixmap& picture, int diameter);
};
