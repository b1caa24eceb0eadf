/*
 * Plays the school platform's side of a simulated box: it answers the KL requests from its own
 * fields and publishes a status that carries the bound room and the entered lesson. Login leads to
 * room choice or, with a room already bound, straight to the lessons; binding a room leads there
 * too, and entering or ending a lesson moves between lessons and running. Handlers change the
 * fields first and call SetStatus last, because the published state is built from them.
 */
#include "BoxSchoolPlatform.h"

#include <QDateTime>

namespace {
constexpr int kResultBadRequest = 1;
constexpr int kEnter = 1;
constexpr int kEnd = 2;
constexpr int kClassroomType = 1;
constexpr int kMeetingRoomType = 2;

// HasChildren is derived from the array, so the two cannot disagree; a leaf still carries an empty
// Children array.
QJsonObject Dept(const QString& id, const QString& title, const QJsonArray& children = {}) {
    return QJsonObject{{"ID", id}, {"Title", title}, {"HasChildren", !children.isEmpty()}, {"Children", children}};
}

QJsonObject Room(const QString& id, const QString& name, int type) {
    return QJsonObject{{"RoomId", id}, {"RoomName", name}, {"RoomType", type}};
}
}  // namespace

// The box becomes the QObject parent and so owns this object. The object name set here is what Of
// searches for.
BoxSchoolPlatform::BoxSchoolPlatform(BoxSimulator* box) : QObject(box), m_box(box), m_depts(DefaultDepartments()) {
    setObjectName(QStringLiteral("BoxSchoolPlatform"));
    // The room's timetable: the lesson running at the box's clock, and later ones, which cannot be
    // entered yet.
    const int length = school_day::kLessonMinutes * 60;
    // Lesson ids count from 1, so period 0 becomes "lesson-1", the only one with CanEnter set.
    // Start times fall on today's date and are in seconds, hence the length in seconds too.
    for (int i = 0; i < school_day::kPeriodCount; ++i) {
        const school_day::Period& period = school_day::kPeriods[i];
        const int start = int(QDateTime(QDate::currentDate(), school_day::PeriodStart(i)).toSecsSinceEpoch());
        m_lessons.append(Lesson(QStringLiteral("lesson-%1").arg(i + 1), QString::fromLatin1(period.subject), start,
                                start + length, i == 0, QString::fromLatin1(period.teacher)));
    }
    InstallHandlers();
    // A box on the school platform starts logged out of it, as a real one does.
    SetStatus(kLogin);
}

// The handlers capture this and read the fields at each request, so later SetRooms, SetLessons or
// SetDepartments calls show up in the answers without installing them again.
void BoxSchoolPlatform::InstallHandlers() {
    BoxSimulator* box = m_box;
    box->SetHandler(QStringLiteral("KLLogin"), [this](const QJsonObject& r) { return Login(r); });
    box->SetHandler(QStringLiteral("KLDeptsGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"DeptList", m_depts}}};
    });
    box->SetHandler(QStringLiteral("KLRoomListGet"), [this](const QJsonObject& r) {
        const QString dept = r.value(QStringLiteral("DeptId")).toString();
        if (dept.isEmpty()) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no department"), {}};
        QJsonArray rooms = m_rooms.value(dept);
        // Tests for an entry rather than for an empty list, so a department given an empty array
        // really answers with no rooms. Without an entry, "main-0" gets rooms "main-0-1" and
        // "main-0-2".
        if (!m_rooms.contains(dept)) {
            rooms = QJsonArray{Room(dept + QStringLiteral("-1"), school_day::kRoom, kClassroomType),
                               Room(dept + QStringLiteral("-2"), "Staff room", kMeetingRoomType)};
        }
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"RoomList", rooms}}};
    });
    box->SetHandler(QStringLiteral("KLBindRoom"), [this](const QJsonObject& r) {
        const QString room = r.value(QStringLiteral("RoomId")).toString();
        if (room.isEmpty()) return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no room"), {}};
        m_room = room;
        SetStatus(kLessons);
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("KLLessonListGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonList", m_lessons}}};
    });
    // Looks up the entered lesson by id in the current list, so it also fails when SetLessons has
    // since dropped that lesson.
    box->SetHandler(QStringLiteral("KLLessonDetailGet"), [this](const QJsonObject&) {
        for (const QJsonValue& v : m_lessons) {
            if (v.toObject().value(QStringLiteral("LessonId")).toString() == m_lesson)
                return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", v.toObject()}}};
        }
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no lesson is running"), {}};
    });
    box->SetHandler(QStringLiteral("KLClassOperate"), [this](const QJsonObject& r) {
        const int operation = r.value(QStringLiteral("Operation")).toInt();
        const QString lesson = r.value(QStringLiteral("LessonInfo")).toObject().value(QStringLiteral("LessonId")).toString();
        // A missing Operation reads as 0 and ends in the error branch, as does entering without a
        // lesson id; neither changes the status. Ending needs no id.
        if (operation == kEnter && !lesson.isEmpty()) {
            m_lesson = lesson;
            SetStatus(kRunning);
        } else if (operation == kEnd) {
            m_lesson.clear();
            SetStatus(kLessons);
        } else {
            return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("no such operation"), {}};
        }
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("KLShowLessonDetail"), [this](const QJsonObject& r) {
        m_detailShown = r.value(QStringLiteral("Operate")).toInt();
        return BoxSimulator::Reply{};
    });
    // The room stays bound, so the next login skips room choice.
    box->SetHandler(QStringLiteral("KLLogout"), [this](const QJsonObject&) {
        SetStatus(kLogin);
        return BoxSimulator::Reply{};
    });
}

