// Pictures of the school platform's login with its saved accounts, the room choice with a path, the
// lessons of a room and the running lesson. Run under Xvfb:
//   school_platform_shots [--address ip] [--out docs]
#include <QApplication>
#include <QListView>
#include <QTreeView>

#include "AppManager.h"
#include "BoxSchoolPlatform.h"
#include "BoxSimulator.h"
#include "KLClassroomManager.h"
#include "KLLessonSelectWidget.h"
#include "KLLoginWidget.h"
#include "KLRoomSelectWidget.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SQLManager.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::Pump;
using picture_tool::WaitFor;

bool Shot(QWidget* window, const QString& file) { return picture_tool::SaveFrame(*window, file); }

KLLoginAccount Account(const QString& name) {
    KLLoginAccount a;
    a.SetName(name);
    return a;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/school_platform_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';
    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager* manager = OVManager::ShareInstance();
    manager->CanRun();  // opens the local database, where the saved accounts live
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    BoxSchoolPlatform* platform = BoxSchoolPlatform::Of(&box);
    KLClassroomManager* kl = manager->KLManager();
    int failures = 0;

    for (const KLLoginAccount& a : manager->GetSQLManager()->GetKLLoginAccounts()) manager->GetSQLManager()->DelKLLoginAccount(a);
    // Saved oldest first; the list shows the latest first, as the cloud login's list does.
    for (const QString name : {"ana.duarte", "jo.okafor", "maria.keller"})
        manager->GetSQLManager()->SaveKLLoginAccount(Account(name));
    {
        kl->ShowLoginWidget(false);
        KLLoginWidget* login = kl->LoginWidget();
        Pump(200);
        login->activateWindow();
        login->AccountInput()->lineEdit()->setFocus();
        Pump(200);
        emit login->AccountInput()->lineEdit()->focusIn();  // the focus may not reach a window under Xvfb
        Pump(200);
        failures += Shot(login, folder + "school_platform-login.png") ? 0 : 1;
        login->reject();
        Pump(100);
    }
    {
        kl->LoadDepartments();
        if (!WaitFor([&] { return kl->RoomWidget() && kl->RoomWidget()->RoomList()->model()->rowCount() > 0; })) return 4;
        KLRoomSelectWidget* rooms = kl->RoomWidget();
        rooms->DeptTree()->expandAll();
        Pump(200);
        // The room is on the main building's first floor: the path names the building and the floor.
        QAbstractItemModel* depts = rooms->DeptTree()->model();
        const QModelIndex floor = depts->index(1, 0, depts->index(0, 0, depts->index(0, 0)));
        rooms->DeptTree()->setCurrentIndex(floor);
        emit rooms->DeptTree()->clicked(floor);
        QListView* list = rooms->RoomList();
        if (!WaitFor([&] {
                return list->model()->index(0, 0).data(259).toString() == QLatin1String("main-1-1");
            }))
            return 7;
        emit list->clicked(list->model()->index(0, 0));
        list->setCurrentIndex(list->model()->index(0, 0));
        Pump(200);
        failures += Shot(rooms, folder + "school_platform-rooms.png") ? 0 : 1;
        rooms->reject();
        Pump(100);
    }
    {
        platform->SetBoundRoom(QStringLiteral("main-1-1"));
        kl->LoadLessonList();
        if (!WaitFor([&] { return kl->LessonWidget() != nullptr; })) return 5;
        Pump(300);
        failures += Shot(kl->LessonWidget(), folder + "school_platform-lessons.png") ? 0 : 1;
        kl->LessonWidget()->reject();
        Pump(100);
    }
    {
        box.SetHandler(QStringLiteral("KLLessonDetailGet"), [](const QJsonObject&) {
            const int start = int(school_day::LessonStartMs() / 1000);
            // The running lesson of the room's timetable, named as in its lesson list.
            const QJsonObject lesson = BoxSchoolPlatform::Lesson(
                "l", QString::fromLatin1(school_day::kPeriods[0].subject), start,
                start + school_day::kLessonMinutes * 60, true, QString::fromLatin1(school_day::kPeriods[0].teacher));
            return BoxSimulator::Reply{0, QString(), QJsonObject{{"LessonInfo", lesson}}};
        });
        kl->LoadLessonDetail();
        if (!WaitFor([&] { return kl->DetailWidget() != nullptr; })) return 6;
        Pump(300);
        failures += Shot(kl->DetailWidget(), folder + "school_platform-lesson-detail.png") ? 0 : 1;
    }
    return failures;
}
