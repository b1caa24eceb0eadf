// The camera page and the camera previews in real windows against a simulated box whose network
// cameras are mounts of the RTSP test server. Saves the pictures when --out names a folder.
//   xvfb-run camera_settings_window [--address ip] --out docs
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "ClippedText.h"
#include "RtspTestServer.h"
#include "KRQssReader.h"
#include "PictureTool.h"
#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxCameras.h"
#include "BoxPictures.h"
#include "CameraPosWidgetController.h"
#include "CameraPreviewWidget.h"
#include "CameraPreviewWidgetController.h"
#include "CameraSettingsWidget.h"
#include "CameraSettingsWidgetController.h"
#include "HDMIUSBWidget.h"
#include "HDMIUSBWidgetController.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "SettingCameraListWidget.h"
#include "TestNet.h"
#include "TrackCameraPreviewWidget.h"
#include "TrackCameraPreviewWidgetConroller.h"

using namespace picture_tool;

namespace {
const char kAccount[] = "teacher";
const char kPassword[] = "p@ss:w0rd";
// A 16:9 picture as high as the capture view's least height (451).
const QSize kWidePreview(802, 451);

void Record(BoxSimulator* box, const QString& uuid, const QString& url, const QStringList& positions = {}) {
    SimCamera c;
    c.uuid = uuid;
    c.rtspAddress = url;
    c.account = kAccount;
    c.password = kPassword;
    c.positionNames = positions;
    c.currentIndex = positions.isEmpty() ? -1 : 1;
    SetCamera(box, c);
}

// What the camera sees from its position (the box's snapshot of that position is drawn alike), as a
// still PNG for the RTSP test server to show.
QString ViewPicture(const QTemporaryDir& dir, const QString& name, int width, int height, int position) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    return box_pictures::PositionImage(position, width, height).save(path) ? path : QString();
}

// The tracking camera's two streams of the teacher at the board (the view its tile shows): the main
// stream close on the teacher, the second the whole front of the room it follows her in (the wall,
// the board and her desk, the class below the frame), as the teacher's camera sees it.
QString TrackingPicture(const QTemporaryDir& dir, const QString& name, bool closeUp, const QSize& size) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const int seed = CameraSeed(QStringLiteral("trk-1"));
    if (closeUp)
        return box_pictures::ClassroomImage(box_pictures::View::Tracking, size.width(), size.height(), seed).save(path)
                   ? path
                   : QString();
    // The teacher's view tilted up a little (the clock whole) and its upper part: down to the
    // teacher's desk, above the class's heads.
    constexpr qreal kFrontShare = 0.78;
    constexpr qreal kTiltUp = 0.05;
    const QSize whole(qRound(size.width() / kFrontShare), qRound(size.height() / kFrontShare));
    const QImage room =
        box_pictures::ClassroomImage(box_pictures::View::Teacher, whole.width(), whole.height(), seed, kTiltUp);
    return room.copy((whole.width() - size.width()) / 2, 0, size.width(), size.height()).save(path) ? path : QString();
}

CameraItem Item(const QJsonObject& json) {
    CameraItem camera;
    camera.SetPropertyWithJsonObject(json);
    return camera;
}

// A few more pictures, so that the shot is not the first half-decoded one.
using picture_tool::Pump;

// Waits for a picture of the source (a camera or a capture preview). A camera's decoder emits
// from its own thread, so the flag is set by a queued call: it is tied to a receiver of this frame,
// whose calls still pending go with it rather than writing into a stack that has moved on.
template <typename Source>
bool Pictured(Source* source) {
    bool got = false;
    QObject receiver;
    QObject::connect(source, &Source::recvYUVData, &receiver, [&got] { got = true; });
    return WaitFor([&] { return got; });
}

// Also hands back the name under which the page lists the box's HDMI input.
int ShootPage(const QString& folder, QString* inputName) {
    CameraSettingsWidgetController controller;
    auto* page = static_cast<CameraSettingsWidget*>(controller.Widget());
    page->resize(720, 700);
    page->move(20, 20);
    page->show();
    if (!WaitFor([&] { return page->CameraForm() && page->TrackList() && !KRProgressHUD::HUDForWidget(page); }))
        return 4;
    // The first picture of each camera that is on (the lab bench camera is off).
    WaitFor([&] {
        DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
        return !data->GetCameraThumbnail("cam-1").isNull() && !data->GetCameraThumbnail("cam-2").isNull() &&
               !data->GetCameraThumbnail("trk-1").isNull();
    });
    Save(page, folder, "settings-camera.png");
    for (const CameraItem& camera : controller.AllCameras())
        if (camera.GetUuid() == QLatin1String(kHdmiInputUuid)) *inputName = camera.GetDeviceName();
    return inputName->isEmpty() ? 10 : 0;
}

