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
#include "SchoolDay.h"

namespace {
using picture_tool::WaitFor;
const QString& kTeacher = school_day::kTeacherId;

QJsonObject Class(const QString& id, const QString& name) {
    return QJsonObject{{"ClassId", id}, {"ClassName", name}, {"GradeName", school_day::kGrade}};
}

// The answers of a question: right of submitted right, submitted of participants handed in.
QJsonObject Counted(QJsonObject question, int right, int participants, int submitted, const QString& answer) {
    question.insert("CorrectCount", right);
    question.insert("ParticipantCount", participants);
    question.insert("SubmitCount", submitted);
    question.insert("KTRightAnswer", answer);
    return question;
}

// Today's lesson as the statistics tell it: the classrooms' sign-ins as at the sign-in, and every
// question answered by the students who signed in.
void SetLessonFigures(BoxLessonStatistics* stats, const QStringList& classIds) {
    int signedIn = school_day::Present().size();
    int students = school_day::kStudents.size();
    stats->SetSummary(classIds.at(0),
                      BoxLessonStatistics::MakeSummary(school_day::kClassName, signedIn, students, 11, signedIn));
    for (int m = 0; m < school_day::kMemberCount; ++m) {
        const school_day::Member& member = school_day::kMembers[m];
        const QString name = QString::fromLatin1(member.className);
        stats->SetSummary(classIds.at(m + 1),
                          BoxLessonStatistics::MakeSummary(name, member.signedIn, member.students,
                                                           member.signedIn * 3 / 4, member.signedIn));
        signedIn += member.signedIn;
        students += member.students;
    }
    stats->SetSummary(QString(),
                      BoxLessonStatistics::MakeSummary(QString(), signedIn, students, 22, signedIn));
    // Newest first: the short answer still running, then the vote, the write board, the rush
    // answer, the random pick, a number, a true-or-false, a multiple and a single choice.
    QJsonArray questions = stats->Questions(QString());
    const int all = signedIn;
    // The rush answer and the random pick went to students of the class who signed in.
    const int kofi = school_day::kStudents.indexOf(QStringLiteral("Kofi"));
    QJsonObject rush = questions.at(3).toObject();
    rush.insert("ClassId", classIds.first());
    rush.insert("StudentName", school_day::kStudents.at(kofi));
    rush.insert("StudentNumber", school_day::RollNumber(kofi));
    QJsonObject pick = questions.at(4).toObject();
    pick.insert("ClassId", classIds.first());
    const int sami = school_day::kStudents.indexOf(QStringLiteral("Sami"));
    pick.insert("StudentName", school_day::kStudents.at(sami));
    pick.insert("StudentNumber", school_day::RollNumber(sami));
    // The short answer still runs: every student of the class who signed in has answered it (as
    // its own window shows), the member classrooms' students only partly.
    const int here = school_day::Present().size();
    const int shortAnswered = here + (all - here) / 2;
    // The others were handed in by all but a few of those who signed in, whatever the sizes.
    const QList<QJsonObject> counted{Counted(questions.at(0).toObject(), 0, all, shortAnswered, QString()),
                                     Counted(questions.at(1).toObject(), 0, all, all - 3, QString()),
                                     Counted(questions.at(2).toObject(), 0, all, all - 4, QString()),
                                     Counted(rush, 1, all, all - 6, "1"),
                                     Counted(pick, 0, all, 1, "0"),
                                     Counted(questions.at(5).toObject(), 19, all, all - 2, "4"),
                                     Counted(questions.at(6).toObject(), 24, all, all - 1, "1"),
                                     Counted(questions.at(7).toObject(), 15, all, all - 3, "AC"),
                                     Counted(questions.at(8).toObject(), 21, all, all - 1, "A")};
    QJsonArray out;
    for (const QJsonObject& q : counted) out.append(q);
    stats->SetQuestions(QString(), out);
}

QJsonObject Member(const QString& uuid, int identity, const QString& teacher, const QJsonArray& classes) {
    return QJsonObject{{"EduUuid", uuid}, {"LessonIdentityType", identity}, {"TeacherAccountId", teacher},
                       {"ClassList", classes}};
}

ClassModelSyncData ClassModel(const QString& classId, const QString& grade, const QString& name,
                              const QString& courseId, const QString& course) {
    EduCloudClassInfo info;
    info.SetClassId(classId);
    info.SetGradeName(grade);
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
    // Today's online lesson: the teacher's class here and the member classrooms' classes.
    QStringList classIds{QStringLiteral("class-a")};
    QJsonArray members{
        Member("master", 1, kTeacher, QJsonArray{Class(classIds.first(), school_day::kClassName)})};
    QJsonArray slaves;
    for (int m = 0; m < school_day::kMemberCount; ++m) {
        classIds << QStringLiteral("class-m%1").arg(m + 1);
        const QString className = QString::fromLatin1(school_day::kMembers[m].className);
        const QJsonObject member = Member(QStringLiteral("member-%1").arg(m + 1), 2,
                                          QStringLiteral("t-member-%1").arg(m + 1),
                                          QJsonArray{Class(classIds.last(), className)});
        members.append(member);
        slaves.append(member);
    }
    classroom->SetRoom(QJsonObject{{"MemberList", members}, {"SlaveClasses", slaves}});
    SetLessonFigures(stats, classIds);
    manager->LoadCourseInClass();
    if (!WaitFor([&] { return manager->GetOLCRRoom().GetMemberList().size() == members.size(); })) return 5;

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
        const QJsonObject rush = stats->Questions(QString()).at(3).toObject();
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
        // The teacher's classes and courses.
        const QString& grade = school_day::kGrade;
        const QString& mine = school_day::kClassName;
        manager->SetClassModelSyncData(
            {ClassModel("c-1", grade, mine, "s-geography", school_day::kSubject),
             ClassModel("c-2", QStringLiteral("Year 9 "), QStringLiteral("Class A"), "s-geography",
                        school_day::kSubject),
             ClassModel("c-1", grade, mine, "s-earth", QStringLiteral("Earth science"))});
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
