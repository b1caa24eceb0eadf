#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include "BoxSimulator.h"

// The box's classroom: the interactive and online classroom statuses (with the passive flag), the
// lesson header, the room of the running online class (a master and member classrooms with their
// classes), the running question with its answers, the class model of the account synchronisation,
// and the pushes of statuses, remaining time, network type, attend status and lost authorisation.
class BoxClassroom : public QObject {
    Q_OBJECT
public:
    // Question statuses: a new question, then the last operation the teacher ran on it.
    static constexpr int kQuestionNew = 0;
    static constexpr int kQuestionStopped = 1;
    static constexpr int kQuestionCancelled = 2;
    static constexpr int kQuestionFinished = 3;
    static constexpr int kQuestionAgain = 4;
    static constexpr int kStatusLesson = 2;
    static constexpr int kStatusQuestion = 5;
    static constexpr int kOnlineClassRunning = 2;
    static constexpr int kCardLessonRunning = 2;  // bit 1 of the announced status
    static constexpr int kCloudTeacher = 1;       // the teacher's account type, and kind on the card
    static constexpr int kMaxClassModels = 500;  // ours
    static constexpr int kMaxStemItems = 26;     // ours: options A to Z
    static constexpr int kCardClockMs = 20000;   // the card's lesson time follows the lesson

    explicit BoxClassroom(BoxSimulator* box);
    static BoxClassroom* Of(BoxSimulator* box);

    // Statuses, each pushed to the subscribers as it is set (also when it does not change).
    void SetHDKTStatus(int status, bool passive = false);
    void SetOLCRStatus(int status, bool passive = false);
    int HDKTStatus() const { return m_hdktStatus; }
    int OLCRStatus() const { return m_olcrStatus; }

    // The header that the lesson header request answers (HDKTLessonHeaderData's fields).
    void SetLessonHeader(const QJsonObject& header) { m_header = header; }
    QJsonObject LessonHeader() const { return m_header; }
    // The room that the course-in-class request answers (OLCRRoom's fields).
    void SetRoom(const QJsonObject& room) { m_room = room; }
    // A room of one master classroom (uuid "master", led by teacherId) and member classrooms
    // "member-1".. with one class each ("class-<uuid>").
    static QJsonObject MakeRoom(const QString& teacherId, int memberCount);
    // The running question (HDKTLessonQuestionData's fields); empty: none.
    void SetQuestion(const QJsonObject& question) { m_question = question; }
    QJsonObject Question() const { return m_question; }
    // A question of the type with one answer record of the students given (each answered "A").
    static QJsonObject MakeQuestion(int type, int currentStatus, const QStringList& students = {});
    // The class model the account synchronisation answers.
    void SetClassModel(const QJsonArray& list) { m_classModel = list; }
    QJsonArray ClassModel() const { return m_classModel; }
    // The class model the synchronisation answers for one account (by its user name); other
    // accounts and visitors get the one of SetClassModel.
    void SetAccountClassModel(const QString& userName, const QJsonArray& list) { m_accountModels.insert(userName, list); }
    // The record of the last synchronisation as the box received it (secrets included: tests only).
    QJsonObject LastSync() const { return m_lastSync; }

    // Pushes as the box sends them.
    void PushRemainingTime(int seconds);
    void PushNetworkType(int type);
    void PushAttendClassStatus();
    void PushUnauthorized();

    // What the requests left behind.
    int QuestionsStarted() const { return m_questionsStarted; }

    // The start request's handling (the question areas wrap it).
    BoxSimulator::Reply StartQuestion(const QJsonObject& request);

private:
    void PushStatus(const QString& api, int status, bool passive);
    // The box's card in its announcements: a running lesson sets bit 1 of its status and shows how
    // long the lesson has run.
    void UpdateCard();
    BoxSimulator::Reply SyncAccount(const QJsonObject& request);

    BoxSimulator* m_box = nullptr;
    int m_hdktStatus = 0;
    int m_olcrStatus = 0;
    QJsonObject m_header;
    QJsonObject m_room;
    QJsonObject m_question;
    QJsonArray m_classModel;
    QHash<QString, QJsonArray> m_accountModels;
    QJsonObject m_lastSync;
    int m_questionsStarted = 0;
};

void InstallClassroomBehaviour(BoxSimulator* box);
