// Pictures of the in-class room of an online lesson (a master and three member classrooms) and of
// the remote member list beside the live picture. Run under Xvfb:
//   online_room_shots [--address ip] [--out docs]
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>

#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxOnlineRoom.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "LiveDisplayLogin.h"
#include "MemberBaseModel.h"
#include "OLCRInClassItemModel.h"
#include "OLCRInClassWidget.h"
#include "OLCRInClassWidgetController.h"
#include "OVManager.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "PictureTool.h"
#include "RemoteMemberListWidget.h"
#include "SchoolDay.h"
#include "YUVRenderWidget.h"

namespace {
using picture_tool::kWaitMs;
using picture_tool::Pump;
using picture_tool::WaitFor;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

void SetHeader(BoxClassroom* lesson, int kind) {
    const QJsonObject header{{"Type", kind}, {"LessonMode", 2}, {"TeacherAccountType", 1}, {"LessonId", "lesson-1"},
                             {"ClassTeacherId", school_day::kTeacherId}};
    lesson->SetLessonHeader(header);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
}

// Today's online lesson: the box's classroom and the member classrooms, the second one offline,
// the first one speaking and the third one showing its students' camera.
QJsonObject Room(BoxOnlineRoom* room) {
    QJsonObject out = room->MakeRoom(school_day::kMemberCount, school_day::kTeacherId);
    QJsonObject master = out.value("MasterClass").toObject();
    master.insert("ShowName", school_day::kSchool);
    out.insert("MasterClass", master);
    QJsonArray slaves = out.value("SlaveClasses").toArray();
    for (int i = 0; i < slaves.size(); ++i) {
        const school_day::Member& place = school_day::kMembers[i];
        QJsonObject m = slaves.at(i).toObject();
        m.insert("ShowName", QString::fromLatin1(place.school));
        if (!place.online) m.insert("Status", 2);
        if (i == 0) m.insert("MicStatus", 1);
        if (i == 2) m.insert("VideoSource", 2);
        slaves.replace(i, m);
    }
    out.insert("SlaveClasses", slaves);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/online_room_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';
    picture_tool::Session session;
    if (const int code = session.StartWithFiles(line)) return code;
    OVManager* manager = OVManager::ShareInstance();
    AppManager::DefaultManager()->StartStatusSync();
    manager->ShowHomeWidget();
    QWidget* window = manager->HomeController()->Widget();
    window->setGeometry(40, 40, 1280, 760);
    Pump(300);
    int failures = 0;
    BoxLiveStream stream(session.box.get(), 1280, 720, 30);
    stream.Start();
    BoxClassroom* lesson = BoxClassroom::Of(session.box.get());
    BoxOnlineRoom* room = BoxOnlineRoom::Of(session.box.get());
    HDKTClassroomManager* classroom = manager->ClassroomManager();

    // The in-class room of a lesson led here.
    SetHeader(lesson, 1);
    room->SetRoom(Room(room));
    classroom->LoadCourseInClass();
    Pump(500);
    {
        OLCRInClassWidgetController inClass(window, nullptr);
        inClass.Show();
        OLCRInClassWidget* dialog = inClass.Room();
        if (!WaitFor([&] { return dialog->Model()->rowCount() == 4; })) return 4;
        dialog->move(360, 100);
        Pump(300);
        failures += picture_tool::SaveFrame(*dialog, folder + "online_room-in-class.png") ? 0 : 1;
    }

    // The member list beside the live picture, the third member classroom on the remote display (as
    // the remote editor's picture opens with it).
    room->SetRemoteDisplay(BoxOnlineRoom::TodayRemoteDisplay());
    manager->HomeController()->ShowMemberList();
    auto* page = qobject_cast<RemoteMemberListWidget*>(manager->HomeController()->GetHomeWidget()->RightPanel()->CurrentWidget());
    if (!page) return 5;
    room->SetRemoteSurface(false);
    Pump(300);
    room->SetRemoteSurface(true);
    QAbstractItemModel* model = page->ListView()->model();
    // The thumbnails come with the list's first round.
    if (!WaitFor([&] {
            return model->rowCount() == 1 + school_day::kMemberCount &&
                   !model->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull() &&
                   model->index(3, 0).data(MemberBaseModel::SelectedRole).toBool();
        }))
        return 6;
    // The lesson runs: the bottom bar says so and the live picture is on.
    lesson->SetOLCRStatus(BoxClassroom::kOnlineClassRunning);
    QPushButton* classButton = manager->HomeController()->GetHomeWidget()->BottomMenu()->MenuButton(0);
    YUVRenderWidget* render = manager->HomeController()->PlayerController()->GetPlayerWidget()->GetRenderWidget();
    if (!WaitFor([&] { return classButton->text() != kr::Text(872) && render->FramesShown() >= 30; })) return 7;
    Pump(300);
    failures += picture_tool::SaveFrame(*window, folder + "online_room-member-list.png") ? 0 : 1;

    manager->ResetToLogin();
    Pump(200);
    return failures == 0 ? 0 : 9;
}
