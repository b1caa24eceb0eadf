#pragma once

// The school day the simulated box and the pictures of the program tell: one school, the box's room
// and its clock, the teacher, her class and today's lesson, which is an online lesson with three
// member classrooms of other schools.
#include <QDate>
#include <QDateTime>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QTime>

namespace school_day {

inline const QString kSchool = QStringLiteral("North School");
inline const QString kRoom = QStringLiteral("Room 101");

// The box's clock: today, at this time.
inline QTime Clock() { return QTime(10, 25); }

inline const QString kTeacher = QStringLiteral("Maria Keller");
inline const QString kTeacherId = QStringLiteral("t-maria");
// Her account name at the school (platform, cloud and cloud disks).
inline const QString kTeacherAccount = QStringLiteral("maria.keller");

// Today's lesson in the room, running at the box's clock.
inline const QString kSubject = QStringLiteral("Geography");
inline const QString kCourse = QStringLiteral("Geography, Year 8");
inline const QString kLesson = QStringLiteral("The water cycle");
// The lesson's number in the course; the course card and the box's lesson header both show it.
constexpr int kLessonNumber = 7;
inline const QString kLessonTitle = QStringLiteral("Lesson %1: %2").arg(kLessonNumber).arg(kLesson);
// The online lesson's number on the cloud, which the in-class room shows as its ID.
inline const QString kLessonNo = QStringLiteral("L-2041");
inline QTime LessonStart() { return QTime(10, 10); }
constexpr int kLessonMinutes = 45;
// How long before the end of an online lesson the box tells the time left (as its five-minute toast).
constexpr int kEndNoticeMinutes = 5;
// Start and end of the lesson today, in ms since the epoch.
inline qint64 LessonStartMs() {
    return QDateTime(QDate::currentDate(), LessonStart()).toMSecsSinceEpoch();
}
inline qint64 LessonEndMs() { return LessonStartMs() + qint64(kLessonMinutes) * 60 * 1000; }
// How long the lesson has run at the box's clock, in ms.
inline qint64 LessonElapsedMs() { return qint64(LessonStart().secsTo(Clock())) * 1000; }

// The hint the box gives with its administrator password.
inline const QString kAdminPasswordTip = QStringLiteral("Ask the school office.");

// The room's timetable today: the lesson running at the box's clock, then the later ones. The
// school platform's lesson list and the campus page both list this whole day.
struct Period {
    int hour;
    int minute;
    const char* subject;
    const char* teacher;
};
constexpr int kPeriodCount = 5;
inline const Period kPeriods[kPeriodCount] = {{10, 10, "Geography", "Maria Keller"},
                                              {11, 5, "Physics", "Jo Okafor"},
                                              {13, 0, "History", "Ana Duarte"},
                                              {13, 55, "Music", "Lena Park"},
                                              {14, 50, "Art", "Nadia Reyes"}};
inline QTime PeriodStart(int i) { return QTime(kPeriods[i].hour, kPeriods[i].minute); }

// The teacher's class: grade and class as the school names them ("Year 8 Class B").
inline const QString kGrade = QStringLiteral("Year 8 ");
inline const QString kClassName = QStringLiteral("Class B");

// The class in roll order; the i-th has roll number RollNumber(i).
inline const QStringList kStudents{"Mia",   "Jonas", "Amara", "Leo",    "Sofia", "Ravi",  "Elin",  "Tom",
                                   "Yara",  "Niko",  "Hannah", "Omar", "Lucia", "Ben",   "Ingrid", "Kofi",
                                   "Ellie", "Mateo", "Aisha", "Finn",  "Greta", "Sami"};
inline QString RollNumber(int i) { return QStringLiteral("2024%1").arg(i + 1, 3, 10, QLatin1Char('0')); }
// Whether the i-th student signed in for today's lesson: 15 of the 22 did.
inline bool SignedIn(int i) { return i % 3 != 2; }
// The indexes of the students who signed in, in roll order.
inline QList<int> Present() {
    QList<int> out;
    for (int i = 0; i < kStudents.size(); ++i)
        if (SignedIn(i)) out.append(i);
    return out;
}

// A member classroom of the online lesson: its school, teacher, room and class (a Year 8 class,
// named the way its own school names classes), its students and how many of them signed in; an
// offline one keeps its roster, none of it signed in.
struct Member {
    const char* school;
    const char* teacher;
    const char* room;
    const char* className;
    int students;
    int signedIn;
    bool online;
};
constexpr int kMemberCount = 3;
inline const Member kMembers[kMemberCount] = {
    {"Riverside School", "Priya Nair", "Room 8A", "Kestrel", 12, 8, true},
    {"Hillview School", "Daniel Kim", "Room 14", "Blue", 10, 0, false},
    // A small class: its students' camera shows the one row of four desks, three of them taken.
    {"Lakeside Academy", "Grace Mensah", "Room 12", "Class 3", 4, 3, true}};

}  // namespace school_day
