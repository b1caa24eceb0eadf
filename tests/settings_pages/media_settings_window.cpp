// The recording page with its layout chooser, the storage page with the cloud-disk login and the
// online-classroom page in real windows against a simulated box. Saves the pictures when --out
// names a folder.
//   xvfb-run media_settings_window [--address ip] [--out docs]
#include <QDir>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <cstdio>

#include "KRQssReader.h"
#include "BoxCameraList.h"
#include "BoxCameraSettings.h"
#include "BoxDisks.h"
#include "BoxRecording.h"
#include "ClippedText.h"
#include "CloudDiskLoginWidget.h"
#include "DataCenter.h"
#include "DiskFeed.h"
#include "DiskItemModel.h"
#include "DiskListWidget.h"
#include "KRForm.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "OLCRSettingsWidget.h"
#include "OLCRSettingsWidgetController.h"
#include "PictureTool.h"
#include "SchoolDay.h"
#include "RecordLiveLayoutPreviewWidget.h"
#include "RecordSettingsWidget.h"
#include "RecordSettingsWidgetController.h"
#include "SettingRecordLiveWidget.h"
#include "SettingStorageWidget.h"
#include "SettingStorageWidgetController.h"
#include "TestNet.h"

using namespace picture_tool;

namespace {
// Runs three page shoots in a fixed order against one simulated box: open a page through its
// controller, wait until its data is there, then save it. A shoot returns 0 or a number of its
// own, which main passes on at once as the exit status, so a failed wait ends the run and its
// number tells the place. The stored camera list is shared: main fills it, the recording shoot
// changes it and puts it back, and the online-classroom shoot waits for a camera from it.
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

void ShowPage(QWidget* page, int height) {
    page->resize(620, height);
    page->move(20, 20);
    page->show();
}

int ShootRecording(BoxSimulator* box, const QString& folder) {
    FeatureSupport f = Center()->GetFeatureSupport();
    // The bit is OR-ed into the present value, so features already on stay on: 3 would become 19.
    f.SetFeature6(f.GetFeature6() | (1 << 4));
    f.SetRecord1080P(true);
    Center()->UpdateFeatureSupport(f);
    SetRecordFormat(box, 0, 2, 1, {"cam-1", "cam-2"}, false);
    // The offline camera of the camera settings' grid is offered here too, before the HDMI input.
    const QJsonArray before = StoredCameras(box);
    const QJsonObject offline = CameraItemJson("cam-3", "Lab bench", 0, 1, 0, testnet::Loopback(), 1);
    QJsonArray withOffline;
    for (const QJsonValue& c : before) {
        if (c.toObject().value("Uuid").toString() == "20000") withOffline.append(offline);
        withOffline.append(c);
    }
    // Equal sizes mean the loop met no "20000" entry and added nothing, so the camera goes last.
    // With three stored cameras and one match the new list already holds four and this is skipped.
    if (withOffline.size() == before.size()) withOffline.append(offline);
    SetStoredCameras(box, withOffline);
    RecordSettingsWidgetController controller;
    auto* page = static_cast<RecordSettingsWidget*>(controller.Widget());
    ShowPage(page, 720);
    // The page's live widget is null until it is built, so it is tested before the rest.
    if (!WaitFor([&] {
            return page->RecordLiveWidget() && !KRProgressHUD::HUDForWidget(page) &&
                   !Center()->GetCameraThumbnail("cam-2").isNull() && !Center()->GetCameraThumbnail("20000").isNull();
        }))
        return 4;
    // The thumbnails reach the preview with the list's next update.
    if (!WaitFor([&] { return page->RecordLiveWidget()->Preview()->Sources().value(1).startsWith("thumbnail:"); }))
        return 5;
    Save(page, folder, "settings-recording.png");
    // The online-classroom shoot runs later on this same list. The failure returns above skip this
    // step, but main stops then too.
    SetStoredCameras(box, before);
    return 0;
}

int ShootStorage(BoxSimulator* box, const QString& folder) {
    FeatureSupport f = Center()->GetFeatureSupport();
    f.SetFeature1(f.GetFeature1() | (1 << 4));
    Center()->UpdateFeatureSupport(f);
    DiskFeed feed;
    feed.Start();
    BoxDisks* disks = BoxDisks::Of(box);
    // The LL suffix is needed: 1000 << 30 is 1,073,741,824,000, far beyond a 32-bit int.
    disks->SetHardDisk(BoxDisks::kHardDiskReady, 1000LL << 30, 712LL << 30);
    disks->AddKnownCloudDisk(11, school_day::kSchool + " cloud disk", school_day::kTeacherAccount, "not-shown");
    disks->AddKnownCloudDisk(12, "Personal cloud disk", school_day::kTeacherAccount, "not-shown");
    // The page is opened only once the data centre itself holds both cloud disks and a valid hard
    // disk; setting them on the box is not enough.
    if (!WaitFor([] { return Center()->GetCloudDisks().size() == 2 && Center()->GetHardDisk().IsValid(); })) return 6;
    SettingStorageWidgetController controller;
    auto* page = static_cast<SettingStorageWidget*>(controller.Widget());
    ShowPage(page, 420);
    if (!WaitFor([&] { return page->Form() != nullptr; })) return 7;
    page->FindItem(SettingStorageWidget::kCloudDiskKey)->ImageButton()->click();
    if (!WaitFor([&] { return page->Chooser() && page->Chooser()->isVisible(); })) return 8;
    DiskListWidget* chooser = page->Chooser();
    // The row is made current before Ok is clicked, so the chooser closes with a disk picked.
    chooser->ListView()->setCurrentIndex(chooser->Model()->index(0, 0));
    chooser->button(QMessageBox::Ok)->click();
    if (!WaitFor([&] { return page->Login() && page->Login()->isVisible(); })) return 9;
    CloudDiskLoginWidget* login = page->Login();
    login->AccountInput()->setText(school_day::kTeacherAccount);
    login->PasswordInput()->setText("secret");
    Pump(300);
    // The united rectangle spans both window frames, so one picture shows the page and its login.
    // Without a folder the steps above still run as a check and status 10 cannot occur.
    if (!folder.isEmpty() &&
        !SaveArea(page->frameGeometry().united(login->frameGeometry()), QDir(folder).filePath("settings-storage.png")))
        return 10;
    login->reject();
    return 0;
}

int ShootOnlineClassroom(const QString& folder) {
    OLCRSettingsWidgetController controller(false);
    auto* page = static_cast<OLCRSettingsWidget*>(controller.Widget());
    ShowPage(page, 720);
    if (!WaitFor([&] {
            return page->CameraForm() && !KRProgressHUD::HUDForWidget(page) &&
                   !Center()->GetCameraThumbnail("cam-1").isNull();
        }))
        return 11;
    Save(page, folder, "settings-online-classroom.png");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator* box = session.box.get();
    SetStoredCameras(box, {CameraItemJson("cam-1", "Front board", 0, 1, 1),
                           CameraItemJson("cam-2", "Class view", 0, 1, 2),
                           CameraItemJson(kHdmiInputUuid, kHdmiInputName, 1, 1)});
    if (const int failed = ShootRecording(box, session.folder)) return failed;
    if (const int failed = ShootStorage(box, session.folder)) return failed;
    if (const int failed = ShootOnlineClassroom(session.folder)) return failed;
    std::printf("recording, storage and online classroom pages saved\n");
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    // Clipped text is checked last, so the pictures are already saved when the status is 12.
    return ClippedText::AnyClipped() ? 12 : 0;
}
