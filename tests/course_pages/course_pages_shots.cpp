// Pictures of the course choice on its online tab and on its local tab, of the apply page and of
// the confirmation box. Run under Xvfb:
//   course_pages_shots [--address ip] [--out docs]
#include <QApplication>
#include <QJsonArray>
#include <QLayout>
#include <QPushButton>

#include "BoxCourses.h"
#include "CourseContainerWidget.h"
#include "CourseContainerWidgetController.h"
#include "CourseItemWidget.h"
#include "CourseTabWidget.h"
#include "CourseTabWidgetController.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "LocalCourseWidget.h"
#include "LocalCourseWidgetController.h"
#include "OLCRApplyCourseConfirmWidget.h"
#include "OLCRApplyCourseWidget.h"
#include "OLCRApplyCourseWidgetController.h"
#include "OLCRClassItemModel.h"
#include "OLCRCourseWidget.h"
#include "OLCRCourseWidgetController.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SchoolDay.h"

namespace {
using picture_tool::WaitFor;
const QString& kTeacher = school_day::kTeacherId;

// Puts the same class id into the model and into the class record inside it, and derives the
// course id from it: "c-1" gives "s-c-1".
ClassModelSyncData ClassModel(const QString& classId, const QString& grade, const QString& name, const QString& course) {
    EduCloudClassInfo info;
    info.SetClassId(classId);
    info.SetGradeName(grade);
    info.SetClassName(name);
    ClassModelSyncData model;
    model.SetClassId(classId);
    model.SetCourseId(QStringLiteral("s-") + classId);
    model.SetCourseName(course);
    model.SetEduClassInfo(info);
    return model;
}

// Counts only the course cards. A spacer in the layout has no widget, and the cast turns that null
// into null, so it is passed over. The content must already have a layout.
int CardCount(QWidget* content) {
    int n = 0;
    for (int i = 0; i < content->layout()->count(); ++i) {
        if (qobject_cast<CourseItemWidget*>(content->layout()->itemAt(i)->widget())) ++n;
    }
    return n;
}
}  // namespace

