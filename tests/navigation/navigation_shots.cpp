// Pictures of the small windows for docs/: the sender screen, the recording indicator over the
// main window, the screenshot preview over the live picture and the welcome theme dialog. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/navigation_shots --out docs
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QScreen>

#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "ClippedText.h"
#include "CastWidget.h"
#include "CastWidgetController.h"
#include "DataCenter.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRLocalization.h"
#include "LocalSettings.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "RecordWidgetController.h"
#include "SchoolDay.h"
#include "ScreenshotWidgetController.h"
#include "SenderWidget.h"
#include "WelcomeThemeWidgetController.h"
#include "YUVRenderWidget.h"

namespace {
// Ours: enough frames of the live picture for it to have settled.
constexpr int kFrames = 30;
constexpr int kInClass = 2;        // the box's lesson status while a class runs
constexpr int kClassButton = 0;    // the bottom menu's class button
constexpr int kInClassText = 926;  // its text while a class runs
using picture_tool::Pump;
using picture_tool::WaitFor;

// A group of classroom devices on the box, which the screenshot is offered to.
QJsonObject GroupOnBox() { return {{"Id", 40}, {"Type", 8}, {"Name", QStringLiteral("Reading group")}}; }

bool Shot(QWidget* window, const QString& file) {
    return picture_tool::SaveFrame(*window, file);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/navigation_shots_settings.json"));
    // Logged in to a box, as the main window always is: its requests are answered.
    picture_tool::Session session;
    if (const int code = session.Start(app)) return code;
    const QString folder = session.folder + '/';
    OVManager* manager = OVManager::ShareInstance();
    DataCenter* data = manager->GetDataCenter();
    int failures = 0;

    {
        // The box's name comes with a cast-only login's answer; this session logged in by address.
        Device device = data->GetDevice();
        device.SetFriendName(session.box->GetOptions().name);
        data->UpdateDevice(device);
        CastWidgetController cast;
        cast.ShowSender();
        cast.Widget()->move(40, 40);
        cast.Window()->Sender()->UpdateState(true, true);
        // The sign runs while casting; the picture waits for its last frame, every arc lit.
        auto* icon = cast.Window()->Sender()->findChild<QLabel*>(QStringLiteral("SenderIcon"));
        QMovie* movie = icon ? icon->movie() : nullptr;
        if (!movie || movie->frameCount() < 1) return 4;
        if (!WaitFor([movie] { return movie->currentFrameNumber() == movie->frameCount() - 1; })) return 4;
        failures += Shot(cast.Widget(), folder + "navigation-sender-screen.png") ? 0 : 1;
    }
    {
        // The main window with the box's screen live. Its bottom bar offers what the box's feature
        // answer allows; the recording runs since the lesson began.
        BoxLiveStream stream(session.box.get(), 1280, 720, 30);
        stream.Start();
        manager->StartStatusSync();
        if (!WaitFor([data] { return data->GetFeatureSupport().GetAnnotation(); })) return 5;
        // The box's clock stands in today's lesson: the box is in class.
        BoxClassroom::Of(session.box.get())->SetHDKTStatus(kInClass);
        manager->ShowHomeWidget();
        QWidget* home = manager->HomeController()->Widget();
        QPushButton* classButton = manager->HomeController()->GetHomeWidget()->BottomMenu()->MenuButton(kClassButton);
        if (!WaitFor([classButton] { return classButton->text() == kr::Text(kInClassText); })) return 5;
        manager->HomeController()->SwitchScreenMode(1, 0);
        YUVRenderWidget* render = manager->HomeController()->PlayerController()->GetPlayerWidget()->GetRenderWidget();
        if (!WaitFor([render] { return render->FramesShown() >= kFrames; })) return 6;
        // The live picture's slide is the teacher laptop's cast, listed in the panel beside it.
        if (!picture_tool::ShowLaptopCast(session.box.get(), *manager->HomeController())) return 6;
        RecordStatus status;
        status.SetRecording(true);
        status.SetElapsedTime(int(school_day::LessonElapsedMs() / 1000) - 20);
        data->UpdateRecordStatus(status);
        RecordWidgetController record;
        record.SetParentWindow(home);
        record.ShowCentered();
        Pump(300);
        failures += Shot(home, folder + "navigation-record-indicator.png") ? 0 : 1;
        data->UpdateRecordStatus(RecordStatus());
        manager->HomeController()->HideHome();
        stream.Stop();
    }
    {
        // The main window with the box's screen live; the box answers the screenshot with its picture,
        // and the preview offers it to the box's group.
        BoxLiveStream stream(session.box.get(), 1280, 720, 30);
        stream.Start();
        session.box->SetState(QStringLiteral("surfaces"),
                              QJsonObject{{"Data", QJsonObject{{"GroupList", QJsonArray{GroupOnBox()}}}}}, false);
        SurfaceItem group;
        group.SetId(GroupOnBox().value("Id").toInt());
        group.SetType(GroupOnBox().value("Type").toInt());
        SurfaceItemData sources;
        sources.SetGroupList({group});
        data->UpdateSurfaceItemData(sources);
        // A box that can send files to its groups, as the login's feature answer says.
        FeatureSupport features = data->GetFeatureSupport();
        features.SetExtraLayouts(true);
        data->UpdateFeatureSupport(features);
        manager->GetSettings()->SetScreenshotDirectory(QStringLiteral("/tmp/navigation_shots"));
        manager->ShowHomeWidget();
        HomeWidgetController* home = manager->HomeController();
        home->Widget()->setGeometry(40, 40, 1100, 680);
        home->SwitchScreenMode(1, 0);
        YUVRenderWidget* render = home->PlayerController()->GetPlayerWidget()->GetRenderWidget();
        if (!WaitFor([render] { return render->FramesShown() >= kFrames; })) return 6;
        if (!picture_tool::ShowLaptopCast(session.box.get(), *home)) return 6;
        home->OnCallCapture(false);
        if (!WaitFor([home] { return home->Screenshot() && home->Screenshot()->Widget()->isVisible(); })) return 7;
        failures += Shot(home->Widget(), folder + "navigation-screenshot-preview.png") ? 0 : 1;
        home->HideHome();
        stream.Stop();
    }
    {
        WelcomeThemeWidgetController welcome;
        WelcomeThemeStatus status;
        status.SetState(1);
        status.SetMusic(true);
        status.SetMusicPlaying(1);
        data->UpdateWelcomeThemeStatus(status);
        welcome.Widget()->move(40, 40);
        failures += Shot(welcome.Widget(), folder + "navigation-welcome-theme.png") ? 0 : 1;
        data->UpdateWelcomeThemeStatus(WelcomeThemeStatus());
    }
    return failures;
}
