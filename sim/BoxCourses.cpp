/*
 * Answers the simulated box's lesson and online-course requests from data held in memory. The
 * constructor fills in the classes and the course, then registers handlers that read the members
 * when a request arrives, so a changed member shows in the next answer. Entering a lesson and
 * applying for a course can each take two steps: the first request is answered with a code asking
 * for confirmation, and the client repeats it with a flag set. Entering also moves the status of
 * the box's BoxClassroom, if it has one.
 */
#include "BoxCourses.h"

#include "BoxClassroom.h"
#include "SchoolDay.h"

namespace {
constexpr int kStatusCourseEntered = 2;
constexpr int kOnlineClassSetUp = 1;
constexpr int kMaxOpenLessons = 1000;  // ours
const QString kWebAddressField = QStringLiteral("OLCRWebAddress");

QJsonObject OwnClass(const QString& classId, const QString& gradeId, const QString& gradeName, const QString& name) {
    return QJsonObject{{"ClassId", classId}, {"GradeId", gradeId}, {"GradeName", gradeName}, {"ClassName", name}};
}
}  // namespace

// The box is the QObject parent and so owns this object. The handlers below capture a plain this,
// so the object must live as long as the box can still call them.
BoxCourses::BoxCourses(BoxSimulator* box) : QObject(box), m_box(box) {
    // Of() finds the object by this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("BoxCourses"));
    // Out of order and with one class twice, as a teacher's account may list them.
    m_classes = QJsonArray{OwnClass("12", "8", "Year 8 ", "Class B"), OwnClass("3", "9", "Year 9 ", "Class A"),
                           OwnClass("12", "8", "Year 8 ", "Class B"), OwnClass("5", "8", "Year 8 ", "Class D")};
    // The course a number applies for: today's online course of the teacher's own school, which her
    // class joins (the confirmation names the course's school above the class).
    m_course = QJsonObject{{"CourseId", "course-88"},
                           {"OnlineCourseId", "online-88"},
                           {"Name", school_day::kCourse},
                           {"School", QJsonObject{{"SchoolId", "school-1"}, {"SchoolName", school_day::kSchool}}}};
    box->SetHandler(QStringLiteral("OLCRGetTodayCourse"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Lessones", QJsonArray(m_lessons)}}};
    });
    // The request's content is not looked at: any call sets the online-class status and gets a
    // default reply. Without a BoxClassroom the reply is the same and no status changes.
    box->SetHandler(QStringLiteral("OLCREnterCourse"), [this](const QJsonObject&) {
        if (auto* classroom = BoxClassroom::Of(m_box)) classroom->SetOLCRStatus(kOnlineClassSetUp);
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("HDKTEnterCourse"), [this](const QJsonObject& r) { return EnterCourse(r); });
    box->SetHandler(QStringLiteral("OLCRApplyCourse"), [this](const QJsonObject& r) { return ApplyCourse(r); });
    box->SetHandler(QStringLiteral("OLCRGetOwnClasses"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Classes", m_classes}}};
    });
}

// Gives null when the behaviour was not installed on this box. The search stops at direct
// children, which is where the constructor places the object.
BoxCourses* BoxCourses::Of(BoxSimulator* box) {
    return box->findChild<BoxCourses*>(QStringLiteral("BoxCourses"), Qt::FindDirectChildrenOnly);
}

// Derives the related ids from the lesson id, so lessons with different ids never share a course
// or class: id "7" gives "course-7", "no-7" and "class-7". The master grade and class names are
// the same for each lesson.
QJsonObject BoxCourses::MakeLesson(const QString& id, const QString& name, const QString& masterTeacherId,
                                   const QString& masterTeacherName, int lessonType) {
    return QJsonObject{{"LessonId", id},
                       {"LessonName", name},
                       {"CourseId", QStringLiteral("course-%1").arg(id)},
                       {"LessonType", lessonType},
                       {"OnlineCourseNo", QStringLiteral("no-%1").arg(id)},
                       {"OnlineCourseName", QStringLiteral("Course of %1").arg(name)},
                       {"ClassId", QStringLiteral("class-%1").arg(id)},
                       {"MasterTeacherId", masterTeacherId},
                       {"MasterTeacherName", masterTeacherName},
                       {"MasterGradeName", "Grade 3 "},
                       {"MasterClassName", "Class 1"}};
}

void BoxCourses::SetWebAddress(const QString& address) { m_box->SetStatusField(kWebAddressField, address); }

// With 2 lessons open, a request without ForceEnter gets kResultForceEnter and Count 2, and
// nothing changes. Repeated with ForceEnter 1 it sets the count to 0 and the classroom status to
// 2, so the next entry needs no force.
BoxSimulator::Reply BoxCourses::EnterCourse(const QJsonObject& request) {
    const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
    // Keeps the reported Count within 0 to 1000: a negative setting acts as no open lessons, and
    // 5000 is reported as 1000.
    const int open = qBound(0, m_openLessons, kMaxOpenLessons);
    // ForceEnter is read from the nested Data object and must be the number 1; a JSON true reads
    // as 0 here and does not force the entry.
    if (open > 0 && data.value(QStringLiteral("ForceEnter")).toInt() != 1) {
        return BoxSimulator::Reply{kResultForceEnter, QStringLiteral("other lessons are open"), QJsonObject{{"Count", open}}};
    }
    m_openLessons = 0;
    if (auto* classroom = BoxClassroom::Of(m_box)) classroom->SetHDKTStatus(kStatusCourseEntered);
    return BoxSimulator::Reply{};
}

// Changes no state: the course applied for is not added to the lessons, and repeating the request
// gives the same answer while the settings stay the same.
BoxSimulator::Reply BoxCourses::ApplyCourse(const QJsonObject& request) {
    const QString classId = request.value(QStringLiteral("ClassId")).toString();
    QJsonObject cls;
    for (const QJsonValue& c : m_classes) {
        // The first match is taken, so a class listed twice does no harm. The empty test keeps a
        // request without ClassId from matching an entry that lacks one; an unknown id leaves
        // Class an empty object and the request still goes on.
        if (c.toObject().value(QStringLiteral("ClassId")).toString() == classId && !classId.isEmpty()) {
            cls = c.toObject();
            break;
        }
    }
    QJsonObject answer{{"Course", m_course},
                       {"Class", cls},
                       {"Lesson", QJsonObject{{"LessonId", "lesson-88"}, {"LessonType", 1}}}};
    // Both steps carry the same course, class and lesson, so the client can show them before
    // confirming. Confirm must be a JSON true; the number 1 reads as false.
    if (m_applyConfirm && !request.value(QStringLiteral("Confirm")).toBool()) {
        return BoxSimulator::Reply{kResultConfirmApply, QStringLiteral("confirm the course"), QJsonObject{{"Data", answer}}};
    }
    // Added only to the final answer. The outcome of the application travels in ResultType, while
    // the reply's own code stays 0 whatever m_applyResult holds.
    answer.insert(QStringLiteral("ResultType"), m_applyResult);
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"Data", answer}}};
}

// The pointer is not kept because the box, as parent, deletes the object; Of() gets it back later.
void InstallCoursesBehaviour(BoxSimulator* box) { new BoxCourses(box); }
