#pragma once

#include <QPixmap>
#include <QString>

// The icon of an app as the box sends it: Base64 text of a picture. Anything that is not valid
// Base64 of a picture within PictureReader's bounds gives a null pixmap.
QPixmap DecodeAppIcon(const QString& base64);

// What stands for an app without an icon: a dark square with our app mark, side by side pixels.
QPixmap NoAppIcon(int side);
