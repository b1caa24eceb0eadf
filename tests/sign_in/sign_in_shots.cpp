// Pictures of the sign-in window of a lesson and of an online lesson, the in-class panel of an
// online lesson and the end-of-class box. Run under Xvfb:
//   sign_in_shots [--address ip] [--out docs]
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "BoxClassroom.h"
#include "BoxSignIn.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HavingClassInfoWidget.h"
#include "HavingClassWidgetController.h"
#include "HomeWidgetController.h"
#include "LiveDisplayLogin.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRHavingClassWidget.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SchoolDay.h"
#include "SignInFixture.h"
#include "SignInItemModel.h"
#include "SignInWidgetController.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::Pump;
using picture_tool::WaitFor;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// The students of the member classrooms, whose own lists the picture does not open.
const QStringList kOtherNames{"Noah",  "Zara", "Ethan", "Lina",  "Kwame", "Maya",
                              "Oscar", "Ines", "Arjun", "Freya", "Luca",  "Chloe"};

QJsonObject StudentJson(const QString& classId, int i, const QString& name, const QString& roll,
                        bool signedIn) {
    QJsonObject s = BoxSignIn::MakeStudent(QStringLiteral("%1-%2").arg(classId).arg(i), classId, roll,
                                           signedIn ? 1700000000000LL + i : 0);
    s.insert(QStringLiteral("StudentName"), name);
    return s;
}

// The teacher's class, signed in as today's lesson has it, each with the roll number on the badge.
QJsonArray MyClass(const QString& classId) {
    QJsonArray out;
    for (int i = 0; i < school_day::kStudents.size(); ++i)
        out.append(StudentJson(classId, i, school_day::kStudents.at(i), school_day::RollNumber(i),
                               school_day::SignedIn(i)));
    return out;
}

// A member classroom's class: count students, signedIn of them signed in.
QJsonArray MemberClass(const QString& classId, int count, int signedIn) {
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(StudentJson(classId, i, kOtherNames.value(i % kOtherNames.size()),
                               QStringLiteral("2025%1").arg(i + 1, 3, 10, QLatin1Char('0')), i < signedIn));
    return out;
}

// The online lesson's room: the teacher's classroom with her class, and the member classrooms of
// other schools, each with its teacher and one class (the second one offline).
QJsonObject ShotRoom() {
    QJsonObject room = signin::RoomJson({QStringLiteral("class-a")}, school_day::kMemberCount);
    auto named = [&](QJsonObject member, int number) {
        const bool mine = number == 0;
        const school_day::Member* place = mine ? nullptr : &school_day::kMembers[number - 1];
        const QString school = mine ? school_day::kSchool : QString::fromLatin1(place->school);
        member.insert("School",
                      QJsonObject{{"SchoolId", QStringLiteral("school-%1").arg(number)}, {"SchoolName", school}});
        member.insert("UserName", mine ? school_day::kTeacher : QString::fromLatin1(place->teacher));
        QJsonArray classes = member.value("ClassList").toArray();
        for (int i = 0; i < classes.size(); ++i) {
            QJsonObject c = classes.at(i).toObject();
            c.insert("ClassName", mine ? school_day::kClassName : QString::fromLatin1(place->className));
            c.insert("GradeName", school_day::kGrade);
            classes.replace(i, c);
        }
        member.insert("ClassList", classes);
        if (!mine) member.insert("Status", place->online ? 1 : 2);
        return member;
    };
    QJsonArray all = room.value("MemberList").toArray();
    for (int i = 0; i < all.size(); ++i) all.replace(i, named(all.at(i).toObject(), i));
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    for (int i = 0; i < slaves.size(); ++i) slaves.replace(i, named(slaves.at(i).toObject(), i + 1));
    room.insert("MemberList", all);
    room.insert("SlaveClasses", slaves);
    return room;
}

// Today's lesson as the box's header has it, kind 1 (led here) in the given mode.
QJsonObject LessonHeader(int mode) {
    QJsonObject header = signin::HeaderJson(1, mode);
    header.insert("TeacherName", school_day::kTeacher);
    header.insert("SubjectName", school_day::kSubject);
    header.insert("InteractiveLessonNo", QString::number(school_day::kLessonNumber));
    header.insert("LessonTime", double(school_day::LessonElapsedMs()));
    return header;
}

