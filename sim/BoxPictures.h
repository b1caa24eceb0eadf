#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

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
// arranged side by side (one to four windows), each with its title bar and a page-like body; no
// title runs into the top right corner, where a chooser of layouts puts its mark.
// titlePixels > 0 writes every title in that size (see LayoutTitlePixels); 0 fits them to this layout.
// With a picture maker, window i shows picture(i, size of its body) under its title bar, as the
// display showed its source.
using WindowPictureMaker = std::function<QImage(int index, const QSize& size)>;
QByteArray LayoutPreview(const QStringList& windowTitles, const char* accentToken = "accent", int titlePixels = 0,
                         const WindowPictureMaker& picture = {});
// One title size for previews shown side by side: the largest at which every title of every
// layout fits its window.
int LayoutTitlePixels(const QList<QStringList>& layouts);

// A PNG photo of this size: the sun setting over the sea behind hills (Scene::Sunset).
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

// What a classroom's camera sees, drawn as a camera frame (a room in perspective, lit from its
// window, people of their own looks): the teacher's camera the board with the teacher before it
// and the backs of the nearest rows, a tracking camera close on the teacher at the board, a
// student camera rows of desks with the class; seed picks the room (its wall, board, window
// and the people) so that classrooms side by side differ.
enum class View { Teacher, Students, Tracking };
// Seeds below kRoomSeeds are cameras in places of their own in one room (the box's own), all
// seeing the same teacher, board and class; each further run of kRoomSeeds seeds is another
// room, as a member school's camera sees it.
constexpr int kRoomSeeds = 7;
// headroom (a share of the height) tilts the teacher's and the students' camera up: that much of
// the ceiling above the room, the room's foot cut off in turn, for pictures that carry a caption
// band over their top.
QImage ClassroomImage(View view, int width, int height, int seed = 0, qreal headroom = 0);

// What a room camera sees at one of its stored positions (numbered from 1), each a close-up of the
// room ClassroomImage's first teacher view shows: the board with the teacher before it (1), the
// teacher's desk (2), the door in the back wall (3) as the students' view shows it, and the
// window in the side wall (4), without people (the teacher is at the board); other positions the
// teacher's view with that seed.
QImage PositionImage(int position, int width, int height);

// Where a wall clock's hands point at this time, in degrees clockwise from twelve; the classroom
// pictures' wall clocks show the box's clock.
struct ClockHands {
    qreal hour;
    qreal minute;
};
ClockHands ClockHandAngles(const QTime& time);

// While one lives, the classroom pictures drawn on its thread note where things land, in the
// picture's pixels (for tests).
class PictureLog {
public:
    PictureLog();
    ~PictureLog();
    PictureLog(const PictureLog&) = delete;
    PictureLog& operator=(const PictureLog&) = delete;
    // Each wall clock, rim included (inside, across an edge or wholly outside the picture).
    QList<QRectF> clocks;
    // For each pupil seated at a desk in the students' view, the height of that desk's front edge
    // (the pupil's own desk, which stands between the pupil and the camera).
    QList<qreal> deskTops;

private:
    PictureLog* m_outer;
};

// A PNG of a question of the water-cycle lesson as the board showed it: a page with the lesson and
// the question's number in its heading band, the stem in words and what answers it (the boxes A to
// D of a choice or vote, True and False, a box for a number, a frame to draw in, lines to write
// on); type is the box's question type (1 single to 9 short answer). At its foot a row of page
// dots, one for each of the lesson's pages questions, the question's own (number, from 1) filled.
// Without the fonts of a GUI application its words are grey lines.
QByteArray QuestionPage(int width, int height, int type, int number, int questions);
QByteArray Classroom(View view, int width, int height, int seed = 0);

