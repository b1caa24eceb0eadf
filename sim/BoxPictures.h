#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pictures the simulated box serves as a real box would: app icons (a glyph on a rounded
// square) and layout previews (a miniature of the display with its windows and their titles),
// drawn in the theme's colours.
namespace box_pictures {

enum class Glyph { Board, Timer, Quiz, Camera, Book };

// A square PNG icon of this side: the glyph in white on a rounded square of the theme colour.
QByteArray AppIcon(Glyph glyph, const char* colourToken, int side = 96);
// The same, as the box's AppIcon field carries it (base64).
QString AppIconBase64(Glyph glyph, const char* colourToken, int side = 96);

// A 16:9 PNG preview of a layout: the display's dark surface with one framed window per title,
// arranged side by side (one to four windows), each with its title bar and a page-like body.
QByteArray LayoutPreview(const QStringList& windowTitles, const char* accentToken = "accent");

// A PNG photo-like picture of this size: a sunset over the sea with hills, for pictures in files.
QByteArray Landscape(int width, int height);

}  // namespace box_pictures
