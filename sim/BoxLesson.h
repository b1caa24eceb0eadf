#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "BoxSimulator.h"

// A whole lesson as a classroom box plays it, on the classroom, sign-in, question and write-board
// behaviour of the box: the teacher whose account is synchronised owns the lesson header; entering
// a course starts the lesson (status 2), the box opens the sign-in (status 3) and a seeded class
// signs in one student at a time; the teacher's "enter class" from the sign-in screen lets
// activities start (status 4); each started question is answered by the signed-in students one at
// a time (choices, true/false, numbers, votes, short answers, strokes on the write board; random
// pick and rush answer name a student by themselves, and their answering stops there); stopping
// the class ends it (status 0) and leaves the class signed out for the next lesson. Every timer is
// bounded by the class's size.
class BoxLesson : public QObject {
    Q_OBJECT
public:
    static constexpr int kClassSize = 12;
    // Students who never sign in: the sign-in screen shows them as absent.
    static constexpr int kAbsent = 2;
    static constexpr int kSignInDelayMs = 1000;   // from the lesson's start to the sign-in
    static constexpr int kSignInIntervalMs = 400;
    static constexpr int kAnswerIntervalMs = 300;
    // From the account's synchronisation to the teacher in the header (and status 1): a header
    // asked for at once is still empty, as a box answers before it has taken the teacher.
    static constexpr int kTeacherKnownDelayMs = 300;

    struct Timing {
        int signInDelayMs = kSignInDelayMs;
        int signInIntervalMs = kSignInIntervalMs;
        int answerIntervalMs = kAnswerIntervalMs;
        int teacherKnownDelayMs = kTeacherKnownDelayMs;
    };

    explicit BoxLesson(BoxSimulator* box, const Timing& timing);
    explicit BoxLesson(BoxSimulator* box) : BoxLesson(box, Timing()) {}
    static BoxLesson* Of(BoxSimulator* box);

    // The seeded class: ids "s01".."s12" with plain first names, in one class.
    static QString ClassId();
    QJsonArray Students() const { return m_students; }
    QStringList SignedIn() const { return m_signedIn; }
    // Students who answered the running question so far.
    QStringList Answered() const { return m_answered; }

private:
    void OnRequest(const QString& api, const QJsonObject& data);
    void OnAnswer(const QString& api, int result);
    void OnPush(const QString& api);
    void TakeTeacher(const QJsonObject& sync);
    // The synchronised teacher goes into the header and the box knows its teacher (status 1).
    void ApplyTeacher();
    void StartLesson(bool temporary);
    // Questions list the students signed in now: the absent have no answer and no cell.
    void TakeRollCall();
    void OpenSignIn();
    void SignInNext();
    void AnswerNext();
    void EndLesson();
    bool Answer(int type, int index, const QString& studentId);

    BoxSimulator* m_box = nullptr;
    Timing m_timing;
    QJsonArray m_students;
    QJsonObject m_teacher;        // the header's teacher fields of the synchronisation being answered
    QJsonObject m_comingTeacher;  // those of the last synchronisation with an account, until applied
    QJsonObject m_pendingEnter;   // the course being entered, until its answer
    QStringList m_signedIn;
    QStringList m_answered;
    QString m_questionId;
    int m_lessons = 0;
    int m_picks = 0;
    bool m_enterPending = false;  // the sign-in screen's "enter class", until its answer
    bool m_redoPending = false;   // answering again, until its answer
    QTimer m_teacherDelay;
    bool m_teacherAwaitsHeader = false;  // the coming teacher waits for a header to be answered
    bool m_endOnLogout = false;   // a logout that ends the lesson, until its answer
    QTimer m_signInDelay;
    QTimer m_signInTimer;
    QTimer m_answerTimer;
};
