#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class BoxSimulator;
class BoxStreamSource;

// The simulated box's live stream: the picture of BoxStreamSource sent to the stream clients
// at the frame rate; a full-picture request (RemoteRequestFullFrame) makes the next frame a key frame.
// The box's own screen (stream type 1) shows the windows of its layout, recomposed as the layout
// or its sources change (the next frame then is a key frame); what is cast to the box (a file or
// web page, students' answers) is written across its picture.
class BoxLiveStream : public QObject {
    Q_OBJECT
public:
    // videoType and audioType: the stream types the frames go out under (a capture input uses 3 to 6).
    BoxLiveStream(BoxSimulator* box, int width, int height, int fps, QObject* parent = nullptr, int videoType = 1,
                  int audioType = 2);
    ~BoxLiveStream() override;

    bool IsValid() const;
    void Start();
    void Stop();
    int FramesSent() const;
    int FullFrameRequests() const { return m_fullFrameRequests; }
    // The picture source itself (its key-frame mode, faults and caption).
    BoxStreamSource* Source() const { return m_source.get(); }

private:
    void Tick();
    void ShowCast(const QString& api, const QJsonObject& data);
    // The source shows the windows the box's layout shows now.
    void FollowLayout();

    QPointer<BoxSimulator> m_box;
    bool m_ownScreen = false;  // the stream of the box's own screen, which its screenshots show
    std::unique_ptr<BoxStreamSource> m_source;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
    int m_fps;
    int m_fullFrameRequests = 0;
};
