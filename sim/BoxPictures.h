#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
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

// What a classroom's camera sees, drawn: the teacher's camera the board with the teacher before
// it, a student camera rows of desks with the class; seed varies the room (its wall, how many
// sit where) so that classrooms side by side differ.
enum class View { Teacher, Students };
QImage ClassroomImage(View view, int width, int height, int seed = 0);

// A PNG of a question as the board showed it: a worksheet page with its heading band, lines of
// text drawn as strokes and, for a choice question, its answer boxes A to D; seed varies it.
QByteArray Worksheet(int width, int height, int seed = 0, bool choices = true);
QByteArray Classroom(View view, int width, int height, int seed = 0);

// What the box's display shows while a lesson runs: a slide of a science lesson (the water cycle:
// sun, sea, hills and a cloud, with its points at the side) above the display's dark task bar,
// which takes the lower sixth and holds nothing brighter than a mid grey. No green in it.
QImage LessonSlide(int width, int height);
// Where the slide's rain falls, for a picture that moves.
QRectF LessonSlideRain(int width, int height);

// The screen of a device that casts to the box (a laptop, a tablet, a document camera's desk),
// as the box's source list shows it: its wallpaper in this colour, which fills the margins, and one
// window in the middle whose page seed varies (a document, a document with a picture, the class
// seen by a camera).
QImage DeviceScreen(int width, int height, const QColor& wallpaper, int seed = 0);

}  // namespace box_pictures