// Returns null when no platform was installed on this box.
BoxSchoolPlatform* BoxSchoolPlatform::Of(BoxSimulator* box) {
    return box->findChild<BoxSchoolPlatform*>(QStringLiteral("BoxSchoolPlatform"), Qt::FindDirectChildrenOnly);
}

// Three levels: the school, its buildings, their floors. The annex has no floors, so it is a leaf
// at the second level.
QJsonArray BoxSchoolPlatform::DefaultDepartments() {
    // The school's places: its buildings and their floors, where the rooms are.
    const QJsonArray buildings{Dept(QStringLiteral("main"), QStringLiteral("Main building"),
                                    QJsonArray{Dept(QStringLiteral("main-0"), QStringLiteral("Ground floor")),
                                               Dept(QStringLiteral("main-1"), QStringLiteral("First floor"))}),
                               Dept(QStringLiteral("science"), QStringLiteral("Science wing"),
                                    QJsonArray{Dept(QStringLiteral("science-0"), QStringLiteral("Ground floor"))}),
                               Dept(QStringLiteral("annex"), QStringLiteral("Annex"))};
    return QJsonArray{Dept(QStringLiteral("school"), school_day::kSchool, buildings)};
}

QJsonObject BoxSchoolPlatform::Lesson(const QString& id, const QString& name, int start, int end,
                                      bool canEnter, const QString& lecturer) {
    return QJsonObject{{"LessonId", id},    {"Name", name},     {"LecturerName", lecturer},
                       {"StartTime", start}, {"EndTime", end}, {"CanEnter", canEnter}};
}

// A username of only spaces counts as missing, while the password is not trimmed. A refused login
// leaves the status as it was.
BoxSimulator::Reply BoxSchoolPlatform::Login(const QJsonObject& request) {
    if (request.value(QStringLiteral("Username")).toString().trimmed().isEmpty() ||
        request.value(QStringLiteral("Password")).toString().isEmpty()) {
        return BoxSimulator::Reply{kResultBadRequest, QStringLiteral("account or password missing"), {}};
    }
    const bool bound = !m_room.isEmpty();
    SetStatus(bound ? kLessons : kRoomChoice);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"RoomBound", bound}}};
}

// Replaces the whole klstatus state. SetBoundRoom alone publishes nothing; its room appears with
// the next call here.
void BoxSchoolPlatform::SetStatus(int status) {
    m_status = status;
    m_box->SetState(QStringLiteral("klstatus"),
                    QJsonObject{{"Pushed", true},
                                {"Status", QJsonObject{{"Status", status}, {"RoomId", m_room}, {"LessonId", m_lesson}}}});
}

// Only sends the notice: even with 0 seconds the status and the entered lesson stay until
// KLClassOperate ends it.
void BoxSchoolPlatform::PushWillEnd(int seconds) {
    m_box->Push(QStringLiteral("KLClassWillEndNotify"), QJsonObject{{"Pushed", true}, {"EndDuration", seconds}});
}

// The pointer can be dropped because the box owns the object; Of finds it again.
void InstallSchoolPlatformBehaviour(BoxSimulator* box) { new BoxSchoolPlatform(box); }