// Each picture builds on the state the one before left, so a state that doesn't come up ends the
// run at once with its own code, from 5 to 8. A picture that can't be saved is only counted, and
// the run goes on.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before the session starts, so that code reading the variable during the start already
    // finds it.
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/course_pages_shots_settings.json"));
    picture_tool::Session session;
    if (const int code = session.Start(app)) return code;
    const QString folder = session.folder + '/';
    BoxCourses* courses = BoxCourses::Of(session.box.get());
    if (!courses) return 4;
    // Today's lesson of the teacher's class, led from this room, and the room's next lesson on the
    // timetable: a colleague's online lesson led from another room, which this room joins.
    QJsonObject own =
        BoxCourses::MakeLesson("l-1", school_day::kLessonTitle, kTeacher, school_day::kTeacher, 0);
    own.insert("OnlineCourseName", school_day::kCourse);
    own.insert("MasterGradeName", school_day::kGrade);
    own.insert("MasterClassName", school_day::kClassName);
    own.insert("StartTime", school_day::LessonStartMs());
    own.insert("EndTime", school_day::LessonEndMs());
    QJsonObject other = BoxCourses::MakeLesson("l-2", "Lesson 4: Light and shadow", "t-jo", "Jo Okafor", 1);
    other.insert("OnlineCourseName", "Physics, Year 8");
    other.insert("MasterGradeName", school_day::kGrade);
    other.insert("MasterClassName", "Class C");
    const QTime physics = school_day::PeriodStart(1);
    other.insert("StartTime", QDateTime(QDate::currentDate(), physics).toMSecsSinceEpoch());
    // The end is worked out as a time of day and then joined to today's date. QTime wraps at
    // midnight, so the period has to end on the day it starts.
    other.insert("EndTime",
                 QDateTime(QDate::currentDate(), physics.addSecs(school_day::kLessonMinutes * 60)).toMSecsSinceEpoch());
    // The lessons, the classes and the header data are all in place before the controller is made
    // and its dialog shown.
    courses->SetTodayLessons(QJsonArray{own, other});
    // The last picture depends on this: the click on the apply button has to bring up the
    // confirmation box.
    courses->SetApplyNeedsConfirm(true);
    // The teacher's own classes, which she may apply with.
    courses->SetOwnClasses(QJsonArray{QJsonObject{{"ClassId", "c-1"},
                                                  {"GradeId", "8"},
                                                  {"GradeName", school_day::kGrade},
                                                  {"ClassName", school_day::kClassName}},
                                      QJsonObject{{"ClassId", "c-2"},
                                                  {"GradeId", "9"},
                                                  {"GradeName", "Year 9 "},
                                                  {"ClassName", "Class A"}}});
    // Carries the same teacher id as the first lesson, which makes that lesson her own.
    HDKTLessonHeaderData header;
    header.SetClassTeacherId(kTeacher);
    header.SetTeacherAccountType(1);
    OVManager::ShareInstance()->GetDataCenter()->UpdateHDKTLessonHeaderData(header);

    int failures = 0;
    {
        CourseContainerWidgetController container(nullptr, nullptr);
        // The ids and names match the two classes given to the box above; keep both lists in step.
        container.CourseTabController()->SetClassModelSyncData(
            {ClassModel("c-1", school_day::kGrade, school_day::kClassName, school_day::kSubject),
             ClassModel("c-2", "Year 9 ", "Class A", school_day::kSubject)});
        container.Show();
        CourseContainerWidget* dialog = container.Dialog();
        dialog->move(40, 40);
        OLCRCourseWidget* online = container.CourseTabController()->OnlineController()->Page();
        // Waits for the cards as well as the window, so that the picture doesn't show a
        // half-filled page. The count is exact: two or four cards would end the run with 5.
        if (!WaitFor([&] { return dialog->isVisible() && CardCount(online->Content()) == 3; })) return 5;
        failures += picture_tool::SaveFrame(*dialog, folder + "course_pages-online.png") ? 0 : 1;

        // An unchecked cast: the tab controller's widget must really be a CourseTabWidget.
        auto* tabs = static_cast<CourseTabWidget*>(container.CourseTabController()->Widget());
        tabs->LocalTabButton()->click();
        QWidget* local = container.CourseTabController()->GetWidget(1);
        // The click alone proves nothing, so the run goes on only once the container's current
        // page is the local one.
        if (!WaitFor([&] { return tabs->PageContainer()->CurrentWidget() == local; })) return 6;
        failures += picture_tool::SaveFrame(*dialog, folder + "course_pages-local.png") ? 0 : 1;

        container.ShowApplyCourse();
        OLCRApplyCourseWidgetController* apply = container.ApplyCourseController();
        // Two rows, one for each of the teacher's own classes. The click below needs them, as row
        // 0 has no valid index while the model is empty.
        if (!WaitFor([&] { return apply->Page()->ClassModel()->rowCount() == 2; })) return 7;
        apply->Page()->ClassModel()->ClickClass(apply->Page()->ClassModel()->index(0, 0));
        apply->Page()->CourseNumberInput()->lineEdit()->setText(QStringLiteral("880412"));
        // Enabled by hand, so that the click further down works whatever the page makes of the
        // number typed in; click() does nothing on a disabled button.
        apply->Page()->ApplyButton()->setEnabled(true);
        // The condition is never true, so this waits its full time, a plain pause before the
        // picture. Its result says nothing and is dropped.
        WaitFor([] { return false; });
        failures += picture_tool::SaveFrame(*dialog, folder + "course_pages-apply.png") ? 0 : 1;

        apply->Page()->ApplyButton()->click();
        // The pointer is tested first, since the box may not exist yet when the wait begins.
        if (!WaitFor([&] { return apply->ConfirmWidget() && apply->ConfirmWidget()->isVisible(); })) return 8;
        apply->ConfirmWidget()->move(260, 120);
        WaitFor([] { return false; });
        failures += picture_tool::SaveFrame(*apply->ConfirmWidget(), folder + "course_pages-confirm.png") ? 0 : 1;
    }
    // Comes after the block, whose end has destroyed the container controller, so the reset
    // doesn't run under a live one.
    OVManager::ShareInstance()->ResetToLogin();
    // Zero only when all four pictures were saved.
    return failures;
}
