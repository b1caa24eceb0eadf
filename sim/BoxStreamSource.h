#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

#include "BoxScreen.h"

// Stream source of the simulated box: the display's picture, encoded as H.264 (stream type 1), and
// a tone encoded as AAC (stream type 2), cut into stream messages. The picture is the box's screen
// with its windows (box_screen::Compose): without windows a lesson slide over the whole screen,
// with rain falling wherever the slide shows. A capture input of the box sends the microscope's
// picture on it (box_screen::InputCapture) under its own stream types (3 to 6).
class BoxStreamSource {
public:
    BoxStreamSource(int width, int height, int fps, int videoType = 1, int audioType = 2);
    ~BoxStreamSource();

    bool IsValid() const;
    // Messages of the next video frame and of the audio that goes with it.
    QList<QByteArray> Next();
    int FramesSent() const { return m_frame; }
    // The next video frame is encoded as a key frame (a full picture).
    void RequestKeyFrame() { m_keyFrame = true; }
    // Key frames every kKeyFrameSeconds (the default), or only when one is requested: a stream
    // that stays broken after a lost picture until the receiver asks.
    void SetKeyFramesOnRequestOnly(bool onRequestOnly) { m_keyFramesOnRequestOnly = onRequestOnly; }
    bool KeyFramesOnRequestOnly() const { return m_keyFramesOnRequestOnly; }
    // A fault: the next video frame goes out with its last piece missing (a dropped picture).
    void DropNextPicture() { m_dropPicture = true; }
    int PicturesDropped() const { return m_picturesDropped; }

    static constexpr int kKeyFrameSeconds = 2;
    // What the box shows (a cast file, a web page, students' answers): written across the lower
    // part of the picture from the next frame on; empty: nothing.
    void SetCaption(const QString& text);
    // The brightness of the last picture drawn (null before the first).
    QImage LastPicture() const;
    // The windows the screen shows (none: the slide alone). Other windows than before recompose
    // the picture, and the next frame is a key frame; the same ones change nothing.
    void SetWindows(const QList<box_screen::Window>& windows);
    QList<box_screen::Window> Windows() const { return m_windows; }
    // The composed screen as it is drawn before the rain (null without an encoder).
    QImage Screen() const { return m_screen; }
    // The picture of the frame last sent, in colour: the screen with that frame's rain and the
    // caption (before the first frame, as the first one shows it; null without an encoder).
    QImage ShownPicture() const;

private:
    struct Codec;
    // The packet as sent: a key frame always carries the parameter sets (SPS and PPS) before it.
    QByteArray WithParameterSets(const QByteArray& packet);
    std::unique_ptr<Codec> m_video;
    std::unique_ptr<Codec> m_audio;
    int m_width;
    int m_height;
    int m_fps;
    int m_videoType;
    int m_audioType;
    int m_frame = 0;
    bool m_keyFrame = false;
    bool m_keyFramesOnRequestOnly = false;
    bool m_dropPicture = false;
    int m_picturesDropped = 0;
    QByteArray m_parameterSets;  // the last SPS and PPS the encoder gave
    QImage m_caption;            // grey levels, drawn as they stand
    // Draws the screen of m_windows into m_planes.
    void Compose();
    QList<box_screen::Window> m_windows;
    QImage m_screen;
    QByteArray m_planes[3];      // the screen's Y, U and V planes, drawn once for each layout
    QList<box_screen::Rain> m_rain;  // where rain falls on it, in pixels
    int m_audioFrame = 0;
    double m_audioClock = 0;
    double m_tonePhase = 0;
};
