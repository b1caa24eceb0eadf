#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include "BoxSimulator.h"

// The box's course choice: today's online lessons, entering an online lesson (the online-classroom
// status rises), entering a class or temporary course (the interactive status rises to 2, or the
// box asks to force the entry while other lessons are open), applying for an online course by its
// number (with a confirmation on demand), the teacher's own classes and the web address of the
// box's online classroom.
class BoxCourses : public QObject {
    Q_OBJECT
public:
    static constexpr int kResultForceEnter = 1001005;
    static constexpr int kResultConfirmApply = 4045;
    static constexpr int kMaxLessons = 200;  // ours

    explicit BoxCourses(BoxSimulator* box);
    static BoxCourses* Of(BoxSimulator* box);

    // Today's lessons (OLCRLessonDetail's fields), at most kMaxLessons answered.
    void SetTodayLessons(const QJsonArray& lessons) { m_lessons = lessons; }
    static QJsonObject MakeLesson(const QString& id, const QString& name, const QString& masterTeacherId,
                                  const QString& masterTeacherName, int lessonType = 1);
    // Lessons open on the box: while more than 0, entering a course answers kResultForceEnter with
    // this count until a request forces the entry.
    void SetOpenLessons(int count) { m_openLessons = count; }
    // Applying answers kResultConfirmApply until a request confirms, when set.
    void SetApplyNeedsConfirm(bool confirm) { m_applyConfirm = confirm; }
    // The result type of a successful application (1 enter, 2 notice, others not entered) and the
    // course it names (OLCRCourse's fields).
    void SetApplyResult(int resultType) { m_applyResult = resultType; }
    void SetApplyCourse(const QJsonObject& course) { m_course = course; }
    // The teacher's own classes (OLCRClass's fields), as the box answers them.
    void SetOwnClasses(const QJsonArray& classes) { m_classes = classes; }
    // The web address of the box's online classroom, in its status record.
    void SetWebAddress(const QString& address);

private:
    BoxSimulator::Reply EnterCourse(const QJsonObject& request);
    BoxSimulator::Reply ApplyCourse(const QJsonObject& request);

    BoxSimulator* m_box = nullptr;
    QJsonArray m_lessons;
    QJsonArray m_classes;
    QJsonObject m_course;
    int m_openLessons = 0;
    bool m_applyConfirm = false;
    int m_applyResult = 1;
};

void InstallCoursesBehaviour(BoxSimulator* box);