int ShootPreview(int mode, const QJsonObject& json, const QString& tip, const QString& folder, const QString& name) {
    QWidget opener;
    CameraPreviewWidgetController preview(mode, &opener);
    const CameraItem camera = Item(json);
    preview.UpdateCameraItem(camera);
    preview.SetCameraItem(camera);
    if (!tip.isEmpty()) preview.SetTipText(tip);
    if (!WaitFor([&] { return preview.Window() && preview.Window()->isVisible(); })) return 5;
    preview.Window()->resize(mode == 1 ? 760 : 1000, mode == 1 ? 560 : 640);
    const bool pictured = mode == 1 ? Pictured(preview.CapturePreview()) : Pictured(preview.CameraController());
    if (!pictured) return 6;
    if (mode == 1) {
        // The input's picture in its own 16:9, at least the view's least height.
        preview.CapturePreview()->View()->setFixedSize(kWidePreview);
        preview.Window()->adjustSize();
    }
    Pump(800);
    Save(preview.Window(), folder, name);
    return 0;
}

int ShootPair(const QJsonObject& main, const QJsonObject& second, const QString& folder) {
    TrackCameraPreviewWidgetConroller pair;
    pair.ShowCameras(Item(main), Item(second));
    pair.Window()->resize(1100, 587);  // each picture 525 x 295: the streams' 16:9
    pair.Window()->move(20, 20);  // shown centred at its first size, the wider window ran off the screen
    if (!Pictured(pair.MainController()) || !Pictured(pair.SecondController())) return 7;
    Pump(800);
    Save(pair.Window(), folder, "camera-preview-tracking.png");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the theme; so do the pages shown here on their own.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    QTemporaryDir pictures;
    RtspTestServer rtsp;
    RtspTestServer rtspClose;
    RtspTestServer rtspWide;
    // The front camera stands at its first position (Record); the tracking camera's main stream
    // is close on the teacher, its second stream the wide view, both in 16:9.
    const QString view = ViewPicture(pictures, "view", 640, 360, 1);
    // The main stream is the higher resolution, as a tracking camera sends it.
    const QSize mainStream(1280, 720);
    const QString close = TrackingPicture(pictures, "close", true, mainStream);
    const QString wide = TrackingPicture(pictures, "wide", false, QSize(640, 360));
    if (view.isEmpty() || close.isEmpty() || wide.isEmpty()) return 8;
    const QList<RtspTestServer::Mount> mount{{"cam", kAccount, kPassword, 640, 360}};
    const QList<RtspTestServer::Mount> mainMount{{"cam", kAccount, kPassword, mainStream.width(), mainStream.height()}};
    if (!rtsp.Start(mount, 15, true, view) || !rtspClose.Start(mainMount, 15, true, close) ||
        !rtspWide.Start(mount, 15, true, wide))
        return 8;
    BoxSimulator* box = session.box.get();
    const QJsonObject front = CameraItemJson("cam-1", "Front board", 0, 1, 4, testnet::Loopback(), 0, 1);
    const QJsonObject tracker =
        CameraItemJson("trk-1", "Tracking camera", 0, 2, 0, testnet::Loopback(), 0, 1);
    // The tracking camera's second stream: the front of the room, wider.
    const QJsonObject trackerSub = CameraItemJson("trk-1_SUB", "Tracking camera wide", 0, 2, 0, QString(), 0, 1);
    // The HDMI input stands in the tracking category, as the box keeps it.
    const QJsonObject input = CameraItemJson(kHdmiInputUuid, kHdmiInputName, 1, 2);
    SetStoredCameras(
        box,
        {front, CameraItemJson("cam-2", "Class view", 0, 1, 0, testnet::Loopback(), 0, 2),
         CameraItemJson("cam-3", "Lab bench", 0, 1, 0, testnet::Loopback(), 1), input, tracker, trackerSub});
    Record(box, "cam-1", rtsp.Url(), {"Board", "Desk", "Door", "Window"});
    Record(box, "trk-1", rtspClose.Url());
    Record(box, "trk-1_SUB", rtspWide.Url());
    QString inputName;
    if (const int failed = ShootPage(session.folder, &inputName)) return failed;
    if (const int failed = ShootPreview(0, front, QString(), session.folder, "camera-preview.png")) return failed;
    QJsonObject inputCopy = input;
    inputCopy.insert("CameraSourceType", 1);
    // The page opens the input's preview with its own copy, under the name it lists it by.
    inputCopy.insert("DeviceName", inputName);
    // The tracking camera has the teacher's role, so the preview shows no tip.
    if (const int failed = ShootPreview(1, inputCopy, QString(), session.folder, "camera-preview-hdmi.png"))
        return failed;
    if (const int failed = ShootPair(tracker, trackerSub, session.folder)) return failed;
    std::printf("camera pictures saved\n");
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}
