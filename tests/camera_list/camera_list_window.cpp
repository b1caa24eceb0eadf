// Pictures of the camera lists against an in-process simulated box:
//   camera_list_window --out docs
// the discovery window with both headings, its searching page, the credentials box, the camera
// grid in modes 0 and 3, and the capture preview with a picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QStandardItemModel>

#include "ClippedText.h"
#include "LiveDisplayLogin.h"
#include "BoxCameraList.h"
#include "BoxLiveStream.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CameraAuthWidget.h"
#include "CameraDiscoveredWidget.h"
#include "CameraDiscoveredWidgetController.h"
#include "HDMIUSBWidget.h"
#include "HDMIUSBWidgetController.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "OVManager.h"
#include "SettingCameraListWidget.h"
#include "TestNet.h"
#include "YUVRenderWidget.h"

namespace {
constexpr int kWaitMs = 15000;
constexpr int kSettleMs = 400;

bool Save(QWidget* widget, const QString& folder, const QString& name) {
    RunUntil([] { return false; }, kSettleMs);  // let the window lay out and paint
    const bool fits = ClippedText::CheckShownWindows();
    return widget->grab().save(QDir(folder).filePath(name)) && fits;
}

CameraItem Camera(const QString& uuid, const QString& name, int label = 0, int status = 0) {
    CameraItem c;
    c.SetUuid(uuid);
    c.SetDeviceName(name);
    c.SetLabel(label);
    c.SetStatus(status);
    return c;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the pictures in this folder."), QStringLiteral("folder"),
                           QStringLiteral("."));
    parser.addOption(out);
    parser.process(app);
    const QString folder = parser.value(out);

    OVManager::ShareInstance();
    BoxSimulator::Options o;
    o.address = testnet::Address(4);
    o.httpPort = 0;
    BoxSimulator box(o);
    if (!box.Start() || !LogInToSimulatedBox(o.address, 1280, 720)) return 1;

    // What the box finds on the network while a standard camera is added: its capture inputs, the
    // room's cameras already added as standard cameras (which the window leaves out; the lab bench
    // camera is off, so not found) and two new ones.
    // A found camera's address is only shown (the program asks the box for its stream), so the
    // addresses read as a classroom's network.
    const auto room = [](int host) { return QStringLiteral("192.168.1.%1").arg(host); };
    SetDiscoveredCameras(&box,
                         {CameraItemJson(kHdmiInputUuid, kHdmiInputName, 1), CameraItemJson("usb-1", "USB camera", 2),
                          CameraItemJson("cam-1", "Front board", 0, 1, 1, room(64)),
                          CameraItemJson("cam-2", "Class view", 0, 1, 2, room(72)),
                          CameraItemJson("cam-4", "Reading corner", 0, 0, 1, room(91)),
                          CameraItemJson("cam-5", "Library corner", 0, 0, 0, room(99))});

    {
        CameraDiscoveredWidgetController discovery(1, 1);
        discovery.StartDiscover();
        if (!RunUntil([&] { return discovery.Model()->rowCount() > 0; }, kWaitMs)) return 2;
        // Two headings, the two capture inputs and the two new cameras: none added before.
        if (discovery.Model()->rowCount() != 6) return 13;
        if (!Save(discovery.Window(), folder, QStringLiteral("camera-discovery.png"))) return 3;
        // The credentials box of a network camera.
        discovery.Window()->OnListViewClicked(discovery.Model()->index(4, 0));
        CameraAuthWidget* auth = discovery.Window()->AuthWidget();
        if (!auth) return 4;
        auth->AccountInput()->setText(QStringLiteral("admin"));
        auth->PasswordInput()->setText(QStringLiteral("secret-pass"));
        auth->UpdateAcceptButtonsStatus();
        if (!Save(auth, folder, QStringLiteral("camera-discovery-credentials.png"))) return 5;
    }
    {
        SetDiscoveredCameras(&box, {});
        CameraDiscoveredWidgetController discovery(1, 1);  // the same flow: a standard camera
        discovery.StartDiscover();
        if (!RunUntil([&] { return discovery.Window()->Container()->CurrentWidget() == discovery.Window()->EmptyPage(); },
                      kWaitMs))
            return 6;
        if (!Save(discovery.Window(), folder, QStringLiteral("camera-discovery-searching.png"))) return 7;
    }

    // The standard cameras as the settings page lists them (the HDMI input has its own row there).
    const QList<CameraItem> cameras{Camera("cam-1", "Front board", 1), Camera("cam-2", "Class view", 2),
                                    Camera("cam-3", "Lab bench", 0, 1)};
    QJsonArray known;
    for (const CameraItem& c : cameras)
        known.append(CameraItemJson(c.GetUuid(), c.GetDeviceName(), 0, 1, 0, QString(), c.GetStatus(), c.GetLabel()));
    SetDiscoveredCameras(&box, known);  // the box draws what each camera films by its role
    {
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        auto* grid = new SettingCameraListWidget(0, &page);
        // Three cells of 122 and the view's spacing of 10 before each: 20 px of white on either side,
        // and as much above and below the row. The grid's own strip under its cells (the room its
        // height keeps for a further row's spacing) runs on under the picture's foot.
        constexpr int kCellHeight = 90;
        page.resize(426, 20 + kCellHeight + 20);
        grid->setGeometry(10, 10, 416, grid->HeightForCount(cameras.size()));
        grid->SetCameras(cameras);
        page.show();
        grid->OnThumbnailTimeout();
        // Every camera but the offline one gets its picture.
        DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
        if (!RunUntil([&] { return !data->GetCameraThumbnail("cam-2").isNull(); }, kWaitMs)) return 8;
        if (!Save(&page, folder, QStringLiteral("camera-list-settings.png"))) return 9;
    }
    {
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        auto* grid = new SettingCameraListWidget(3, &page);
        page.resize(420, 200);
        grid->setGeometry(10, 10, 400, grid->HeightForCount(2));
        grid->SetCameraPair(cameras.first(), CameraItem());
        page.show();
        if (!Save(&page, folder, QStringLiteral("camera-list-slots.png"))) return 10;
    }
    {
        BoxLiveStream input(&box, 1280, 720, 15, nullptr, 3, 4);
        input.Start();
        HDMIUSBWidgetController preview(true);
        preview.ShowPreview();
        // The microscope's 16:9 picture, as high as the view's least height (451).
        preview.View()->setFixedSize(802, 451);
        preview.Widget()->adjustSize();
        if (!RunUntil([&] { return preview.View()->RenderWidget()->HasPicture(); }, kWaitMs)) return 11;
        RunUntil([] { return false; }, 1000);
        if (!Save(preview.Widget(), folder, QStringLiteral("camera-hdmi-usb-preview.png"))) return 12;
        preview.StopDecode();
    }
    return 0;
}
