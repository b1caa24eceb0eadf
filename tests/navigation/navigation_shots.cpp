// Pictures of the small windows for docs/: the sender screen, the recording indicator over the
// main window, the screenshot preview and the welcome theme dialog. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/navigation_shots --out docs
#include <QApplication>
#include <QElapsedTimer>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include "ClippedText.h"
#include "KRTheme.h"
#include "CastWidget.h"
#include "CastWidgetController.h"
#include "DataCenter.h"
#include "HomeWidgetController.h"
#include "LocalSettings.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "RecordWidgetController.h"
#include "ScreenshotWidgetController.h"
#include "SenderWidget.h"
#include "WelcomeThemeWidgetController.h"

namespace {
using picture_tool::Pump;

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
        CastWidgetController cast;
        cast.ShowSender();
        cast.Widget()->move(40, 40);
        cast.Window()->Sender()->UpdateState(true, true);
        failures += Shot(cast.Widget(), folder + "navigation-sender-screen.png") ? 0 : 1;
    }
    {
        // The main window of a box that streams nothing: its live picture stays dark.
        manager->ShowHomeWidget();
        QWidget* home = manager->HomeController()->Widget();
        home->setGeometry(40, 40, 1280, 760);
        RecordStatus status;
        status.SetRecording(true);
        status.SetElapsedTime(3725);
        data->UpdateRecordStatus(status);
        RecordWidgetController record;
        record.SetParentWindow(home);
        record.ShowCentered();
        Pump(300);
        failures += Shot(home, folder + "navigation-record-indicator.png") ? 0 : 1;
        data->UpdateRecordStatus(RecordStatus());
        manager->HomeController()->HideHome();
    }
    {
        QLabel live(QStringLiteral("Live picture"));
        live.setAlignment(Qt::AlignCenter);
        live.setObjectName(QStringLiteral("live"));
        // Scoped to the stand-in picture: the preview on top of it keeps the theme's font.
        live.setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel#live{background:@black; color:@line; font-size:28px;}")));
        live.setGeometry(40, 40, 960, 540);
        live.show();
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(KRTheme::Color("accent"));
        manager->GetSettings()->SetScreenshotDirectory(QStringLiteral("/tmp/navigation_shots"));
        ScreenshotWidgetController shot(0, &live);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        shot.SaveBase64Image(QString::fromLatin1(png.toBase64()));
        shot.ShowPreview();
        failures += Shot(&live, folder + "navigation-screenshot-preview.png") ? 0 : 1;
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
