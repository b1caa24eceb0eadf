// Pictures of the statistics of an online lesson (segments and cards), of a rush answer's detail
// and of the course creation page with its inputs and with its failure page. Run under Xvfb:
//   lesson_statistics_shots [--address ip] [--out docs]
#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>

#include "BoxClassroom.h"
#include "BoxLessonStatistics.h"
#include "CourseContainerWidget.h"
#include "CourseContainerWidgetController.h"
#include "CourseCreateContainerWidget.h"
#include "CourseCreateFailedWidget.h"
#include "CourseCreateWidgetController.h"
#include "CourseDetailItemModel.h"
#include "CourseDetailWidget.h"
#include "CourseDetailWidgetConroller.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "QuestionDetailWidget.h"
#include "QuestionDetailWidgetController.h"

namespace {
using picture_tool::WaitFor;
const QString kTeacher = QStringLiteral("t-maria");

QJsonObject Class(const QString& id, const QString& name) {
    return QJsonObject{{"ClassId", id}, {"ClassName", name}, {"GradeName", "Year 8 "}};
}

QJsonObject Member(const QString& uuid, int identity, const QString& teacher, const QJsonArray& classes) {
    return QJsonObject{{"EduUuid", uuid}, {"LessonIdentityType", identity}, {"TeacherAccountId", teacher},
                       {"ClassList", classes}};
}

ClassModelSyncData ClassModel(const QString& classId, const QString& name, const QString& courseId,
                              const QString& course) {
    EduCloudClassInfo info;
    info.SetClassId(classId);
    info.SetGradeName(QStringLiteral("Year 8 "));
    info.SetClassName(name);
    ClassModelSyncData model;
    model.SetClassId(classId);
    model.SetCourseId(courseId);
    model.SetCourseName(course);
    model.SetEduClassInfo(info);
    return model;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/lesson_statistics_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Save the pictures in this folder."),
                                         QStringLiteral("folder"));
    const QString folder = line.Out().isEmpty() ? QString() : line.Out() + '/';
    picture_tool::Session session;
    if (const int code = session.StartWithFiles(line)) return code;
    OVManager* manager = OVManager::ShareInstance();
    BoxClassroom* classroom = BoxClassroom::Of(session.box.get());
    BoxLessonStatistics* stats = BoxLessonStatistics::Of(session.box.get());
    if (!classroom || !stats) return 4;
    stats->SetDrawnPictures(true);

    // The classroom manager is made before the lesson turns online (made inside one, it would be
    // asked for again while it is being made).
    manager->ClassroomManager();
    HDKTLessonHeaderData header;
    header.SetType(1);
    header.SetLessonMode(2);
    header.SetClassTeacherId(kTeacher);
    manager->GetDataCenter()->UpdateHDKTLessonHeaderData(header);
    const QJsonArray members{Member("master", 1, kTeacher, QJsonArray{Class("class-a", "Class B")}),
                             Member("member-1", 2, "t-jo", QJsonArray{Class("class-c", "Class C")}),
                             Member("member-2", 2, "t-li", QJsonArray{Class("class-d", "Class D")})};
    classroom->SetRoom(QJsonObject{{"MemberList", members}, {"SlaveClasses", QJsonArray{members.at(1), members.at(2)}}});
    manager->LoadCourseInClass();
    if (!WaitFor([&] { return manager->GetOLCRRoom().GetMemberList().size() == 3; })) return 5;

    int failures = 0;
    {
        CourseDetailWidgetConroller detail(nullptr, nullptr);
        detail.Show();
        CourseDetailWidget* window = detail.Window();
        window->resize(900, 720);
        window->move(40, 40);
        auto ready = [&] {
            if (detail.Model()->rowCount() != 10) return false;
            for (int row = 1; row < 10; ++row) {
                const QModelIndex index = detail.Model()->index(row, 0);
                const auto question = index.data(CourseDetailItemModel::DataRole).value<HDKTLessonQuestionData>();
                if (!question.GetStemContentThumb().isEmpty() && index.data(Qt::DecorationRole).value<QPixmap>().isNull())
                    return false;
            }
            return true;
        };
        if (!WaitFor(ready)) return 6;
        failures += picture_tool::SaveFrame(*window, folder + "lesson_statistics-statistics.png") ? 0 : 1;
    }
    {
        QJsonObject rush = stats->Questions(QString()).at(3).toObject();
        rush.insert("ClassId", "class-a");
        rush.insert("StudentName", "Hannah Berg");
        HDKTLessonQuestionData question;
        question.SetPropertyWithJsonObject(rush);
        QuestionDetailWidgetController detail(nullptr, nullptr);
        detail.SetQuestionData(question);
        detail.Show();
        detail.Window()->move(40, 40);
        if (!WaitFor([&] { return !detail.Window()->StemPicture().isNull(); })) return 7;
        failures += picture_tool::SaveFrame(*detail.Window(), folder + "lesson_statistics-rush-detail.png") ? 0 : 1;
    }
    {
        manager->SetClassModelSyncData({ClassModel("c-1", "Class B", "s-physics", "Physics"),
                                        ClassModel("c-2", "Class A", "s-physics", "Physics"),
                                        ClassModel("c-1", "Class B", "s-chemistry", "Chemistry")});
        CourseContainerWidgetController container(nullptr, nullptr);
        container.Show();
        container.ShowCreateCourse();
        CourseContainerWidget* dialog = container.Dialog();
        dialog->move(40, 40);
        CourseCreateWidgetController* create = container.CreateIfAny();
        if (!create || !WaitFor([&] { return create->Page()->isVisible(); })) return 8;
        failures += picture_tool::SaveFrame(*dialog, folder + "lesson_statistics-create.png") ? 0 : 1;
        stats->SetCreateResult(1003106);  // the box's code for a course it cannot create now
        create->Page()->CreateButton()->click();
        if (!WaitFor([&] { return create->Page()->Container()->CurrentWidget() == create->Page()->FailedWidget(); }))
            return 9;
        failures += picture_tool::SaveFrame(*dialog, folder + "lesson_statistics-create-failed.png") ? 0 : 1;
    }
    manager->ResetToLogin();
    return failures;
}
