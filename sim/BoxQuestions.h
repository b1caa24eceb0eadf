#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>

#include "BoxSimulator.h"

class BoxClassroom;

// The running question's side of the box, on the classroom's question: a roster of students (of
// several classes and classrooms) who answer on demand, each answer pushed; the teacher's
// operations pushed back (redo starts a further answer record); the result view; option count and
// right answer changes pushed back with the question id; the member classroom chosen for the
// statistics; and the students' pictures on the file service.
class BoxQuestions : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStudents = 500;        // ours
    static constexpr int kMaxAnswerRecords = 8;     // ours: redo is offered once
    static constexpr int kMaxAnswerItems = 26;      // ours
    static constexpr int kMaxStemItems = 26;        // ours: options A to Z

    explicit BoxQuestions(BoxSimulator* box);
    static BoxQuestions* Of(BoxSimulator* box);

    // One student of the roster (HDKTStudentAnswerData's fields, no answer yet).
    static QJsonObject MakeStudent(const QString& id, const QString& name, const QString& eduUuid,
                                   const QString& classId);
    // The students that each new question (and each redo) lists, unanswered, in its latest record.
    void SetStudents(const QJsonArray& students);
    QJsonArray Students() const { return m_students; }
    // Lists the roster in the running question's latest record (as a start does).
    void FillLatestRecord();
    // Only these students of the roster are in class: a new record lists them alone, so that the
    // absent get no answer, no cell and no place in the counts. Until it is set, everyone is.
    void SetPresent(const QStringList& studentIds);

    // A student answers the running question (items as typed; none: an empty answer). The latest
    // record keeps it and it is pushed. False when there is no question or no such student.
    bool Answer(const QString& studentId, const QStringList& items);
    // The student's picture on the file service; the student's head-image address points there.
    void SetStudentPicture(const QString& studentId, const QByteArray& picture);

    // Answering ends by itself (a random pick or rush answer has its student): the question is
    // stopped (status 1) and the stop pushed as the teacher's would be.
    void StopAnswering();
    // Pushes as the box sends them (tests of other questions' pushes).
    void PushOperation(int flag);
    void PushStemCount(const QString& questionId, int count);
    void PushRightAnswer(const QString& questionId, const QStringList& items);
    void PushMemberSelect(const QString& eduUuid);

    QString SelectedMember() const { return m_selectedMember; }
    void SetSelectedMember(const QString& eduUuid) { m_selectedMember = eduUuid; }
    QList<int> ResultViews() const { return m_resultViews; }

private:
    BoxSimulator::Reply Operate(const QJsonObject& request);
    BoxSimulator::Reply UpdateStemCount(const QJsonObject& request);
    BoxSimulator::Reply UpdateRightAnswer(const QJsonObject& request);
    bool IsRunningQuestion(const QJsonObject& data) const;
    QJsonArray Unanswered() const;
    QJsonObject Question() const;
    void SetQuestion(const QJsonObject& question);

    BoxSimulator* m_box = nullptr;
    QJsonArray m_students;
    QSet<QString> m_present;
    bool m_presentSet = false;
    QString m_selectedMember;
    QList<int> m_resultViews;
};

void InstallQuestionsBehaviour(BoxSimulator* box);
