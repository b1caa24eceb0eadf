// Pictures of the activity menu over the main window, the vote options, the notice that no lesson
// is running and the remaining-time box of an online lesson. Run under Xvfb:
//   classroom_shots [--address ip] [--out docs]
#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScreen>

#include "KRQssReader.h"
#include "ActivityDisableWidget.h"
#include "ActivitySelectWidget.h"
#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "HDKTClassroomManager.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "SchoolDay.h"
#include "VoteOptionWidget.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kActivityButton = 7;
constexpr int kClassButton = 0;
constexpr int kInClassText = 926;
constexpr int kFrames = 30;  // enough for the live picture to have settled
using picture_tool::kWaitMs;
using picture_tool::Pump;
using picture_tool::WaitFor;

bool Shot(QWidget* window, const QString& file) {
    return picture_tool::SaveFrame(*window, file);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/classroom_shots_settings.json"));
    const picture_tool::CommandLine line(app, QStringLiteral("Folder for the pictures."), QStringLiteral("folder"),
                                         {}, QStringLiteral("docs"));
    const QString folder = line.Out() + '/';

    const BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    manager->StartStatusSync();
    int failures = 0;

    manager->ShowHomeWidget();
    HomeWidget* home = manager->HomeController()->GetHomeWidget();
    QWidget* window = manager->HomeController()->Widget();
    window->setGeometry(40, 40, 1280, 760);
    // The activities belong to a running lesson: the box in class, the live picture on.
    BoxClassroom::Of(&box)->SetHDKTStatus(2);
    QPushButton* classButton = home->BottomMenu()->MenuButton(kClassButton);
    YUVRenderWidget* render = manager->HomeController()->PlayerController()->GetPlayerWidget()->GetRenderWidget();
    if (!WaitFor([&] { return classButton->text() == kr::Text(kInClassText) && render->FramesShown() >= kFrames; }))
        return 6;
    // The live picture's slide is the teacher laptop's cast, listed in the panel beside it.
    if (!picture_tool::ShowLaptopCast(&box, *manager->HomeController())) return 6;
    Pump(300);
    HDKTClassroomManager* classroom = manager->ClassroomManager();
    classroom->SetParentWidget(window);
    {
        QAbstractButton* button = home->BottomMenu()->ButtonGroup()->button(kActivityButton);
        button->setChecked(true);
        const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
        QWidget* player = home->PlayerArea();
        home->ActivityMenu()->Popup(anchor, QRect(player->mapToGlobal(QPoint(0, 0)), player->size()), 0);
        Pump(300);
        failures += Shot(window, folder + "classroom-activity-menu.png") ? 0 : 1;
        home->ActivityMenu()->Dismiss();
        button->setChecked(false);
    }
    {
        VoteOptionWidget vote(window);
        vote.open();
        vote.SwitchButton()->click();
        failures += Shot(&vote, folder + "classroom-vote-options.png") ? 0 : 1;
    }
    {
        ActivityDisableWidget notice(0, window);
        notice.open();
        failures += Shot(&notice, folder + "classroom-no-lesson-notice.png") ? 0 : 1;
    }
    {
        classroom->RenewSubscriptions();
        if (!WaitFor([&] { return box.SubscriberCount(QStringLiteral("OLCRRemainingTimeNotify")) > 0; })) return 4;
        // Later in today's lesson: the box tells the time left when the lesson nears its end.
        const QTime end = school_day::LessonStart().addSecs(school_day::kLessonMinutes * 60);
        const QTime notice = end.addSecs(-school_day::kEndNoticeMinutes * 60);
        BoxClassroom::Of(&box)->PushRemainingTime(notice.secsTo(end));
        if (!WaitFor([&] { return classroom->NoticeBox() && classroom->NoticeBox()->isVisible(); })) return 5;
        failures += Shot(classroom->NoticeBox(), folder + "classroom-remaining-time.png") ? 0 : 1;
    }
    manager->ResetToLogin();
    return failures;
}