// What the box's display shows while a lesson runs: a slide of a science lesson (the water cycle:
// sun, sea, hills and a cloud, with its points at the side) and the display's dark task bar over
// its foot, which holds the installed apps' icons and the clock. No green in it but the quiz
// app's small icon (well under a hundredth of the picture). The
// title is centred in its band, clear of a window's name that a program writes at its top left.
// Without the task bar (taskBar false) the picture is a computer's screen that shows the slide;
// either way the slide's content keeps clear of the bar's strip, so a screen that lays the bar
// over it hides none of it.
QImage LessonSlide(int width, int height, bool taskBar = true);
// Where the slide's rain falls, for a picture that moves.
QRectF LessonSlideRain(int width, int height);
// The display's task bar alone, at this size: dark, a few app buttons no brighter than a mid grey.
QImage DisplayTaskBar(int width, int height);
// Ours: the task bar's share of the screen's height, one for every screen that shows it.
constexpr qreal kTaskBarShare = 1.0 / 12.0;
// How far down a slide of this height its content reaches: all but the task bar's strip.
qreal SlideContentHeight(int height);

// A laptop's screen as it casts to the box: the lesson's slide in its
// slide show, filling the screen (no task bar), so the cast looks the same wherever it is shown.
QImage LaptopScreen(int width, int height);


// Photo-like pictures drawn in code, for wallpapers and for photos in files: each a scene of its
// own, recognisable at a thumbnail's size.
enum class Scene {
    MountainLake,  // mountains over a lake at dawn, pines on its shore
    CoastSunset,   // a rocky coast with its lighthouse at sunset
    ForestPath,    // a path through a summer forest, light falling through the trees
    SchoolBlue,    // a calm abstract design of waves in the school's blue
    AutumnForest,  // the forest path in autumn
    SeaByDay,      // a beach and the sea under a summer sky, a boat far out
    Sunset,        // the sun setting over the sea behind hills
    FieldTrip,     // a class walking a meadow path towards the hills on a field trip
    Blackboard,    // a classroom's blackboard with sums in chalk
    LeafCells,     // leaf cells under a microscope
    WaterCycle,    // a drawing of the water cycle
    Volcano,       // a volcano erupting at dusk
    StarMap,       // the night sky with three constellations drawn in
    Worksheet,     // a pupil's worksheet on a desk, seen from above (as a document camera or a phone sees it)
};
QImage SceneImage(Scene scene, int width, int height);
// The same in a file format ("PNG", "JPG").
QByteArray ScenePicture(Scene scene, int width, int height, const char* format = "PNG");
// The box's preset wallpapers, numbered from 1: each a different scene.
constexpr int kWallpaperPresets = 4;
Scene WallpaperScene(int number);

// A hand that writes: its capitals this high (in the units written in), leaning by slant (a
// shear: 0 upright, 0.3 well to the right), its letters spaced by spacing (1 usual), unsteady by
// wobble (0 a printer, 0.15 a hurried child), its line turned by tilt degrees; its letters wide
// or narrow by width (1 usual), its small letters tall or short beside the capitals by body (1
// usual, 1.3 a child's round hand); seed makes the unsteadiness its own.
struct Hand {
    qreal size = 80;
    qreal slant = 0.15;
    qreal spacing = 1.0;
    qreal wobble = 0.06;
    qreal tilt = 0;
    qreal width = 1.0;
    qreal body = 1.0;
    quint32 seed = 0;
};
// The strokes of text written by this hand from origin (the first line's baseline), y
// downwards; '\n' starts a new line. Letters, digits and + - = × → ° . , : ? ! ( ) / ' are
// written; other characters leave a gap.
QList<QPolygonF> Handwriting(const QString& text, const QPointF& origin, const Hand& hand);
QSizeF HandwritingSize(const QString& text, const Hand& hand);

// A cloud with three strokes of rain as a hand draws it (on a board, a tablet), in the painter's
// pen, its middle at cloud, u its unit (about a fifth of its width).
void DrawRainCloud(QPainter& p, const QPointF& cloud, qreal u);

}  // namespace box_pictures
