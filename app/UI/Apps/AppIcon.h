#pragma once

#include <QPixmap>
#include <QString>

// Ours: the largest side an app's icon is decoded at. The largest place it is shown is the
// running-app window's 96-pixel label, drawn sharp on a display scaled up to 2x.
constexpr int kMaxAppIconSide = 256;

// What stands for an app without an icon: a dark square with our app mark, side by side pixels.
QPixmap NoAppIcon(int side);

// An app's icon at side x side pixels, or the stand-in when it has none (or none decoded yet), so
// that names beside icons line up.
QPixmap AppIconAt(const QPixmap& icon, int side);
