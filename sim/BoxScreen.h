#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QVector>

class BoxSimulator;

// The simulated box's screen as its layout places its windows: the layout (state "screenmode":
// Data.SwitchIdList and Data.SwitchRectList, rectangles in the box's space of 0..65535 each way)
// with what each window shows, found by its surface (state "surfaces": Id, Type, SubType, Name in
// one of its lists). Each window shows a picture of its kind of source; with a single window the
// display's task bar stays at the bottom of the screen, over it, as it is without windows, and a
// screen split between windows has none. Without windows the screen is the lesson slide
// (box_pictures::LessonSlide) over the whole of it, its task bar included.
namespace box_screen {

constexpr int kBoxSpace = 65536;
// Ours: windows beyond this many are left out (no layout of the box has as many).
constexpr int kMaxWindows = 16;

// What a window shows.
enum class Content {
    Empty,          // a free window of the layout (surface id 0)
    Slide,          // a laptop that casts its screen: the lesson slide on it; also unknown sources
    DocumentCamera, // a document camera: a pupil's worksheet on the desk under it
    TeacherCamera,  // a camera of the room that sees the board and the teacher
    StudentCamera,  // a camera of the room that sees the class
    Photo,          // a picture file
    Video,          // a video file, as it plays
    Audio,          // an audio file, as the player shows it
    Document,       // an office document in the viewer
    WebPage,        // a web page in the browser
    Board,          // a writing board
};

// What a surface of this type and sub type shows; its name tells a camera's view (a front or
// students' camera sees the class, any other camera the board) and what a casting device shows (a
// document camera the paper under it, a tablet or phone its table's handwritten notes, a PC a web
// page, a laptop or anything else the lesson slide); a group, another room of the box, shows what
// that room has on its screen, which the room's number tells.
Content ContentOf(int type, int subType, const QString& name);
// What the box's screen shows for this surface (a record of the surfaces' state), at this size: the
// picture of its window, as a source list's thumbnail shows it too (a slide with the rain of the
// live picture's first frame).
QImage SourcePicture(const QJsonObject& surface, const QSize& size);

struct Window {
    int id = 0;            // the surface shown
    QRect area;            // in the box's space (0..65535 each way)
    Content content = Content::Slide;
    int seed = 0;          // varies the picture between windows of one kind; a photo's scene
    bool operator==(const Window& other) const {
        return id == other.id && area == other.area && content == other.content && seed == other.seed;
    }
    bool operator!=(const Window& other) const { return !(*this == other); }
};

// The windows of a layout, in its order (a later one lies over an earlier one); a window without
// a rectangle is left out. A surface the box does not list shows the slide.
QList<Window> Windows(const QJsonObject& screenmode, const QJsonObject& surfaces);
// The windows the box shows now.
QList<Window> Windows(const BoxSimulator* box);

// A window's rectangle in pixels of a screen of this size.
QRect ToPixels(const QRect& area, int width, int height);
// Where its picture lies: the rectangle less a line's gap towards its neighbours (none at the
// screen's edge).
QRect PictureArea(const QRect& area, int width, int height);
// The picture a window of this size shows, as the screen draws it (letterboxed where its source
// keeps its shape).
QImage WindowPicture(Content content, int seed, const QSize& size);
// Where the slide lies in a window of this size that shows it (letterboxed in the window).
QRect SlideArea(const QSize& size);

// Where rain falls on the composed screen, and the parts of it that show (not under a window
// that lies over it, nor under a task bar).
struct Rain {
    QRect area;
    QVector<QRect> visible;
};
struct Screen {
    QImage picture;  // RGB32, width x height
    QList<Rain> rain;
};
// One drop of rain as a frame of the live picture shows it: a round-ended streak along from-to.
struct Streak {
    QPointF from;
    QPointF to;
    qreal radius = 1;
};
// The drops in this rain's area in frame `frame` of the live picture; each frame moves them a step
// down, and a drop that reaches the bottom starts again at the top, so every frame shows whole drops.
QList<Streak> RainStreaks(const QRect& area, int frame);
// The screen as frame `frame` of the live picture shows it: its picture with the rain of that
// frame painted where the rain shows.
QImage Shown(const Screen& screen, int frame);
// The screen of this size with these windows.
Screen Compose(const QList<Window>& windows, int width, int height);
// What the digital microscope on the box's HDMI input sends: leaf cells under its lens; never the
// box's screen, nor a picture that a cast source shows (the laptop's slide, the document camera's worksheet).
Screen InputCapture(int width, int height);
// The task bar's height on a screen of this height, with a single window or none.
int TaskBarHeight(int height);

}  // namespace box_screen