bool Shot(QWidget* window, const QString& file) { return picture_tool::SaveFrame(*window, file); }
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/sign_in_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';

    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    int failures = 0;
    manager->ShowHomeWidget();
    QWidget* window = manager->HomeController()->Widget();
    window->setGeometry(40, 40, 1280, 760);
    Pump(300);
    HDKTClassroomManager* classroom = manager->ClassroomManager();
    classroom->SetParentWidget(window);
    BoxClassroom* lesson = BoxClassroom::Of(&box);
    BoxSignIn* signIn = BoxSignIn::Of(&box);

    // A lesson of this classroom alone: the manager opens the sign-in when the box enters it.
    lesson->SetLessonHeader(LessonHeader(0));
    signIn->SetStudents(MyClass(QStringLiteral("class-a")));
    classroom->RenewSubscriptions();
    AppManager::DefaultManager()->StartStatusSync();
    if (!WaitFor([&] { return box.SubscriberCount(QStringLiteral("HDKTClassroomStatusNotify")) > 0; })) return 10;
    lesson->SetHDKTStatus(3);
    if (!WaitFor([&] {
            return classroom->SignInController() && classroom->SignInController()->Widget()->isVisible() &&
                   classroom->SignInController()->SignInModel()->rowCount() == school_day::kStudents.size();
        }))
        return 4;
    {
        QWidget* screen = classroom->SignInController()->Widget();
        screen->setGeometry(120, 80, 864, 630);
        Pump(300);
        failures += Shot(screen, folder + "sign_in-window.png") ? 0 : 1;
        classroom->SignInController()->Hide();
    }

    // The same lesson online, led here: my classroom with the class and three member classrooms.
    const QJsonObject header = LessonHeader(2);
    lesson->SetLessonHeader(header);
    lesson->SetRoom(ShotRoom());
    QJsonArray all = MyClass(QStringLiteral("class-a"));
    for (int m = 0; m < school_day::kMemberCount; ++m) {
        const school_day::Member& member = school_day::kMembers[m];
        const QString classId = QStringLiteral("member-%1-c").arg(m + 1);
        for (const QJsonValue& v : MemberClass(classId, member.students, member.signedIn)) all.append(v);
    }
    signIn->SetStudents(all);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
    classroom->LoadCourseInClass();
    Pump(500);
    {
        SignInWidgetController online(nullptr, nullptr);
        online.Show();
        const int rows = school_day::kStudents.size();
        if (!WaitFor([&] { return online.SignInModel()->rowCount() == rows; })) return 5;
        online.Widget()->setGeometry(120, 80, 864, 630);
        Pump(300);
        failures += Shot(online.Widget(), folder + "sign_in-online.png") ? 0 : 1;
    }

    // The in-class panel of that lesson, and its end-of-class box.
    lesson->SetHDKTStatus(4);
    Pump(500);
    Data()->UpdateHDKTLessonHeaderData(record);
    classroom->HavingClassroom();
    HavingClassWidgetController* panel = classroom->InClassPanel();
    if (!panel) return 6;
    auto* panelWindow = static_cast<OLCRHavingClassWidget*>(panel->Widget());
    if (!WaitFor([&] { return !panelWindow->LessonTime()->TitleLabel()->text().isEmpty(); })) return 7;
    panelWindow->move(200, 200);
    Pump(300);
    failures += Shot(panelWindow, folder + "sign_in-panel.png") ? 0 : 1;
    panelWindow->FinishButton()->click();
    if (!WaitFor([&] { return panel->FinishController() && panel->FinishController()->Widget()->isVisible(); })) return 8;
    failures += Shot(panel->FinishController()->Widget(), folder + "sign_in-end-of-class.png") ? 0 : 1;

    classroom->CloseAllWindows();
    manager->ResetToLogin();
    Pump(200);
    return failures == 0 ? 0 : 9;
}
