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
QImage LandscapeImage(int width, int height);

// A frame of a film as a video file plays it: a volcano at dusk, smoke rising from its crater and
// lava running down its sides; seed varies the scene a little.
QImage VideoFrame(int width, int height, int seed = 0);
// An audio file as the box's player shows it while it plays: the record and the sound's level bars.
QImage AudioPlayer(int width, int height, int seed = 0);
// A document as the box's viewer shows it (a page on the viewer's grey, its heading, lines of text
// and a figure), or, with web set, a web page in a browser (its address bar, the site's banner,
// a picture and columns of text). Drawn at any size: the page adapts to the window.
QImage DocumentPage(int width, int height, int seed = 0, bool web = false);
// A writing board: a white board with a few lines written and drawn on it by hand.
QImage WriteBoard(int width, int height, int seed = 0);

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
// which takes the lower sixth and holds nothing brighter than a mid grey. No green in it. The
// title is centred in its band, clear of a window's name that a program writes at its top left.
// Without the task bar (taskBar false) the slide fills the picture: a computer's screen that
// shows it.
QImage LessonSlide(int width, int height, bool taskBar = true);
// Where the slide's rain falls, for a picture that moves.
QRectF LessonSlideRain(int width, int height, bool taskBar = true);
// The display's task bar alone, at this size: dark, a few app buttons no brighter than a mid grey.
QImage DisplayTaskBar(int width, int height);

// The screen of a device that casts to the box (a laptop, a tablet, a document camera's desk),
// as the box's source list shows it: its wallpaper in this colour, which fills the margins, and one
// window in the middle whose page seed varies (a document, a document with a picture, the class
// seen by a camera).
QImage DeviceScreen(int width, int height, const QColor& wallpaper, int seed = 0);

}  // namespace box_pictures
