#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRgb>
#include <QStringList>

#include "BoxSimulator.h"

// The box's side of the one-student and free-form questions, on the classroom's question and the
// roster of BoxQuestions: a random pick or rush answer names a student after a delay and the
// teacher's mark is pushed back; write-board students draw strokes on boards of their own, whose
// thumbnails go out on the stream channel when asked, whose board so far is answered (and new
// points pushed) while the teacher looks at one, and whose final pictures are on the file service
// once the question is finished; short answers carry a text; the thumbnail setting and casts are
// kept and pushed back.
class BoxWriteBoard : public QObject {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 1600;         // a tablet's board, in its own units
    static constexpr int kBoardHeight = 1000;
    static constexpr int kMaxStrokes = 64;           // ours, per student
    static constexpr int kMaxPointsPerStroke = 256;  // ours
    static constexpr int kMaxThumbnailIds = 500;     // ours: ids of one thumbnail request
    static constexpr int kMaxProjections = 64;       // ours
    static constexpr int kDefaultPickDelayMs = 400;

    explicit BoxWriteBoard(BoxSimulator* box);
    static BoxWriteBoard* Of(BoxSimulator* box);

    // A write-board student of the roster (terminal type 2: a tablet), with a board of its answer.
    static QJsonObject MakeStudent(const QString& id, const QString& name, const QString& classId,
                                   const QString& deviceId, int terminalType = 2);
    // Adds students to BoxQuestions' roster and gives each a board with its own answer to "Draw the
    // water cycle and label its four stages", handwritten in strokes (a size, lean, spacing and
    // pressure of its own, the same on every run), some with a little drawing beside.
    void SetStudents(const QJsonArray& students);

    // Random pick and rush answer: the student named after the delay (empty: the roster's first).
    void SetPick(const QString& studentId, int delayMs = kDefaultPickDelayMs);
    // Names the student now: its answered stamp is set in the first record and the answer pushed.
    bool Pick(const QString& studentId);

    // The student draws one more stroke; its answer (stamp) is pushed, and its points when open.
    bool Draw(const QString& studentId, const QList<QPoint>& points, bool joinLast = false);
    // A short answer.
    bool AnswerText(const QString& studentId, const QString& text);
    // The board of a student as a picture: its ruled sheet and its strokes in the student's pen (the
    // thumbnail and the final picture: one picture of it).
    QByteArray BoardPicture(const QString& studentId, const QSize& size) const;
    // The board as the tablet last saved it: the strokes written since then (its last few, and any
    // drawn live) are not in it; an opened detail gets them as points.
    QByteArray SavedPicture(const QString& studentId, const QSize& size) const;
    // Strokes a handwritten board has written since its tablet last saved its picture.
    static constexpr int kUnsavedStrokes = 2;
    // Every answered board gets its final picture on the file service (as a finish does).
    void PublishFinalPictures();
    QString FinalPicturePath(const QString& studentId) const;
    // A thumbnail message for a class and device, cut into stream chunks and sent.
    void SendThumbnail(const QString& classId, const QString& deviceId, const QByteArray& picture);
    static QByteArray ThumbnailMessage(const QString& classId, const QString& deviceId, const QByteArray& picture,
                                       int kind = 2);

    QJsonObject Setting() const { return m_setting; }
    void SetSetting(int size, int orientation, bool push = true);
    QStringList LastCast() const { return m_lastCast; }
    QList<QJsonObject> Confirms() const { return m_confirms; }
    QString OpenStudent() const { return m_openStudent; }
    int ThumbnailsSent() const { return m_thumbnailsSent; }

private:
    struct Board {
        QList<QJsonArray> strokes;  // each: points {DrawType, X, Y}
        qreal weight = 1;           // how hard the student presses: the pen's width in pictures
        QRgb ink = 0xFF333333u;     // the pen's colour in pictures
        int saved = 0;              // the first strokes, held by the tablet's saved picture
    };
    QByteArray Picture(const QString& studentId, const QSize& size, int strokes) const;
    // The board of the index-th student of the roster: its answer handwritten in a hand of its own.
    static Board HandwrittenBoard(const QString& studentId, int index);
    BoxSimulator::Reply Confirm(const QJsonObject& request);
    BoxSimulator::Reply WriteSet(const QJsonObject& request);
    BoxSimulator::Reply Cast(const QJsonObject& request);
    BoxSimulator::Reply Thumbnails(const QJsonObject& request);
    BoxSimulator::Reply Show(const QJsonObject& request);
    bool UpdateAnswer(const QString& studentId, const QJsonObject& fields, bool firstRecord = false);
    QJsonObject Student(const QString& studentId) const;
    QJsonObject Question() const;
    void OnAnswerSent(const QString& api, int result);

    BoxSimulator* m_box = nullptr;
    QHash<QString, Board> m_boards;
    QJsonObject m_setting{{"ThumbnailSize", 1}, {"Orientation", 1}};
    QStringList m_lastCast;
    QList<QJsonObject> m_confirms;
    QString m_openStudent;
    QString m_pick;
    int m_pickDelayMs = kDefaultPickDelayMs;
    int m_frameId = 0;
    int m_thumbnailsSent = 0;
    qint64 m_stamp = 1000;
};

void InstallWriteBoardBehaviour(BoxSimulator* box);
