#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRgb>
#include <QSet>

#include "BoxSimulator.h"

// The box's lesson statistics: the summary and the question list of the running lesson per class
// id (empty: the whole lesson), the stem pictures of its questions on the file service
// ("/onlineStatisticsLesson/teacherLesson/getImage?path=", from the sandbox, as a thumbnail and as
// the picture taken when the question stopped), and creating an online course.
class BoxLessonStatistics : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxQuestions = 500;  // ours
    static const QString kPicturePath;
    // The head picture of the seeded rush answer's student, in the sandbox.
    static const QString kHeadPath;
    static constexpr QRgb kHeadColour = 0xFF2CC55E;

    explicit BoxLessonStatistics(BoxSimulator* box);
    static BoxLessonStatistics* Of(BoxSimulator* box);

    // The summary (KTCourseInfoData's fields) and questions (HDKTLessonQuestionData's fields) that
    // a class id is answered with. A class id without its own gets a summary of its own name and
    // the whole lesson's first three questions.
    void SetSummary(const QString& classId, const QJsonObject& summary) { m_summaries.insert(classId, summary); }
    void SetQuestions(const QString& classId, const QJsonArray& questions) { m_questions.insert(classId, questions); }
    QJsonArray Questions(const QString& classId) const;
    static QJsonObject MakeSummary(const QString& className, int signedIn, int students, int right, int answered);
    // A question whose stem thumbnail is "<folder>/<id>_Thumbnail.jpg" (its stop picture
    // "<folder>/<id>_screenShotWhenStop.jpg"); an empty folder: no stem picture.
    static QJsonObject MakeQuestion(const QString& id, int type, int status, const QString& folder = QString());
    // The sandbox paths of a question's two stem pictures, and the colours they are drawn in.
    static QString ThumbnailPath(const QString& folder, const QString& id);
    static QString StopPicturePath(const QString& folder, const QString& id);
    static QRgb ThumbnailColour(const QString& id);
    static QRgb StopPictureColour(const QString& id);
    // Writes both stem pictures of every question answered so far into the sandbox (the list
    // requests write them too).
    void WritePictures(const QJsonArray& questions);
    // Pictures drawn as the board showed the questions (box_pictures::QuestionPage) instead of one colour per
    // question, which tests tell apart; for pictures of the windows.
    void SetDrawnPictures(bool drawn) { m_drawn = drawn; }

    // What creating a course answers: 0 (the online status then rises), or another code.
    void SetCreateResult(int result) { m_createResult = result; }

private:
    BoxSimulator::Reply Summary(const QJsonObject& request);
    BoxSimulator::Reply QuestionList(const QJsonObject& request);
    BoxSimulator::Reply CreateCourse(const QJsonObject& request);

    BoxSimulator* m_box = nullptr;
    QHash<QString, QJsonObject> m_summaries;
    QHash<QString, QJsonArray> m_questions;
    QSet<QString> m_written;
    int m_createResult = 0;
    bool m_drawn = false;
};

void InstallLessonStatisticsBehaviour(BoxSimulator* box);
