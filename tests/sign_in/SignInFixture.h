/*
 * Builds the JSON records a box would send and turns them into the program's own types through
 * SetPropertyWithJsonObject, so a test also covers that parsing. The JSON builders nest: classes
 * go into members and members into a room. Student fills its record through setters instead.
 */
#pragma once

// What the sign-in tests share: lesson headers, rooms of classrooms with their classes, and
// records of students.
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QStringList>

#include "CommonApi.h"

namespace signin {

// Both the header's ClassTeacherId and the "master" classroom use this id, which ties a lesson to
// the room led by its teacher.
const QString kTeacher = QStringLiteral("T-1");

// A lesson header: kind 1 leads, 2 takes part; mode 2 an online lesson, 0 a lesson of its own.
inline QJsonObject HeaderJson(int kind, int mode, bool temporary = false, int teacherType = 1) {
    // The lesson time is in milliseconds: 90 minutes make 5,400,000.
    return QJsonObject{{"Type", kind},
                       {"LessonMode", mode},
                       {"TemporaryLesson", temporary},
                       {"TeacherAccountType", teacherType},
                       {"LessonId", "L-1"},
                       {"ClassTeacherId", kTeacher},
                       {"TeacherName", "Ms Lane"},
                       {"SubjectName", "Physics"},
                       {"InteractiveLessonNo", "12"},
                       {"LessonTime", 90 * 60 * 1000}};
}

inline HDKTLessonHeaderData Header(int kind, int mode, bool temporary = false, int teacherType = 1) {
    HDKTLessonHeaderData h;
    h.SetPropertyWithJsonObject(HeaderJson(kind, mode, temporary, teacherType));
    return h;
}

inline QJsonObject ClassJson(const QString& id) {
    // The grade's trailing blank is part of the value, so a comparison has to include it.
    return QJsonObject{{"ClassId", id}, {"ClassName", "Class " + id}, {"GradeName", "Grade 7 "}};
}

// RoomJson passes identity 1 for the leading classroom and 2 for the others; status 1 is online
// and 2 offline.
inline QJsonObject MemberJson(const QString& uuid, int identity, const QString& teacher, const QStringList& classes,
                              int status = 1) {
    QJsonArray list;
    for (const QString& c : classes) list.append(ClassJson(c));
    return QJsonObject{{"EduUuid", uuid},
                       {"LessonIdentityType", identity},
                       {"ClassList", list},
                       {"Status", status},
                       {"TeacherAccountId", teacher},
                       {"UserName", "Room of " + uuid},
                       {"School", QJsonObject{{"SchoolId", "S"}, {"SchoolName", "School of " + uuid}}}};
}

// My classroom "master" (led by kTeacher) with myClasses, and members "member-<n>" with one class
// "<uuid>-c" each; the second member is offline.
inline QJsonObject RoomJson(const QStringList& myClasses, int members) {
    // MemberList starts with the master and SlaveClasses leaves it out, so entry i there is entry
    // i + 1 in MemberList. With 3 members the lists hold 4 and 3; with 0 only the master remains.
    const QJsonObject master = MemberJson("master", 1, kTeacher, myClasses);
    QJsonArray all{master};
    QJsonArray slaves;
    for (int i = 1; i <= members; ++i) {
        const QString uuid = QStringLiteral("member-%1").arg(i);
        const QJsonObject m = MemberJson(uuid, 2, "T-" + uuid, {uuid + "-c"}, i == 2 ? 2 : 1);
        all.append(m);
        slaves.append(m);
    }
    return QJsonObject{{"MemberList", all}, {"SlaveClasses", slaves}};
}

inline OLCRAttendClass Member(const QJsonObject& json) {
    OLCRAttendClass m;
    m.SetPropertyWithJsonObject(json);
    return m;
}

// Being signed in is expressed by the time alone: 0 means not signed in, and signed students share
// one fixed time, so their order cannot be told from it.
inline HDKTSigninStudentData Student(const QString& id, const QString& classId, const QString& roll, bool isSigned,
                                     int deviceType = 1) {
    HDKTSigninStudentData s;
    s.SetStudentAccountId(id);
    s.SetStudentName("Student " + id);
    s.SetClassId(classId);
    s.SetClassrollNumber(roll);
    s.SetScSigninDatetime(isSigned ? 1700000000000LL : 0);
    s.SetDeviceType(deviceType);
    return s;
}

}  // namespace signin
