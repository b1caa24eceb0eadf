#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include "BoxSimulator.h"
#include "SchoolDay.h"

// The school platform's classroom on the box: the platform status (pushed with every change), the
// department tree (three levels), the rooms of a department (a classroom and a meeting room), the
// room bound to the box, the lessons of that room, the running lesson and the class-will-end push.
class BoxSchoolPlatform : public QObject {
    Q_OBJECT
public:
    // Platform status: 1 login needed, 2 room choice, 3 lessons, 4 lesson running, 5 logged out,
    // 6 and 7 platform notices.
    static constexpr int kLogin = 1;
    static constexpr int kRoomChoice = 2;
    static constexpr int kLessons = 3;
    static constexpr int kRunning = 4;

    explicit BoxSchoolPlatform(BoxSimulator* box);
    static BoxSchoolPlatform* Of(BoxSimulator* box);

    // Sets the status and pushes it (also when it does not change).
    void SetStatus(int status);
    int Status() const { return m_status; }
    QString BoundRoom() const { return m_room; }
    void SetBoundRoom(const QString& roomId) { m_room = roomId; }
    QString RunningLesson() const { return m_lesson; }

    // The rooms a department answers with (RoomId, RoomName, RoomType); without an entry the
    // department has a classroom "<dept>-1" and a meeting room "<dept>-2".
    void SetRooms(const QString& deptId, const QJsonArray& rooms) { m_rooms.insert(deptId, rooms); }
    // The department tree (KLDeptInfo objects) and the bound room's lessons (KLLessonInfo objects).
    void SetDepartments(const QJsonArray& depts) { m_depts = depts; }
    void SetLessons(const QJsonArray& lessons) { m_lessons = lessons; }
    static QJsonObject Lesson(const QString& id, const QString& name, int start, int end, bool canEnter,
                              const QString& lecturer = school_day::kTeacher);

    // Puts back the platform's own answers (after a test replaced some with SetHandler).
    void InstallHandlers();

    // The class-will-end push with the seconds left (0: the lesson has ended).
    void PushWillEnd(int seconds);
    // Last operate of the show-lesson-detail request (1 shown, 2 hidden, 0 none yet).
    int DetailShown() const { return m_detailShown; }

private:
    static QJsonArray DefaultDepartments();
    BoxSimulator::Reply Login(const QJsonObject& request);

    BoxSimulator* m_box = nullptr;
    int m_status = 0;
    QString m_room;
    QString m_lesson;
    QJsonArray m_depts;
    QJsonArray m_lessons;
    QHash<QString, QJsonArray> m_rooms;
    int m_detailShown = 0;
};

void InstallSchoolPlatformBehaviour(BoxSimulator* box);
