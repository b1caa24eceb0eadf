// Pictures of the remote display editor: the box's remote display with two classrooms added beside
// it (three on the grid) next to one page of tiles, and the empty grid. Run under Xvfb:
//   remote_edit_shots [--address ip] [--out docs]
#include <QApplication>
#include <QTemporaryDir>

#include "BoxClassroom.h"
#include "BoxOnlineRoom.h"
#include "BoxSimulator.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "LiveDisplayLogin.h"
#include "MemberBaseModel.h"
#include "MemberOperateCell.h"
#include "MemberOperateWidget.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "RemoteEditWidget.h"
#include "RemoteEditWidgetController.h"
#include "SchoolDay.h"

namespace {
using picture_tool::Pump;
using picture_tool::WaitFor;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Today's online lesson: the box's classroom and the member classrooms, the second one offline
// and the third one showing its students' camera.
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
        if (i == 2) m.insert("VideoSource", 2);
        slaves.replace(i, m);
    }
    out.insert("SlaveClasses", slaves);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/remote_edit_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';
    picture_tool::Session session;
    if (const int code = session.StartWithFiles(line)) return code;
    OVManager* manager = OVManager::ShareInstance();
    AppManager::DefaultManager()->StartStatusSync();
    int failures = 0;

    // The classroom manager exists before the lesson does, as in a real run.
    manager->ClassroomManager();
    BoxClassroom* lesson = BoxClassroom::Of(session.box.get());
    BoxOnlineRoom* room = BoxOnlineRoom::Of(session.box.get());
    const QJsonObject header{{"Type", 1}, {"LessonMode", 2}, {"TeacherAccountType", 1}, {"LessonId", "lesson-1"},
                             {"ClassTeacherId", school_day::kTeacherId}};
    lesson->SetLessonHeader(header);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
    room->SetRoom(Room(room));

    for (const bool placed : {true, false}) {
        // The remote display the member list's picture frames.
        const QJsonArray display = placed ? BoxOnlineRoom::TodayRemoteDisplay() : QJsonArray();
        room->SetRemoteDisplay(display);
        RemoteEditWidgetController editor;
        RemoteEditWidget* window = editor.GetWidget();
        window->resize(1180, 700);
        editor.ShowEditor();
        window->move(40, 40);
        MemberOperateWidget* grid = window->GetMemberOperateWidget();
        MemberBaseModel* model = editor.Model();
        // The first thumbnail round, at once rather than after its interval.
        const int rows = 1 + school_day::kMemberCount;
        if (!WaitFor([&] { return model->rowCount() == rows && grid->GetMembers().size() == display.size(); }))
            return 4;
        if (placed) {
            // The teacher adds the box's own classroom and the offline one; not saved yet.
            for (const int row : {0, 2}) editor.OnMemberClicked(MemberBaseModel::Member(model->index(row, 0)), false);
            if (!WaitFor([&] { return grid->GetMembers().size() == display.size() + 2; })) return 6;
        }
        editor.OnThumbnailTimeout();
        if (!WaitFor([&] {
                for (MemberOperateCell* cell : grid->Cells()) {
                    if (cell->Member().GetStatus() != 2 && cell->Thumbnail().isNull()) return false;
                }
                return !model->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull();
            }))
            return 5;
        Pump(300);
        failures += picture_tool::SaveFrame(*window, folder + (placed ? "remote_edit-grid.png" : "remote_edit-empty.png"))
                        ? 0
                        : 1;
    }
    manager->ResetToLogin();
    Pump(200);
    return failures == 0 ? 0 : 9;
}
