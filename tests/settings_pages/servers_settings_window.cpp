// The server pages and the management server's update prompt, each in a real window against a
// simulated box: the server test, the management page with an account's card, the campus radio
// and recording-class pages, the RTMP page with its dialog. Saves the pictures when --out names a
// folder.
//   servers_settings_window [--address ip] [--out docs]
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BoxSchoolPlatform.h"
#include "BoxServers.h"
#include "ClippedText.h"
#include "DataCenter.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "PictureTool.h"
#include "RemoteCCMSUpdateWidget.h"
#include "RemoteCCMSUpdateWidgetController.h"
#include "RtmpEditWidget.h"
#include "ServerTestCellWidget.h"
#include "ServerTestPopWidget.h"
#include "ServerTestWidgetController.h"
#include "SettingCampusRadioWidget.h"
#include "SettingCampusRadioWidgetController.h"
#include "SettingCenterManagerWidget.h"
#include "SettingCenterManagerWidgetController.h"
#include "SettingRTMPServerWidget.h"
#include "SettingRTMPServerWidgetController.h"
#include "SettingRecordClassWidget.h"
#include "SettingRecordClassWidgetController.h"

using namespace picture_tool;

namespace {
constexpr int kWidth = 620;
constexpr int kHeight = 520;

QWidget* Place(QWidget* page) {
    page->resize(kWidth, kHeight);
    page->move(20, 20);
    page->show();
    return page;
}

bool Loaded(QWidget* page) { return !KRProgressHUD::HUDForWidget(page); }

// The page with its dialog over it, as one picture.
void SaveWithDialog(QWidget* page, QWidget* dialog, const QString& folder, const QString& name) {
    if (folder.isEmpty()) return;
    SaveArea(page->frameGeometry().united(dialog->frameGeometry()), folder + QLatin1Char('/') + name);
}

// The servers' addresses are only shown: the program hands them to the box, which runs the server
// test with its own scripted steps, so nothing connects to them.
int ShootCenter(BoxSimulator* box, const QString& folder) {
    BoxServers::Of(box)->SetManagementServer(QStringLiteral("http://10.20.0.10:8019"));
    SettingCenterManagerWidgetController controller;
    auto* page = static_cast<SettingCenterManagerWidget*>(Place(controller.Widget()));
    if (!WaitFor([&] { return page->Form() && Loaded(page); })) return 4;
    // An account looked up: its card waits for the confirmation.
    if (!controller.ChangeData(SettingCenterManagerWidget::kLookUpKey, QStringLiteral("t1001"))) return 5;
    if (!WaitFor([&] { return page->Card() && page->Dialog() && page->Dialog()->isVisible(); })) return 6;
    SaveWithDialog(page, page->Dialog(), folder, "settings-servers-management.png");
    page->Dialog()->reject();
    // The server test of the page with every server answering: the box's usual steps end each row
    // on "Reachable".
    BoxServers::Of(box)->ClearTestSteps();
    controller.OnShowServerTestPop();
    ServerTestWidgetController* test = controller.ServerTest();
    if (!test || !test->Popup()) return 7;
    ServerTestPopWidget* popup = test->Popup();
    if (!WaitFor([&] {
            const QList<ServerTestCellWidget*> rows = popup->Rows();
            if (rows.size() < 3) return false;
            for (ServerTestCellWidget* row : rows)
                if (row->LoadingLabel()->isVisible() || row->StatusLabel()->text().isEmpty()) return false;
            return true;
        }))
        return 8;
    SaveWithDialog(page, popup, folder, "settings-servers-test.png");
    BoxServers::Of(box)->ClearTestSteps();
    return 0;
}

int ShootRadio(BoxSimulator* box, const QString& folder) {
    BoxServers::Of(box)->SetCampusRadioServer(QStringLiteral("http://10.20.0.31:8000"));
    SettingCampusRadioWidgetController controller;
    auto* page = static_cast<SettingCampusRadioWidget*>(Place(controller.Widget()));
    if (!WaitFor([&] { return page->RadioForm() && Loaded(page); })) return 10;
    Save(page, folder, "settings-servers-radio.png");
    return 0;
}

int ShootRecord(BoxSimulator* box, const QString& folder) {
    BoxServers::Of(box)->SetRecordClassServer(QStringLiteral("http://10.20.0.40:8080"));
    BoxSchoolPlatform::Of(box)->SetBoundRoom(QStringLiteral("g8b-1"));
    BoxServers::Of(box)->SetRoomName(QStringLiteral("Room 101"));
    SettingRecordClassWidgetController controller;
    auto* page = static_cast<SettingRecordClassWidget*>(Place(controller.Widget()));
    if (!WaitFor([&] { return page->RoomForm() && Loaded(page); })) return 11;
    Save(page, folder, "settings-servers-record.png");
    return 0;
}

int ShootRtmp(BoxSimulator* box, const QString& folder) {
    FeatureSupport features = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport();
    features.SetLiveStreaming(true);
    OVManager::ShareInstance()->GetDataCenter()->UpdateFeatureSupport(features);
    // The school's stream servers on its own network, as the office set them up over the years.
    // Only shown: the simulated box keeps the list and nothing ever connects to these.
    BoxServers::Of(box)->SetRtmpList(
        0, {QJsonObject{{"Name", "School channel"}, {"Address", "rtmp://stream.northschool.lan/live/room-101"}}});
    BoxServers::Of(box)->SetRtmpList(
        1, {QJsonObject{{"Name", "Assembly hall"}, {"Address", "rtmp://192.168.12.40:1935/hall/main"}},
            QJsonObject{{"Name", "Library"}, {"Address", "rtmp://10.4.2.17/live/library-cam"}}});
    SettingRTMPServerWidgetController controller;
    auto* page = static_cast<SettingRTMPServerWidget*>(Place(controller.Widget()));
    if (!WaitFor([&] { return page->PullForm() && Loaded(page); })) return 12;
    Save(page, folder, "settings-servers-rtmp.png");
    page->KRFormToggled(page->PullForm(), page->PullForm()->Items().value(1));
    RtmpEditWidget* dialog = page->EditDialog();
    if (!dialog || !WaitFor([&] { return dialog->isVisible(); })) return 13;
    SaveWithDialog(page, dialog, folder, "settings-servers-rtmp-edit.png");
    dialog->reject();
    return 0;
}

int ShootPrompt(BoxSimulator* box, const QString& folder) {
    RemoteCCMSUpdateWidgetController controller;
    controller.StartListen();
    BoxServers::Of(box)->RequestRemoteUpdate();
    auto* prompt = static_cast<RemoteCCMSUpdateWidget*>(controller.Widget());
    if (!WaitFor([&] { return prompt->isVisible() && prompt->SecondsLeft() <= 8; })) return 14;
    if (!folder.isEmpty() && !SaveFrame(*prompt, folder + QStringLiteral("/remote-update-prompt.png"))) return 15;
    prompt->reject();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The settings window brings the theme with it; the pages here stand alone.
    qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator* box = session.box.get();
    FeatureSupport features = OVManager::ShareInstance()->GetDataCenter()->GetFeatureSupport();
    features.SetAccountBinding(true);
    features.SetManagementServer(true);
    OVManager::ShareInstance()->GetDataCenter()->UpdateFeatureSupport(features);
    int failed = ShootCenter(box, session.folder);
    if (!failed) failed = ShootRadio(box, session.folder);
    if (!failed) failed = ShootRecord(box, session.folder);
    if (!failed) failed = ShootRtmp(box, session.folder);
    if (!failed) failed = ShootPrompt(box, session.folder);
    OVManager::ShareInstance()->ResetToLogin();
    if (failed) return failed;
    return ClippedText::AnyClipped() ? 9 : 0;
}
