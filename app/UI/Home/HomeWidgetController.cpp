/*
 * Turns the home window's commands into signals or requests to the box, and turns the box's
 * replies and notifications back into window state. Request managers are created on first use and
 * kept in members; a reply is recognised by comparing its manager with those members. Screen
 * layout makes a full circle: a click sends a new list of source ids, the answer updates the
 * stored mode, ids and rectangles, and the player is then laid out again. The Update and Refresh
 * methods derive buttons, panel and cover from the DataCenter, so they can be run again after a
 * reconnect. The player must exist before the window is built.
 */
#include "HomeWidgetController.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

#include "AppManager.h"
#include "BottomMenuWidget.h"
#include "CameraPosWidgetController.h"
#include "DataCenter.h"
#include "DeviceInspectWidget.h"
#include "DeviceVolumeControlWidget.h"
#include "BoxAddress.h"
#include "HomeWidget.h"
#include "HttpDownloadCacheManager.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "LayoutPopupWidget.h"
#include "LayoutSnapshotWidgetController.h"
#include "LiveWillStartMessageBox.h"
#include "MoreSelectWidget.h"
#include "ActivitySelectWidget.h"
#include "OperateWidget.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PictureDecoder.h"
#include "PictureReader.h"
#include "PlayerWidgetController.h"
#include "RTMPServerSelectWidget.h"
#include "RemoteMemberlistWidgetController.h"
#include "ScreenshotWidgetController.h"
#include "SourceBookMarkWidgetController.h"
#include "SourceMenuController.h"
#include "UploadScreenFileManager.h"
#include "WelcomeThemeWidgetController.h"
#include "YUVRenderWidget.h"
#include "KRFrame.h"

using kr::Text;

namespace {
constexpr int kMinWidth = 910;
constexpr int kMinHeight = 640;
// Bottom-menu button ids.
constexpr int kClassroomButton = 0;
constexpr int kAnnotationButton = 1;
constexpr int kWhiteboardButton = 2;
constexpr int kShareButton = 3;
constexpr int kRecordButton = 4;
constexpr int kLayoutButton = 6;
constexpr int kActivityButton = 7;
constexpr int kSingleLayoutButton = 9;
constexpr int kAutoLayoutButton = 10;
// Cover modes of the player container.
constexpr int kCoverNone = 0;
constexpr int kCoverNetwork = 1;
constexpr int kCoverPlain = 2;
// The lesson kind that withdraws the right panel and the layout popup.
constexpr int kWithdrawnLesson = 2;
// The interactive classroom runs its activities in this state.
constexpr int kHDKTActivity = 5;
// Ours: the largest places a source's thumbnail and the teacher's photo are drawn.
constexpr QSize kSurfaceThumbnailBound(480, 270);
constexpr QSize kTeacherPhotoBound(90, 90);
// The school platform's class is running.
constexpr int kKoltaInClass = 4;
// UIBC is offered by this feature bit.
constexpr int kUIBCFeature = 1;
// The text of a screenshot that could not be taken or saved.
constexpr int kTextScreenshotFailed = 739;

// A notification reaches OnReceiveNotification only if its name is registered from this table. It
// is compared there as plain text, so a name has to be spelled the same in both places.
const char* const kNames[] = {
    "feature support update", "annotation status changed", "cast status changed", "record status changed",
    "share status changed", "reconnect and logged in", "box disconnected", "HDKT classroom status changed",
    "online classroom status changed", "online classroom class state changed", "rtmp status changed",
    "rtmp pull status changed", "uibc status changed", "HDKT lesson header changed", "Campus live status changed",
    "Campus live action changed", "KOLTA classroom status changed", "NOTIFY_OLCR_MEMBER_LIST_UPDATE",
    "subscreen status changed", "screen edit mode status changed", "screen linkage status changed"};
}  // namespace

const QList<const char*>& HomeWidgetController::ObservedNames() {
    static const QList<const char*> names(std::begin(kNames), std::end(kNames));
    return names;
}

// Creates the manager on first use and hands out the same object afterwards, which is what lets
// the reply handlers identify a request by pointer. The request type is applied at creation only:
// passing another type for an existing member changes nothing. Zero keeps the manager's own
// default.
template <typename M>
M* HomeWidgetController::Manager(M*& member, int requestType) {
    if (!member) {
        member = new M();
        member->SetCallback(this);
        if (requestType != 0) member->SetRequestType(requestType);
    }
    return member;
}

HomeWidgetController::HomeWidgetController(QObject* parent) : KRWidgetController(parent) {
    m_player = new PlayerWidgetController();
    m_player->SetHomeDataCallback(this);
    connect(m_player, &PlayerWidgetController::newSwitchIdList, this, &HomeWidgetController::OnSendSwitchIdList);
    connect(m_player, &PlayerWidgetController::fullScreenPos, this, &HomeWidgetController::OnSendFullScreenPos);
    connect(m_player, &PlayerWidgetController::castNewFile, this, &HomeWidgetController::OnCastFile);
    connect(m_player, &PlayerWidgetController::showCameraPos, this, &HomeWidgetController::OnShowCameraPos);

    m_sourceMenu = new SourceMenuController();
    connect(m_sourceMenu, &SourceMenuController::sourceClicked, this, &HomeWidgetController::OnSourceClicked);
    connect(m_sourceMenu, &SourceMenuController::showPhotos, this, &HomeWidgetController::showPhotos);
    connect(m_sourceMenu, &SourceMenuController::showCloudSpace, this, &HomeWidgetController::showCloudSpace);
    connect(m_sourceMenu, &SourceMenuController::sendGroupFile, this, &HomeWidgetController::sendGroupFile);
    connect(m_sourceMenu, &SourceMenuController::shareClicked, this, &HomeWidgetController::shareClicked);
    connect(m_sourceMenu, &SourceMenuController::swapShowRightPannel, this,
            [this](bool show) { ShowRightPanel(show); });

    // Building the window subscribes to the box and refreshes the whole state, which calls
    // m_player without a null test. The player therefore has to be created above this call.
    Widget();
    SetCover(kCoverNone);

    // A string-based connection is matched at run time. Renaming the signal or the slot still
    // compiles but silently ends the layout refresh, so both strings must follow the method names.
    connect(this, SIGNAL(OnSwitchRectListChanged()), this, SLOT(OnDealSwitchRectListChanged()));

    // Registered after the player and the window exist, because some handlers, such as the one for
    // screen linkage, use m_player directly.
    for (const char* name : ObservedNames()) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);

    RefreshVolumeAndMic();
}

HomeWidgetController::~HomeWidgetController() {
    // Goes first so that no notification can arrive while the members below are being taken apart.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    if (m_player) m_player->StopHomeDecode();
    // Deleting a null pointer does nothing, so dialogs that were never opened need no test here.
    delete m_liveBox;
    delete m_liveStopBox;
    delete m_inspect;
    delete m_volumeDialog;
    delete m_cameraPos;
    delete m_screenshot;
    delete m_flyLabel;
    for (ApiManager* m : std::initializer_list<ApiManager*>{
             m_screenModeManager, m_screenModeNotify, m_subScreenManager, m_secondScreenClean, m_snapshotManager,
             m_thumbnailManager, m_surfaceUpdateManager, m_volumeGet, m_micGet, m_volumeSet, m_volumeRead, m_micSet,
             m_micRead, m_audioSet, m_audioTest, m_micTest, m_audioDefaultNotify, m_audioListNotify,
             m_audioTestNotify, m_micTestNotify, m_rtmpOperate, m_rtmpSwitch, m_uibcSet, m_castCheck, m_diskFileCast,
             m_campusJoin, m_campusDialogClose}) {
        if (m) {
            // The callback is detached before Cancel, so whatever the cancelling reports cannot
            // come back into an object that is being destroyed. A new manager member has to join
            // the list above, or it is neither cancelled nor freed.
            m->SetCallback(nullptr);
            m->Cancel();
            delete m;
        }
    }
    delete m_snapshots;
    delete m_bookmarks;
    delete m_memberList;
    delete m_welcomeTheme;
    delete m_sourceMenu;
    // The window goes first: the player's and the pages' widgets are its children by then.
    delete m_widget;
    delete m_player;
}

DataCenter* HomeWidgetController::Data() const { return AppManager::DefaultManager()->GetDataCenter(); }

QWidget* HomeWidgetController::Widget() {
    if (!m_widget) {
        // m_widget is set before the refresh calls below, since UpdateFeatureSupport and its
        // siblings return early while it is null. The block runs once, and later calls just return
        // the widget.
        m_widget = new HomeWidget();
        m_widget->setWindowFlags(m_widget->windowFlags() | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                                 Qt::WindowCloseButtonHint);
        SetWidget(m_widget);
        m_widget->SetCallback(this);
        m_widget->setMinimumSize(kMinWidth, kMinHeight);
        SubscribeHomeNotify();
        UpdateFeatureSupport();
        RefreshHomeState();
        // Queued, so the picker's signal has returned to the window before the live request
        // starts.
        connect(m_widget, &HomeWidget::chooseRTMPServer, this, &HomeWidgetController::OnChooseRTMPServer,
                Qt::QueuedConnection);
    }
    return KRWidgetController::Widget();
}

ScreenshotWidgetController* HomeWidgetController::Screenshot() const { return m_screenshot; }
CameraPosWidgetController* HomeWidgetController::CameraPos() const { return m_cameraPos; }
DeviceInspectWidget* HomeWidgetController::InspectDialog() const { return m_inspect; }
DeviceVolumeControlWidget* HomeWidgetController::VolumeDialog() const { return m_volumeDialog; }
LiveWillStartMessageBox* HomeWidgetController::CampusLiveBox() const { return m_liveBox; }
KRMessageBox* HomeWidgetController::LiveStopBox() const { return m_liveStopBox; }

// Creates the window if need be, whereas the helpers below test m_widget and do nothing without
// it.
HomeWidget* HomeWidgetController::GetHomeWidget() {
    Widget();
    return m_widget;
}

// No count is kept here. A request that calls ShowBusy relies on its reply branch, or on
// OnCallApiDidFailed, to call HideBusy, so a new request needs a reply branch that does so.
void HomeWidgetController::ShowBusy() {
    if (m_widget) m_widget->ShowLoading();
}

void HomeWidgetController::HideBusy() {
    if (m_widget) m_widget->DismissLoading();
}

void HomeWidgetController::Toast(const QString& text) {
    if (m_widget) m_widget->ShowToast(text);
}

void HomeWidgetController::SetCover(int mode) {
    if (m_widget) m_widget->PlayerArea()->SetDisableMode(mode);
}

// ---- commands ----

void HomeWidgetController::OnCallLogout() { emit logout(false); }
// One signal serves both commands: OnCallLogout sends false and standby sends true.
void HomeWidgetController::OnCallStandBy() { emit logout(true); }
void HomeWidgetController::OnPowerChanged(bool awake) { m_player->SetRender(awake); }

void HomeWidgetController::OnCallAnnotation(bool checked) {
    qDebug() << "OnCallAnnotation" << checked;
    emit anotationClicked(checked);
}

void HomeWidgetController::OnCallWhiteboard(bool checked) {
    qDebug() << "OnCallWhiteboard" << checked;
    emit whiteboardClicked(checked);
}

void HomeWidgetController::OnCallShare(bool checked) {
    qDebug() << "OnCallShare" << checked;
    emit shareClicked(checked, QStringList());
}

void HomeWidgetController::OnCallRecord(bool checked) {
    qDebug() << "OnCallRecord" << checked;
    emit recordClicked(checked);
}

// Starts the capture that DealSnapshot and OnScreenshotResult finish. The quiet flag is stored
// because the reply does not carry it.
void HomeWidgetController::OnCallCapture(bool quiet) {
    qDebug() << "OnCallCapture" << quiet;
    // One capture at a time: a second click while the box still captures asks nothing more.
    if (m_capturePending) return;
    // Blocks further captures until the flag is cleared: by OnScreenshotResult, by a failed
    // request, or by DealSnapshot when there is nothing to fetch. A new way out of this path has
    // to clear it too, or later clicks are ignored.
    m_capturePending = true;
    m_captureQuiet = quiet;
    ShowBusy();
    Manager(m_snapshotManager)->LoadData();
}

// Mode 1 is the single layout and mode 0 the automatic one. A checked button means that the layout
// already applies, so no request is sent.
void HomeWidgetController::OnCallSingleLayout(bool checked) {
    if (checked) return;
    SwitchScreenMode(1, 0);
}

void HomeWidgetController::OnCallAutoLayout(bool checked) {
    if (checked) return;
    SwitchScreenMode(0, 0);
}

// Start 0 leaves the second-screen edit mode and OnCallScreen enters it with 1, both through the
// same manager. The window changes later, when the edit mode notification arrives.
void HomeWidgetController::OnCallExitLayoutEdit() {
    RemoteSubScreenSetManager* m = Manager(m_subScreenManager);
    m->SetStart(0);
    m->OnStartChanged();
    m->LoadData();
    ShowBusy();
}

void HomeWidgetController::SwitchScreenMode(int mode, int subMode) {
    RemoteSwitchScreenModeManager* m = ScreenModeRequest(mode, subMode, 0);
    m->LoadData();
}

void HomeWidgetController::SetWindowLayout(int layout, int location) {
    ShowBusy();
    // ScreenModeRequest clears the manager, so the current mode, enlarged position and source ids
    // are copied in from the last known screen data. Without them, a request meant to change the
    // window frame or toolbar would go out without the source ids.
    const ScreenModeData data = Data()->GetSwitchScreenModeData();
    RemoteSwitchScreenModeManager* m = ScreenModeRequest(data.GetMode(), data.GetSubMode(), data.GetFullScreenPos());
    m->SetSwitchIdList(data.GetSwitchIdList());
    m->OnSwitchIdListChanged();
    m->SetScreenLayout(layout);
    m->OnScreenLayoutChanged();
    m->SetToolbarLocation(location);
    m->OnToolbarLocationChanged();
    m->LoadData();
}

void HomeWidgetController::RestoreScreenMode() {
    ShowBusy();
    RemoteSwitchScreenModeManager* m = ScreenModeRequest(m_mode, m_subMode, 0);
    m->LoadData();
    // Asks for a toast on the next screen-mode answer. DealScreenModeAnswer takes the flag and
    // clears it, and a failed request clears it as well.
    m_toastOnScreenModeReply = true;
}

void HomeWidgetController::CleanSecondScreen() { Manager(m_secondScreenClean)->LoadData(); }
void HomeWidgetController::OnCallApps() { emit showThirdPartApps(); }
void HomeWidgetController::OnCallLivePush(bool on) { LiveRequest(0, on); }
void HomeWidgetController::OnCallLivePull(bool on) { LiveRequest(1, on); }

// True is passed on at once. False first asks the box through m_castCheck, and castClicked(false)
// follows in OnCallApiDidSuccess only if the result is 0; another result shows text 349 instead.
void HomeWidgetController::OnCallLocalCast(bool on) {
    if (on) {
        emit castClicked(true);
        return;
    }
    Manager(m_castCheck)->LoadData();
}

void HomeWidgetController::OnCallStorage() { emit showStoreageSet(); }
void HomeWidgetController::OnCallQRShare() { emit showQRShare(); }

void HomeWidgetController::OnCallVolume() {
    if (!m_volumeDialog) {
        m_volumeDialog = new DeviceVolumeControlWidget();
        // The dialog reports to the window, which implements the volume callback interface, and
        // not straight to this controller.
        m_volumeDialog->SetCallback(m_widget);
        DeviceVolumeControlWidget* dialog = m_volumeDialog;
        // The dialog deletes itself once rejected. The queued connection lets the signal finish
        // before that is scheduled.
        connect(dialog, &KRMessageBox::rejected, dialog, &QObject::deleteLater, Qt::QueuedConnection);
        connect(dialog, &DeviceVolumeControlWidget::changeInputDevice, this,
                &HomeWidgetController::SetAudioInputDevice, Qt::QueuedConnection);
        connect(dialog, &DeviceVolumeControlWidget::changeOutputDevice, this,
                &HomeWidgetController::SetAudioOutputDevice, Qt::QueuedConnection);
    }
    m_volumeDialog->open();
    m_volumeDialog->SubscribeVolumeLevel();
    // Fills the dialog from the values cached here, so it shows the last known levels and devices
    // without waiting for a reply.
    UpdateVolumeDialog();
}

void HomeWidgetController::OnCallUIBC(bool on) {
    ShowBusy();
    UIBCSetManager* m = Manager(m_uibcSet);
    // The argument is the state the menu item shows now, hence the negation: a click on an item
    // that is on sends false.
    m->SetTurnOn(!on);
    m->OnTurnOnChanged();
    m->LoadData();
}

void HomeWidgetController::OnCallSetting(QString name) { emit showSetting(name); }
void HomeWidgetController::OnCallAbout() { emit showAbout(); }
void HomeWidgetController::OnCallCampusLive() { emit showCampusLive(); }
void HomeWidgetController::OnCallClassRecording() { emit showKLClassUI(); }

void HomeWidgetController::OnCallScreen() {
    RemoteSubScreenSetManager* m = Manager(m_subScreenManager);
    m->SetStart(1);
    m->OnStartChanged();
    m->LoadData();
    ShowBusy();
}

void HomeWidgetController::OnCallDevice() {
    if (!m_inspect) {
        m_inspect = new DeviceInspectWidget();
        DeviceInspectWidget* dialog = m_inspect;
        connect(dialog, &KRMessageBox::rejected, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    }
    m_inspect->open();
    m_inspect->StartInspect();
}

// A value of 0 or more is a level, otherwise the flag picks mute or unmute. SetSpeaker(false, 30)
// sends kVolumeValue with 30, while SetSpeaker(true, -1) sends kVolumeMute with 0. A value of 0 is
// thus level zero and not a mute. The template serves both managers because their setters have the
// same names.
template <typename M>
static void SendVolume(M* m, bool flag, int value) {
    if (value >= 0) {
        m->SetType(HomeWidgetController::kVolumeValue);
        m->SetSpecifyValue(value);
    } else {
        m->SetType(flag ? HomeWidgetController::kVolumeMute : HomeWidgetController::kVolumeUnmute);
        m->SetSpecifyValue(0);
    }
    m->OnTypeChanged();
    m->OnSpecifyValueChanged();
    m->LoadData();
}

void HomeWidgetController::SetSpeaker(bool flag, int value) {
    ShowBusy();
    SendVolume(Manager(m_volumeSet), flag, value);
}

void HomeWidgetController::SetMic(bool flag, int value) {
    ShowBusy();
    SendVolume(Manager(m_micSet), flag, value);
}

void HomeWidgetController::OnCallSettingPage(QString name) { emit showSetting(name); }

// The test requests use action 1 to start and 2 to stop, for the speaker and the microphone alike.
template <typename M>
static void SendTest(M* m, bool start) {
    m->SetAction(start ? 1 : 2);
    m->OnActionChanged();
    m->LoadData();
}

void HomeWidgetController::SetSpeakerTest(bool start) { SendTest(Manager(m_audioTest), start); }
void HomeWidgetController::SetMicTest(bool start) { SendTest(Manager(m_micTest), start); }
// Nothing has to be done here, but the interface method is pure virtual, so the class needs a body
// for it.
void HomeWidgetController::OnVolumeDialogEvent() {}

// Input and output devices go through the same request, and only the device object differs. That
// is why the output variant simply forwards to this one.
void HomeWidgetController::SetAudioInputDevice(AudioDeviceInfo device) {
    RemoteAudioSetManager* m = Manager(m_audioSet);
    m->SetAudioDevice(device);
    m->OnAudioDeviceChanged();
    m->LoadData();
}

void HomeWidgetController::SetAudioOutputDevice(AudioDeviceInfo device) { SetAudioInputDevice(device); }

void HomeWidgetController::OnCallClassroom(bool checked) { emit onlineClassroomChangeState(checked); }

// The class button and the panel are brought up to date before the signal goes out, so its
// receivers meet the current classroom state.
void HomeWidgetController::OnCallQuestion(int type) {
    RefreshClassroomState();
    emit showQuestion(type);
}

void HomeWidgetController::OnCallActivity() {
    RefreshClassroomState();
    emit activityCheck();
}

// Supplies the pages by index: 0 player, 1 sources, 2 snapshots, 3 members, 4 bookmarks. Pages 2
// to 4 are created when first asked for and then kept, so their state survives a page switch.
// Closing one of them leads back to page 1. Another index gives null, which the caller has to
// expect.
QWidget* HomeWidgetController::SubPage(int index) {
    switch (index) {
    case 0:
        return m_player->Widget();
    case 1:
        return m_sourceMenu->Widget();
    case 2:
        if (!m_snapshots) {
            m_snapshots = new LayoutSnapshotWidgetController();
            m_snapshots->OpenSnapshots();
            connect(m_snapshots, &LayoutSnapshotWidgetController::closeSnapshot, this,
                    [this] { if (m_widget) m_widget->ShowSubPage(1); }, Qt::QueuedConnection);
        }
        return m_snapshots->Widget();
    case 3:
        if (!m_memberList) {
            m_memberList = new RemoteMemberlistWidgetController();
            connect(m_memberList, &RemoteMemberlistWidgetController::closeMemberList, this,
                    [this] { if (m_widget) m_widget->ShowSubPage(1); }, Qt::QueuedConnection);
        }
        return m_memberList->Widget();
    case 4:
        if (!m_bookmarks) {
            m_bookmarks = new SourceBookMarkWidgetController();
            m_bookmarks->RefreshList();
            connect(m_bookmarks, &SourceBookMarkWidgetController::closeBookMark, this,
                    [this] { if (m_widget) m_widget->ShowSubPage(1); }, Qt::QueuedConnection);
            connect(m_bookmarks, &SourceBookMarkWidgetController::sourceClicked, this,
                    &HomeWidgetController::OnSourceClicked);
        }
        return m_bookmarks->Widget();
    default:
        return nullptr;
    }
}

// True while sharing is on with share value 2 and second value 1. This combination keeps the right
// panel closed, so ShowRightPanel and the classroom updates ask here first.
bool HomeWidgetController::IsGuest() const {
    const ShareStatus share = Data()->GetShareStatus();
    return Data()->IsSharing() && share.GetValue() == 2 && share.GetSecond() == 1;
}

bool HomeWidgetController::RightPanelHidden() const {
    // isHidden looks at the panel's own flag. isVisible would also be false while the window
    // itself is not shown and would give the wrong answer during start-up. No window counts as
    // hidden.
    return !m_widget || m_widget->RightPanel()->isHidden();
}

void HomeWidgetController::SetRightPanelVisible(bool visible) {
    if (m_widget) m_widget->RightPanel()->setVisible(visible);
}

// Folding is allowed at any time, unfolding is refused for a guest. The fold button is placed
// along with the panel here, whereas SetRightPanelVisible changes the panel alone and makes no
// guest check.
void HomeWidgetController::ShowRightPanel(bool show) {
    if (!m_widget) return;
    if (!show) {
        SetRightPanelVisible(false);
        m_widget->PlaceFoldButton(true);
        return;
    }
    if (IsGuest()) return;
    SetRightPanelVisible(true);
    m_widget->PlaceFoldButton(false);
}

void HomeWidgetController::UnfoldRightPanel() { ShowRightPanel(true); }

// ---- the screen-mode road ----

// Every screen-mode request starts clean, so no field of an earlier one is sent again.
RemoteSwitchScreenModeManager* HomeWidgetController::ScreenModeRequest(int mode, int subMode, int fullScreenPos) {
    // Mode, submode and enlarged position go into each request. The id list, window layout and
    // toolbar location are optional, and callers must set them after this call because Clear would
    // wipe them. Each setter is paired with its Changed call, here and in the callers.
    RemoteSwitchScreenModeManager* m = Manager(m_screenModeManager);
    m->Clear();
    m->SetMode(mode);
    m->OnModeChanged();
    m->SetSubMode(subMode);
    m->OnSubModeChanged();
    m->SetFullScreenPos(fullScreenPos);
    m->OnFullScreenPosChanged();
    return m;
}

void HomeWidgetController::OnSendFullScreenPos(int pos) {
    RemoteSwitchScreenModeManager* m = ScreenModeRequest(m_mode, m_subMode, pos);
    // The id list is sent along unchanged, because the cleared request no longer holds it.
    m->SetSwitchIdList(m_switchIdList);
    m->OnSwitchIdListChanged();
    m->LoadData();
}

void HomeWidgetController::OnSendSwitchIdList(QList<int> list) {
    // Ours: the auto layout of up to four windows closes a gap itself.
    constexpr int kAutoLayoutMaxWindows = 4;
    RemoteSwitchScreenModeManager* m = ScreenModeRequest(m_mode, m_subMode, 0);
    // An id of 0 marks an empty window. In automatic mode [12, 0, 15] goes out as [12, 15], while
    // a list of five keeps its gap. removeOne takes out the first zero only. The member list is
    // left alone here: it changes when the box answers.
    if (m_mode == 0 && !list.isEmpty() && list.size() <= kAutoLayoutMaxWindows) list.removeOne(0);
    m->SetSwitchIdList(list);
    m->OnSwitchIdListChanged();
    m->LoadData();
}

void HomeWidgetController::DealScreenModeAnswer(ApiResponse* response) {
    HideBusy();
    // Serves both replies and pushes. The flag is taken and cleared before the error test, so a
    // refused restore cannot leave its toast to some later push.
    const bool toast = m_toastOnScreenModeReply;
    m_toastOnScreenModeReply = false;
    if (response->GetResult() != 0) {
        qDebug() << "RemoteSwitchScreenModeResponse error";
        return;
    }
    auto* answer = static_cast<DealRemoteSwitchScreenModeResponse*>(response);
    const ScreenModeData data = answer->GetData();
    Data()->UpdateSwitchScreenModeData(data);
    if (m_widget) m_widget->UpdateLayoutState(answer);
    QList<QRect> rects;
    for (const SwitchRect& r : data.GetSwitchRectList()) {
        // The two-point QRect constructor includes both corners: left 0 and right 99 make a width
        // of 100.
        rects.append(QRect(QPoint(r.GetLeft(), r.GetTop()), QPoint(r.GetRight(), r.GetBottom())));
    }
    // The box repeats its screen mode in every push: the live picture's windows are laid out
    // again (and repainted) only when the layout or its windows changed.
    const bool changed = data.GetMode() != GetMode() || data.GetSubMode() != GetSubMode() ||
                         data.GetFullScreenPos() != GetFullScreenPos() || data.GetSwitchIdList() != GetSwitchIdList() ||
                         rects != GetSwitchRectList();
    // These setters overwrite the values compared above, so the comparison has to come first. The
    // rectangles are set last, so that the layout refresh tied to them finds the new mode and ids
    // in place.
    SetMode(data.GetMode());
    SetSubMode(data.GetSubMode());
    SetFullScreenPos(data.GetFullScreenPos());
    SetSwitchIdList(data.GetSwitchIdList());
    if (changed) SetSwitchRectList(rects);
    if (toast) Toast(Text(492));
}

void HomeWidgetController::OnDealSwitchRectListChanged() {
    if (PlayerWidget* player = m_player->GetPlayerWidget()) player->GetOperateWidget()->RefreshLayout();
}

// ---- sources onto windows ----

void HomeWidgetController::OnSourceClicked(SurfaceItem surface, QRect rect, QPixmap pix) {
    // A positive id is a source the box already has, and a click toggles it in the layout. Without
    // an id only a file source can be used, and it has to be cast first.
    if (surface.GetId() > 0) {
        OnSurfaceItemChanged(surface, rect, pix);
        return;
    }
    if (surface.GetType() != kFileSourceType) return;
    if (!HasFreeWindow()) {
        Toast(Text(486));
        return;
    }
    // The flight needs a window to land in, which exists only if the list holds a 0. If the
    // automatic layout still has to add a window, the file is cast without the animation.
    const int index = m_switchIdList.indexOf(0);
    if (index >= 0) Fly(rect, WindowGlobalRect(index), pix);
    OnCastFile(surface, 0);
}

// Tells whether one more source can be placed. Mode 1 says yes because its single window is
// replaced. In mode 0 with a limit of 4, three ids leave room, and four ids do so only if one of
// them is 0. While the second screen is edited, its own window limit applies. Other modes need a 0
// in the list.
bool HomeWidgetController::HasFreeWindow() const {
    if (m_mode == 1) return true;
    if (m_mode == 0) {
        const FeatureSupport feature = Data()->GetFeatureSupport();
        const int limit = Data()->GetSubScreenEditStatus() ? feature.GetSecondWindowLimit() : feature.GetMaxScreenMode();
        if (m_switchIdList.size() < limit) return true;
    }
    return m_switchIdList.contains(0);
}

void HomeWidgetController::OnSurfaceItemChanged(SurfaceItem surface, QRect bgRect, QPixmap pix) {
    QList<int> list = m_switchIdList;
    // Checked before the states and the free window, so a source that is on screen can be removed
    // even if it could not be added now. With [7, 9] a click on 9 gives [7, 0], which automatic
    // mode then sends as [7].
    const int shown = list.indexOf(surface.GetId());
    if (shown >= 0) {
        list[shown] = 0;
        OnSendSwitchIdList(list);
        return;
    }
    if (surface.GetState() == 1) {
        Toast(Text(484));
        return;
    }
    if (surface.GetState() == 2) {
        Toast(Text(485));
        return;
    }
    if (!HasFreeWindow()) {
        Toast(Text(486));
        return;
    }
    // The single window is exchanged in place. An empty list in mode 1 falls through to the append
    // below.
    if (m_mode == 1 && list.size() == 1) {
        list[0] = surface.GetId();
        OnSendSwitchIdList(list);
        return;
    }
    // An empty window is filled first and has a rectangle to fly to. Appending leaves the new
    // window's place to the box, so there is nothing to animate.
    const int free = list.indexOf(0);
    if (free < 0) {
        list.append(surface.GetId());
    } else {
        list[free] = surface.GetId();
        Fly(bgRect, WindowGlobalRect(free), pix);
    }
    OnSendSwitchIdList(list);
}

QRect HomeWidgetController::WindowGlobalRect(int index) const {
    // Ids and rectangles are separate lists and may differ in length, so the index is checked
    // against the rectangles. A null rectangle stands for "no such window".
    if (index < 0 || index >= m_switchRectList.size()) return QRect();
    return m_player->GetSurfaceGlobalRect(m_switchRectList.at(index));
}

void HomeWidgetController::Fly(const QRect& from, const QRect& to, const QPixmap& pix) {
    if (!m_flyLabel) {
        // Created without a parent, so it is a window of its own and its geometry is in screen
        // coordinates, matching the global rectangles passed in. It is reused for later flights
        // and freed in the destructor.
        m_flyLabel = new QLabel();
        m_flyLabel->setAttribute(Qt::WA_TranslucentBackground);
        m_flyLabel->setScaledContents(true);
        m_flyLabel->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    m_flyLabel->setGeometry(from);
    m_flyLabel->setPixmap(pix.scaled(from.size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    m_flyLabel->show();
    auto* animation = new QPropertyAnimation(m_flyLabel, "geometry", this);
    animation->setDuration(kFlightMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    // The target is a point in the middle of the window, so the picture shrinks to nothing as it
    // arrives. Scaled contents make the pixmap follow the shrinking label.
    animation->setEndValue(QRect(to.center(), QSize(0, 0)));
    QLabel* label = m_flyLabel;
    connect(animation, &QPropertyAnimation::finished, label, &QWidget::hide);
    // The animation frees itself when it stops, while the label is merely hidden and kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeWidgetController::OnCastFile(SurfaceItem surface, int pos) {
    // A file on this computer has to be uploaded first, and the result comes through
    // OnUploadSucceed or OnUploadFailed. A file the box can already reach is cast by its path,
    // with the answer arriving in OnCallApiDidSuccess.
    if (surface.GetLocal() == 1) {
        if (!m_upload) {
            m_upload = new UploadScreenFileManager(this);
            connect(m_upload, &HttpApiManager::callApiSucceed, this, &HomeWidgetController::OnUploadSucceed);
            connect(m_upload, &HttpApiManager::callApiFailed, this, &HomeWidgetController::OnUploadFailed);
        }
        m_upload->SetFileList(QStringList{surface.GetFilePath()});
        m_upload->SetSingleFile(1);
        m_upload->SetPosition(pos);
        m_upload->LoadData();
        ShowBusy();
        return;
    }
    ShowBusy();
    DiskFileCastManager* m = Manager(m_diskFileCast);
    m->SetPosition(pos);
    m->OnPositionChanged();
    // A whiteboard file is announced as type 1, other files as type 0.
    m->SetType(surface.GetSubType() == kWhiteboardSubType ? 1 : 0);
    m->OnTypeChanged();
    m->SetPath(surface.GetFilePath());
    m->OnPathChanged();
    m->LoadData();
}

void HomeWidgetController::OnUploadSucceed(HttpApiResponse* response) {
    HideBusy();
    // The transfer can succeed while the box still refuses the file, which shows as a non-zero
    // code. A null response passes without a message.
    if (response && response->GetCode() != 0) Toast(response->GetMessage());
}

void HomeWidgetController::OnUploadFailed(int, const QString& message) {
    HideBusy();
    Toast(message);
}

// ---- live push and pull ----

void HomeWidgetController::LiveRequest(int type, bool on) {
    // Live streaming is off, so the server list is fetched first and DealRTMPOperate carries on
    // from there. If it is on, the code below asks for confirmation before stopping it.
    if (!on) {
        RTMPOperateManager* m = Manager(m_rtmpOperate);
        m->SetOperateType(kRTMPListServers);
        m->OnOperateTypeChanged();
        m->SetType(type);
        m->OnTypeChanged();
        // Remembered because the server picker's signal carries just the server, and
        // OnChooseRTMPServer has to know whether it was meant for push, 0, or pull, 1.
        m_lastLiveType = type;
        m->LoadData();
        return;
    }
    // One confirmation at a time, shared by push and pull.
    if (m_liveStopBox) return;
    const bool push = type == 0;
    const RTMPInfo server = push ? Data()->GetRTMPServer() : Data()->GetRTMPPullServer();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton);
    box->setTitle(Text(push ? 744 : 745));
    box->setMessage(Text(push ? 1235 : 1238).arg(server.GetName()));
    box->addButton(Text(push ? 1236 : 1239), QMessageBox::AcceptRole);
    box->addButton(Text(push ? 1237 : 1240), QMessageBox::RejectRole);
    // The server and type are captured by value, so the stop request names the server shown in the
    // box even if the status changes before the user answers.
    connect(box, &KRMessageBox::accepted, this, [this, server, type] { SwitchLive(server, 0, type); },
            Qt::QueuedConnection);
    connect(box, &KRFrame::closed, box, &QObject::deleteLater, Qt::QueuedConnection);
    m_liveStopBox = box;
    box->open();
}

// Sends one request for both directions: start 1 begins and 0 stops, type 0 is push and 1 is pull.
void HomeWidgetController::SwitchLive(const RTMPInfo& server, int start, int type) {
    RTMPSwitchManager* m = Manager(m_rtmpSwitch);
    m->SetServer(server);
    m->OnServerChanged();
    m->SetStart(start);
    m->OnStartChanged();
    m->SetType(type);
    m->OnTypeChanged();
    m->LoadData();
}

void HomeWidgetController::OnChooseRTMPServer(RTMPInfo server) { SwitchLive(server, 1, m_lastLiveType); }

void HomeWidgetController::DealRTMPOperate(ApiResponse* response) {
    HideBusy();
    if (response->GetResult() != 0) {
        Toast(response->GetMessage());
        return;
    }
    auto* answer = static_cast<RTMPOperateResponse*>(response);
    const QList<RTMPInfo> servers = answer->GetServers();
    const int type = answer->GetType();
    // No server leads to the settings prompt, a single one is started without asking, and two or
    // more are offered for choice. In that last case OnChooseRTMPServer sends the request later.
    if (servers.isEmpty()) {
        if (m_widget) m_widget->ShowLiveSettingsPrompt(type);
    } else if (servers.size() == 1) {
        SwitchLive(servers.first(), 1, type);
    } else if (m_widget) {
        m_widget->ShowRTMPServers(servers);
        // Asked for again after ShowRTMPServers, because the picker may be absent. The title tells
        // push from pull.
        if (RTMPServerSelectWidget* choice = m_widget->CurrentRTMPServerSelect()) {
            choice->setTitle(Text(type == 0 ? 1233 : 1234));
        }
    }
}

// ---- the box's screenshot ----

void HomeWidgetController::DropScreenshot() {
    // deleteLater, because OnScreenshotResult calls this while the screenshot object is still
    // emitting its signal. Clearing the member at once keeps the dying object from being used
    // again.
    if (m_screenshot) m_screenshot->deleteLater();
    m_screenshot = nullptr;
}

// Finishes the capture along one of three ways: a picture inside the answer is saved, file paths
// are downloaded, and anything else ends as a failure. The loading sign stays up until the chosen
// way is done.
void HomeWidgetController::DealSnapshot(ApiResponse* response) {
    ShowBusy();
    DropScreenshot();
    auto* answer = static_cast<RemoteSnapshotResponse*>(response);
    auto* shot = new ScreenshotWidgetController(answer->GetResult(), m_widget ? m_widget->PlayerArea() : nullptr);
    m_screenshot = shot;
    connect(shot, &ScreenshotWidgetController::result, this, &HomeWidgetController::OnScreenshotResult);
    connect(shot, &ScreenshotWidgetController::sendGroupFile, this, &HomeWidgetController::sendGroupFile);
    connect(shot, &KRWidgetController::widgetClosed, shot, &QObject::deleteLater, Qt::QueuedConnection);
    // Picture data in the answer is used before the paths and the result are looked at. The result
    // was handed to the screenshot object at its creation.
    if (!answer->GetJpegData().isEmpty()) {
        shot->SaveBase64Image(answer->GetJpegData());
        return;
    }
    QStringList paths;
    // The answer can name up to two files, and empty paths are left out. One path alone is enough
    // to start the download.
    for (const QString& path : {answer->GetFilePath(), answer->GetFilePathSec()}) {
        if (!path.isEmpty()) paths.append(path);
    }
    if (paths.isEmpty() || answer->GetResult() != 0) {
        m_capturePending = false;
        HideBusy();
        DropScreenshot();
        // A refusal says why in its message; an answer without a picture, or a refusal without
        // words, gets the failed screenshot's text.
        const QString message = answer->GetResult() != 0 ? answer->GetMessage().trimmed() : QString();
        Toast(message.isEmpty() ? Text(kTextScreenshotFailed) : message);
        return;
    }
    // False means that no result signal is to be waited for, so the pending flag and the loading
    // sign are cleared here instead of in OnScreenshotResult.
    if (!shot->DownloadScreenshots(paths)) {
        m_capturePending = false;
        HideBusy();
    }
}

void HomeWidgetController::OnScreenshotResult(bool success, QString message) {
    m_capturePending = false;
    HideBusy();
    // A failed save reports its message too.
    if (!message.isEmpty()) Toast(message);
    // The preview is worth keeping only if there is a group to send to, so the source list is
    // searched for a group entry.
    bool hasGroup = false;
    for (const SurfaceItem& item : Data()->GetSurfaceItemData().GetGroupList()) {
        if (item.GetType() == kGroupSourceType) hasGroup = true;
    }
    // Success, a share value other than 2, a group source and the extra layouts feature are
    // required together. If one is lacking, the saved picture stays but its controller is dropped.
    const bool offer = success && Data()->GetShareStatus().GetValue() != 2 && hasGroup &&
                       Data()->GetFeatureSupport().GetExtraLayouts();
    if (!offer) {
        DropScreenshot();
        return;
    }
    // A quiet capture skips the preview and its timer. Its controller then stays until
    // DropScreenshot or the destructor removes it.
    if (!m_captureQuiet && m_screenshot) {
        m_screenshot->ShowPreview();
        ScreenshotWidgetController* shot = m_screenshot;
        // The timer dies with the controller, so a preview closed earlier is not freed twice.
        QTimer::singleShot(kScreenshotKeepMs, shot, [shot] { shot->deleteLater(); });
    }
    KRNotificationCenter::DefaultCenter()->SendNotification("source photos update", nullptr);
}

// ---- volume and microphone ----

void HomeWidgetController::RefreshVolumeAndMic() {
    for (ApiManager** m : {reinterpret_cast<ApiManager**>(&m_volumeRead), reinterpret_cast<ApiManager**>(&m_micRead)}) {
        if (*m) {
            (*m)->SetCallback(nullptr);
            (*m)->Cancel();
            delete *m;
            *m = nullptr;
        }
    }
    // The old readers were removed above, so Manager creates new ones and the read type takes
    // effect, which it would not on existing objects.
    Manager(m_volumeRead, kVolumeRead)->LoadData();
    Manager(m_micRead, kVolumeRead)->LoadData();
    Manager(m_volumeGet)->LoadData();
    Manager(m_micGet)->LoadData();
}

// Pushes the whole cached audio state into an open dialog, and does nothing if none is open. A
// status of 1 means muted and shows level 0, while the stored value is kept: with a speaker value
// of 40, muting shows 0 and unmuting shows 40 again.
void HomeWidgetController::UpdateVolumeDialog() {
    if (!m_volumeDialog) return;
    m_volumeDialog->SetInputDeviceList(m_inputDevices);
    m_volumeDialog->SetOutputDeviceList(m_outputDevices);
    m_volumeDialog->SetInputDevice(m_defaultInput);
    m_volumeDialog->SetOutputDevice(m_defaultOutput);
    m_volumeDialog->SetInputMuteChecked(m_micStatus == 1);
    m_volumeDialog->SetInputVolume(m_micStatus == 1 ? 0 : m_micValue);
    m_volumeDialog->SetOutputMuteChecked(m_speakerStatus == 1);
    m_volumeDialog->SetOutputVolume(m_speakerStatus == 1 ? 0 : m_speakerValue);
    m_volumeDialog->SetOutputTesting(m_speakerTestStatus == 1);
    m_volumeDialog->SetInputTesting(m_micTestStatus == 1);
}

// ---- camera position ----

void HomeWidgetController::OnShowCameraPos(int surfaceId, int type) {
    // A second request replaces the first. The lambdas below capture their own object and not the
    // member, which may point to a newer one by the time a queued signal arrives.
    if (m_cameraPos) m_cameraPos->deleteLater();
    auto* camera = new CameraPosWidgetController(1);
    m_cameraPos = camera;
    connect(camera, &CameraPosWidgetController::canClosed, camera, &QObject::deleteLater, Qt::QueuedConnection);
    connect(camera, &CameraPosWidgetController::posListNone, this, [this, camera] {
        Toast(Text(689));
        camera->deleteLater();
    }, Qt::QueuedConnection);
    camera->SetMode(type);
    camera->LoadDeviceInfo(surfaceId);
    if (type == 1) camera->ShowWindow();
}

// ---- replies ----

void HomeWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Arriving here means that a reply came, not that the box agreed, so most branches test the
    // result themselves. The manager's identity decides which response class the static_cast may
    // use, so a branch must match its manager's real response type.
    const int result = response->GetResult();
    if (manager == m_screenModeManager || manager == m_screenModeNotify) {
        DealScreenModeAnswer(response);
    } else if (manager == m_volumeGet || manager == m_volumeSet || manager == m_volumeRead) {
        // The read manager works in the background and no ShowBusy belongs to it, so its replies
        // must not end the loading sign of another request.
        if (manager != m_volumeRead) HideBusy();
        if (result != 0) return;
        auto* answer = static_cast<RemoteVolumeControlResponse*>(response);
        SetSpeakerValue(answer->GetValue());
        SetSpeakerStatus(answer->GetStatus());
        if (manager != m_volumeGet) UpdateVolumeDialog();
    } else if (manager == m_micGet || manager == m_micSet || manager == m_micRead) {
        if (manager != m_micRead) HideBusy();
        if (result != 0) return;
        auto* answer = static_cast<RemoteVolumeControlResponse*>(response);
        SetMicValue(answer->GetValue());
        SetMicStatus(answer->GetStatus());
        UpdateVolumeDialog();
    } else if (manager == m_thumbnailManager) {
        auto* answer = static_cast<RemoteSurfaceThumbnailResponse*>(response);
        // The surface id travels as the key and is turned back into a number when the picture is
        // ready. toLatin1 loses nothing, as base64 is plain ASCII.
        ThumbnailDecoder()->Decode(QString::number(answer->GetSurfaceId()), answer->GetJpegData().toLatin1());
    } else if (manager == m_surfaceUpdateManager) {
        auto* answer = static_cast<RemoteSurfaceUpdateResponse*>(response);
        Data()->UpdateSurfaceItemData(answer->GetData());
        if (answer->GetNotice() == 1) Toast(Text(1209));
    } else if (manager == m_snapshotManager) {
        DealSnapshot(response);
    } else if (manager == m_rtmpSwitch) {
        HideBusy();
    } else if (manager == m_rtmpOperate) {
        DealRTMPOperate(response);
    } else if (manager == m_uibcSet) {
        HideBusy();
        if (result != 0) return;
        const int state = static_cast<UIBCSetResponse*>(response)->GetState();
        // A non-zero state counts as on, but only 1 and 0 are announced. A state of 2 would be
        // stored as on without a toast.
        Data()->UpdateUIBCStatus(state != 0);
        if (state == 1) Toast(Text(494));
        if (state == 0) Toast(Text(495));
    } else if (manager == m_diskFileCast) {
        HideBusy();
        if (result != 0) qDebug() << "DiskFileCastResponse failed";
    } else if (manager == m_castCheck) {
        HideBusy();
        // This is the second half of OnCallLocalCast(false): the signal held back there goes out
        // now if the box agreed.
        if (result == 0) {
            emit castClicked(false);
        } else {
            Toast(Text(349));
        }
    } else if (manager == m_campusJoin) {
        if (result == kJoinNotInClass) Toast(Text(1253));
        if (result == kJoinBusy) Toast(Text(1087));
    } else if (manager == m_audioListNotify) {
        auto* answer = static_cast<RemoteAudioListResponse*>(response);
        m_inputDevices = answer->GetAudioInputDevices();
        m_outputDevices = answer->GetAudioOutputDevices();
        UpdateVolumeDialog();
    } else if (manager == m_audioDefaultNotify) {
        auto* answer = static_cast<RemoteAudioDefaultResponse*>(response);
        m_defaultInput = answer->GetDefaultAudioInputDevice();
        m_defaultOutput = answer->GetDefaultAudioOutputDevice();
        UpdateVolumeDialog();
    } else if (manager == m_audioTest || manager == m_audioTestNotify) {
        if (result != 0) return;
        SetSpeakerTestStatus(static_cast<RemoteAudioTestResponse*>(response)->GetStatus());
        UpdateVolumeDialog();
    } else if (manager == m_micTest || manager == m_micTestNotify) {
        if (result != 0) return;
        SetMicTestStatus(static_cast<RemoteAudioTestResponse*>(response)->GetStatus());
        UpdateVolumeDialog();
    } else if (manager == m_subScreenManager) {
        HideBusy();
        if (result != 0) Toast(response->GetMessage());
    } else if (manager == m_secondScreenClean) {
        if (result == 0) Toast(Text(493));
    }
}

void HomeWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    HideBusy();
    // No success reply will follow, so the flags waiting for one are reset. Otherwise captures
    // would stay blocked, and a later screen-mode push would show the toast of a restore that
    // failed.
    if (manager == m_snapshotManager) m_capturePending = false;
    if (manager == m_screenModeManager) m_toastOnScreenModeReply = false;
    if (manager == m_screenModeManager || manager == m_volumeGet || manager == m_volumeSet || manager == m_micGet ||
        manager == m_micSet) {
        // A time-out or a lost connection carries no message of the box: its reason is the text.
        if (!response->isCanceled())
            Toast(response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage());
    }
}

// ---- annotation ----

QSize HomeWidgetController::GetPlayerSize() { return m_player->Widget()->size(); }

// Emits the player's signal with the present values, so listeners learn the offset and scale
// without waiting for the next change.
void HomeWidgetController::ReportScale() {
    emit m_player->screenScale(m_player->GetAppliedRect().topLeft(), m_player->GetAppliedScale());
}

void HomeWidgetController::SetViewRect(QRect rect, int scale) { m_player->SetTransRect(rect, scale); }

void HomeWidgetController::AttachAnnotation(QWidget* view, QWidget* bar, bool show) {
    if (!view) return;
    // Buttons, panel and cover are settled first, then the bar and the view are placed into that
    // state.
    RefreshAnnotationState();
    if (m_widget) m_widget->SetAnnotationBar(show, bar);
    PlayerWidget* player = m_player->GetPlayerWidget();
    auto* stack = player ? qobject_cast<QStackedLayout*>(player->layout()) : nullptr;
    if (!stack) return;
    if (show) {
        // The view is added once, since showing it again finds it already in the stack.
        if (stack->indexOf(view) < 0) stack->addWidget(view);
        stack->setCurrentWidget(view);
    } else {
        // Removing the view from the layout does not delete it, so it can be shown again. The
        // operate widget is then made current, so the player reacts to input as before.
        stack->removeWidget(view);
        stack->setCurrentWidget(player->GetOperateWidget());
    }
}

QImage HomeWidgetController::GrabPlayerImage() {
    QWidget* live = m_player->Widget();
    QImage image(live->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before painting. If there is no
    // player widget, the caller receives this transparent image in the live view's size.
    image.fill(Qt::transparent);
    if (PlayerWidget* player = m_player->GetPlayerWidget()) {
        // Paints the render widget alone, so controls or annotations lying over the picture do not
        // end up in the image.
        player->GetRenderWidget()->render(&image, QPoint(0, 0), QRegion(),
                                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

void HomeWidgetController::OnAnnotationStatusChanged(bool) { RefreshAnnotationState(); }

// ---- notifications ----

void HomeWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    DataCenter* data = Data();
    if (name == "feature support update") {
        UpdateFeatureSupport();
        RefreshHomeState();
    } else if (name == "cast status changed") {
        UpdateLocalCastItem();
    } else if (name == "record status changed") {
        UpdateRecordState();
    } else if (name == "share status changed") {
        // Left alone during annotation, which hides the panel and the menu itself.
        // RefreshAnnotationState runs UpdateShareState when annotation has ended, so the change is
        // not lost. The campus live branch below works the same way.
        if (!data->IsAnnotationRunning()) UpdateShareState();
    } else if (name == "reconnect and logged in") {
        // Subscriptions are sent again after each reconnect, and the network cover that "box
        // disconnected" put up is removed.
        SubscribeHomeNotify();
        SetCover(kCoverNone);
    } else if (name == "box disconnected") {
        SetCover(kCoverNetwork);
        delete m_inspect;
    } else if (name == "HDKT classroom status changed" || name == "online classroom status changed") {
        RefreshClassroomState();
    } else if (name == "online classroom class state changed") {
        UpdateClassState();
    } else if (name == "rtmp status changed") {
        UpdateLivePushItem();
    } else if (name == "rtmp pull status changed") {
        UpdateLivePullItem();
    } else if (name == "uibc status changed") {
        UpdateUIBCItem();
    } else if (name == "HDKT lesson header changed" || name == "NOTIFY_OLCR_MEMBER_LIST_UPDATE") {
        UpdateLessonHeader();
    } else if (name == "Campus live status changed") {
        if (!data->IsAnnotationRunning()) UpdateLiveReceiverState();
    } else if (name == "Campus live action changed") {
        OnCampusLiveAction();
    } else if (name == "KOLTA classroom status changed") {
        UpdateKoltaClassState();
    } else if (name == "subscreen status changed") {
        UpdateScreenItem();
    } else if (name == "screen edit mode status changed") {
        OnScreenEditModeChanged();
    } else if (name == "screen linkage status changed") {
        m_player->HideToolBar();
    }
}

void HomeWidgetController::SubscribeHomeNotify() {
    // The thumbnails and the source lists come as the box's pushes: both are subscriptions.
    Manager(m_thumbnailManager, ApiManager::kRequestTypeSubscribe)->LoadData();
    Manager(m_screenModeNotify)->LoadData();
    Manager(m_surfaceUpdateManager, ApiManager::kRequestTypeSubscribe)->LoadData();
    m_player->ReloadStreamRequests();
    for (ApiManager* m : std::initializer_list<ApiManager*>{Manager(m_audioDefaultNotify), Manager(m_audioListNotify),
                                                             Manager(m_audioTestNotify), Manager(m_micTestNotify)}) {
        // On a reconnect these managers may still hold the request of the old connection, so it is
        // cancelled before a new one is sent. On the first run they have just been created.
        m->Cancel();
        m->LoadData();
    }
}

WelcomeThemeWidgetController* HomeWidgetController::WelcomeTheme() {
    if (!m_welcomeTheme) m_welcomeTheme = new WelcomeThemeWidgetController();
    return m_welcomeTheme;
}

void HomeWidgetController::RefreshHomeState() {
    RefreshAnnotationState();
    // This call and UpdateRecordState both write the record button and its text. The recording
    // status runs second, so it has the last word in a full refresh; swapping the two would let
    // the class status overwrite it.
    UpdateKoltaClassState();
    UpdateRecordState();
    UpdateLocalCastItem();
    RefreshClassroomState();
    UpdateClassState();
    UpdateLivePushItem();
    UpdateLivePullItem();
    UpdateUIBCItem();
    WelcomeTheme()->UpdateStatus();
    UpdateLiveReceiverState();
    UpdateShareState();
    UpdateScreenItem();
    // Brings a new window in line with an edit mode that was already active when it was built.
    OnScreenEditModeChanged();
}

// Translates the box's features into visible buttons and items. A share value of 2 also removes
// the share, classroom and activity buttons. It is called again after share and live changes,
// because the result depends on them as well as on the features.
void HomeWidgetController::UpdateFeatureSupport() {
    if (!m_widget) return;
    const FeatureSupport feature = Data()->GetFeatureSupport();
    const int shareState = Data()->GetShareStatus().GetValue();
    m_widget->SetMenuButtonVisible(kAnnotationButton, feature.GetAnnotation());
    m_widget->SetMenuButtonVisible(kWhiteboardButton, feature.GetAnnotation());
    m_widget->SetMoreItemState(HomeWidget::ItemApp, feature.GetApps() ? 1 : -1);
    m_widget->SetMoreItemState(HomeWidget::ItemClassRecording, feature.GetClassRecording() ? 1 : -1);
    m_widget->SetMoreItemState(HomeWidget::ItemQRShare, feature.GetQRShare() ? 1 : -1);
    m_widget->SetMenuButtonVisible(kShareButton, feature.GetShare() && shareState != 2);
    const bool classroom = !Data()->IsMutexByLiveReceiver() && shareState != 2;
    m_widget->SetMenuButtonVisible(kClassroomButton, classroom);
    // The lesson kind is not considered here. RefreshClassroomState and UpdateLessonHeader set the
    // same button with that rule, so the call made last decides.
    m_widget->SetMenuButtonVisible(kActivityButton, classroom);
}

void HomeWidgetController::RefreshAnnotationState() {
    if (!m_widget) return;
    const bool running = Data()->IsAnnotationRunning();
    m_widget->SetMenuButtonChecked(kWhiteboardButton, running);
    m_widget->SetMenuButtonChecked(kAnnotationButton, running);
    // Starts from no cover. If annotation is over, the share and live updates below put the plain
    // cover back where it is still due.
    SetCover(kCoverNone);
    if (running) {
        m_widget->BottomMenu()->hide();
        SetRightPanelVisible(false);
    } else {
        m_widget->BottomMenu()->show();
        // The panel stays closed during the withdrawn lesson kind, even though the menu comes
        // back.
        if (Data()->GetHDKTLessonHeaderData().GetType() != kWithdrawnLesson) SetRightPanelVisible(true);
        m_player->ResetPiPView();
        // Both states are ignored as notifications while annotation runs, so they are applied now.
        // They follow the line that shows the panel because they may have to hide it again.
        UpdateShareState();
        UpdateLiveReceiverState();
    }
    // Dialogs and popups are closed whether annotation has begun or ended, so none is left
    // standing over a changed window.
    delete m_inspect;
    delete m_volumeDialog;
    if (m_widget->LayoutPopup()) m_widget->LayoutPopup()->Dismiss();
    if (MoreSelectWidget* more = m_widget->CurrentMoreMenu()) more->hide();
    if (m_widget->ActivityMenu()) m_widget->ActivityMenu()->Dismiss();
    delete m_cameraPos;
}

// A live broadcast that excludes other functions hides the panel and covers the player. If it is
// over, panel and picture return, unless a withdrawn lesson or annotation still holds them back;
// in that case neither is touched here.
void HomeWidgetController::UpdateLiveReceiverState() {
    if (Data()->IsMutexByLiveReceiver()) {
        SetRightPanelVisible(false);
        SetCover(kCoverPlain);
    } else if (Data()->GetHDKTLessonHeaderData().GetType() != kWithdrawnLesson && !Data()->IsAnnotationRunning()) {
        SetRightPanelVisible(true);
        SetCover(kCoverNone);
    }
    UpdateFeatureSupport();
}

void HomeWidgetController::UpdateShareState() {
    if (!m_widget) return;
    DataCenter* data = Data();
    const bool sharing = data->IsSharing();
    m_widget->SetMenuButtonChecked(kShareButton, sharing);
    // Without the share feature the panel and cover are left to the other updates, while the
    // button state and the final steps still apply.
    if (data->GetFeatureSupport().GetShare()) {
        const ShareStatus share = data->GetShareStatus();
        // A campus live broadcast keeps the panel withdrawn whatever the share state.
        const bool free = data->GetHDKTLessonHeaderData().GetType() != kWithdrawnLesson && !data->IsAnnotationRunning() &&
                          !data->IsMutexByLiveReceiver();
        const int state = share.GetValue();
        const int kind = share.GetSecond();
        // With value 2 and kind 1, active sharing closes the panel and covers the player, whatever
        // else is going on. Once sharing is off, the panel returns only if nothing else holds it
        // back.
        if (state == 2 && kind == 1) {
            if (sharing) {
                SetRightPanelVisible(false);
                SetCover(kCoverPlain);
            } else if (free) {
                SetRightPanelVisible(true);
                SetCover(kCoverNone);
            }
        } else if ((state == 0 || state == 1 || (state == 2 && (kind == 0 || kind == 2))) && free) {
            SetRightPanelVisible(true);
            SetCover(kCoverNone);
        }
    }
    UpdateFeatureSupport();
    // Sharing that starts while the classroom status is not 0 asks the owner to close the
    // classroom window.
    if (sharing && data->GetHDKTStatus() != 0) emit closeClassroomWidget();
}

void HomeWidgetController::UpdateLocalCastItem() {
    if (!m_widget) return;
    // -1 if the device has no local cast, otherwise 1 while casting and 0 when idle.
    const int state = Data()->GetDevice().GetLocalCast() == 1 ? (Data()->IsCasting() ? 1 : 0) : -1;
    m_widget->SetMoreItemState(HomeWidget::ItemLocalCast, state);
}

void HomeWidgetController::UpdateRecordState() {
    if (!m_widget) return;
    const RecordStatus record = Data()->GetRecordStatus();
    const bool recording = Data()->IsRecording();
    m_widget->SetMenuButtonChecked(kRecordButton, recording);
    // Not recording gives text 501, a paused recording 503 and a running one 502. The pause flag
    // is looked at only while a recording exists.
    const int text = !record.GetRecording() ? 501 : (record.GetPaused() ? 503 : 502);
    m_widget->SetRecordText(Text(text));
    if (recording && record.GetNotice() && record.GetNoticeCount() != 0) m_widget->ShowRecordNotice();
}

// Shows the school platform's class on the record button, using the same checked state and the
// texts 502 and 501 as an ordinary recording.
void HomeWidgetController::UpdateKoltaClassState() {
    if (!m_widget) return;
    const bool inClass = Data()->GetKLStatus().GetStatus() == kKoltaInClass;
    m_widget->SetRecordInClass(inClass);
    m_widget->SetMenuButtonChecked(kRecordButton, inClass);
    m_widget->SetRecordText(Text(inClass ? 502 : 501));
}

// A lesson runs on the box: status 1 is a teacher known to the box with no course entered yet.
bool HomeWidgetController::InClass() const { return Data()->GetOLCRStatus() != 0 || Data()->GetHDKTStatus() >= 2; }

void HomeWidgetController::RefreshClassroomState() {
    if (!m_widget) return;
    const int hdkt = Data()->GetHDKTStatus();
    m_widget->UpdateClassButton(InClass());
    m_widget->SetActivityChecked(hdkt == kHDKTActivity);
    // The activity button disappears during the withdrawn lesson kind, except while an activity is
    // running, so that it can still be reached.
    m_widget->SetMenuButtonVisible(kActivityButton,
                                   Data()->GetHDKTLessonHeaderData().GetType() != kWithdrawnLesson || hdkt == kHDKTActivity);
    // Brings the panel back after a class. Online classroom, annotation, guest sharing and an
    // excluding live broadcast each prevent this. The test for a hidden panel avoids resetting the
    // cover when the panel is already open.
    if (Data()->GetOLCRStatus() == 0 && !Data()->IsAnnotationRunning() && !IsGuest() &&
        !Data()->IsMutexByLiveReceiver() && RightPanelHidden()) {
        SetRightPanelVisible(true);
        SetCover(kCoverNone);
    }
}

void HomeWidgetController::UpdateClassState() {
    if (!m_widget || Data()->IsAnnotationRunning()) return;
    const bool withdrawn = Data()->GetHDKTLessonHeaderData().GetType() == kWithdrawnLesson;
    if (withdrawn) {
        // The layout popup goes and its button is unchecked even for a guest. The guest test comes
        // afterwards and protects only the cover and the toolbar.
        if (LayoutPopupWidget* popup = m_widget->LayoutPopup()) popup->Dismiss();
        m_widget->SetMenuButtonChecked(kLayoutButton, false);
    }
    if (IsGuest()) return;
    if (withdrawn) {
        if (!RightPanelHidden()) SetCover(kCoverPlain);
        m_player->HideToolBar();
    } else if (RightPanelHidden()) {
        SetCover(kCoverNone);
    }
}

void HomeWidgetController::UpdateLessonHeader() {
    if (!m_widget) return;
    const bool inClass = InClass();
    m_widget->UpdateClassButton(inClass);
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    const QString teacher = header.GetClassTeacherId();
    // The photo is fetched only during a class, if no avatar is stored for this teacher and the
    // header names a picture. Later header updates then use the stored avatar.
    if (inClass && Data()->GetHDKTAvatar(teacher).isNull() && !header.GetClassTeacherPhoto().isEmpty()) {
        if (!m_photoDownload) {
            m_photoDownload = new HttpDownloadCacheManager(this);
            connect(m_photoDownload, &HttpDownloadCacheManager::finishedOne, this, &HomeWidgetController::OnTeacherPhoto);
        }
        HttpDownloadPair pair;
        // The teacher's id serves as the download id and comes back with the result, so the
        // picture is stored under the right person even if the header has changed meanwhile.
        pair.SetDownloadId(teacher);
        pair.SetDownloadUrl(BoxFileUrl(Data()->GetDevice().GetIpv4(), header.GetClassTeacherPhoto()).toString());
        m_photoDownload->AddDownloadPair(pair);
        m_photoDownload->LoadData();
    }
    const int hdkt = Data()->GetHDKTStatus();
    m_widget->SetMenuButtonVisible(kActivityButton, header.GetType() != kWithdrawnLesson || hdkt == kHDKTActivity);
}

// Created with the first thumbnail and reused. The function passed in undoes the base64 and reads
// the picture within the thumbnail bound, so larger pictures are not kept at full size.
PictureDecoder* HomeWidgetController::ThumbnailDecoder() {
    if (!m_thumbnailDecoder) {
        m_thumbnailDecoder = new PictureDecoder(
            [](const QString&, const QByteArray& base64) {
                return PictureReader::Read(QByteArray::fromBase64(base64), kSurfaceThumbnailBound, PictureReader::Shown::Small);
            },
            this);
        connect(m_thumbnailDecoder, &PictureDecoder::decoded, this, [this](const QString& key, const QImage& picture) {
            // The decoder hands over a QImage and the pixmap is made in this slot, since QPixmap
            // belongs to the GUI thread.
            Data()->UpdateSurfaceThumbnail(key.toInt(), QPixmap::fromImage(picture));
        });
    }
    return m_thumbnailDecoder;
}

void HomeWidgetController::OnTeacherPhoto(const HttpDownloadPair& pair) {
    if (!m_photoDecoder) {
        m_photoDecoder = new PictureDecoder(kTeacherPhotoBound, PictureReader::Shown::Small, this);
        connect(m_photoDecoder, &PictureDecoder::decoded, this, [this](const QString& key, const QImage& picture) {
            // An unreadable photo leaves the stored avatar and the button as they are.
            if (picture.isNull()) return;
            Data()->UpdateHDKTAvatar(key, QPixmap::fromImage(picture));
            // Run once more with the avatar now stored, so the button can take up the picture.
            if (m_widget) m_widget->UpdateClassButton(true);
        });
    }
    // The bytes are taken from the downloader while its finishedOne signal is being handled, and
    // the id from the pair becomes the key for the avatar.
    m_photoDecoder->Decode(pair.GetDownloadId(), m_photoDownload->GetData());
}

void HomeWidgetController::UpdateLivePushItem() {
    UpdateLiveItem(HomeWidget::ItemLivePush, Data()->GetRTMPStatus(), 754, 758, 757);
}

void HomeWidgetController::UpdateLivePullItem() {
    UpdateLiveItem(HomeWidget::ItemLivePull, Data()->GetRTMPPullStatus(), 755, 760, 759);
}

// Shared by push and pull, which differ in item and texts. State 0 is the running one and sets the
// item to 1; states 1 and 2 set it to 0. For push, state 2 with reason 1 shows text 754, reason 0
// shows 758, and a start shows 757. The quiet flag silences the toasts but not the item. An
// unknown state leaves the item unchanged.
void HomeWidgetController::UpdateLiveItem(int item, const RTMPStatus& status, int textReason1, int textReason0,
                                          int textStarted) {
    if (!m_widget) return;
    if (!Data()->GetFeatureSupport().GetLiveStreaming()) {
        m_widget->SetMoreItemState(item, -1);
        return;
    }
    switch (status.GetState()) {
    case 2:
        m_widget->SetMoreItemState(item, 0);
        if (!status.GetQuiet() && status.GetReason() == 1) Toast(Text(textReason1));
        if (!status.GetQuiet() && status.GetReason() == 0) Toast(Text(textReason0));
        break;
    case 1:
        m_widget->SetMoreItemState(item, 0);
        break;
    case 0:
        m_widget->SetMoreItemState(item, 1);
        if (!status.GetQuiet()) Toast(Text(textStarted));
        break;
    default:
        break;
    }
}

void HomeWidgetController::UpdateUIBCItem() {
    if (!m_widget) return;
    int state = -1;
    // The stored status counts only if the box has the feature bit; otherwise the state stays -1.
    if (Data()->GetFeatureSupport().IsFeature1Enable(kUIBCFeature)) state = Data()->GetUIBCStatus() ? 1 : 0;
    m_widget->SetMoreItemState(HomeWidget::ItemUIBC, state);
}

void HomeWidgetController::UpdateScreenItem() {
    if (!m_widget) return;
    m_widget->SetMoreItemState(HomeWidget::ItemScreen, Data()->GetHDMI2Status().isDisplayAloneMode() ? 1 : -1);
}

void HomeWidgetController::OnScreenEditModeChanged() {
    const bool edit = Data()->GetSubScreenEditStatus();
    qDebug("OnScreenEditModeChanged checked:%d", edit ? 1 : 0);
    if (m_widget) m_widget->SetEditMode(edit);
    // The player is told separately from the window, so its own view follows the edit mode too.
    if (PlayerWidget* player = m_player->GetPlayerWidget()) player->SetSubscreen(edit);
}

// ---- campus live ----

void HomeWidgetController::OnCampusLiveAction() {
    // Actions 1 and 3 open a box, 2 shows an end notice in the player, and 4 to 6 are plain
    // toasts. Actions 11 and 13 withdraw an open box, and other numbers are ignored.
    const CampusLiveActionData action = Data()->GetCampusLiveActionData();
    switch (action.GetAction()) {
    case 1:
        ShowLiveWillStart(action.GetSeconds(), action.GetName());
        break;
    case 2:
        if (m_widget) m_widget->PlayerArea()->ShowCampusLiveEndToast(action.GetSeconds());
        break;
    case 3:
        ShowLiveInvitation(action.GetId(), action.GetName());
        break;
    case 4:
        Toast(Text(1247).arg(action.GetName()));
        break;
    case 5:
        Toast(Text(1253));
        break;
    case 6:
        Toast(Text(1254));
        break;
    case 11:
    case 13:
        DropCampusLiveBox();
        break;
    default:
        break;
    }
}

void HomeWidgetController::DropCampusLiveBox() {
    // The member is cleared at once although the deletion is delayed, so a new box can be opened
    // in the same pass of the event loop.
    if (m_liveBox) m_liveBox->deleteLater();
    m_liveBox = nullptr;
}

void HomeWidgetController::CloseCampusLiveDialog(int dialogType) {
    CampusLiveDialogCloseManager* m = Manager(m_campusDialogClose);
    m->SetDialogType(dialogType);
    m->OnDialogTypeChanged();
    m->LoadData();
}

void HomeWidgetController::ShowLiveWillStart(int seconds, const QString& name) {
    // The countdown and the invitation share one member, so a box that is still open makes the
    // later one be ignored.
    if (m_liveBox || !m_widget) return;
    auto* box = new LiveWillStartMessageBox(m_widget);
    m_liveBox = box;
    box->SetCountdown(seconds);
    box->setTitle(Text(1249));
    box->setMessage(Text(1247).arg(name));
    box->SetCountdownButton(box->addButton(Text(2), QMessageBox::AcceptRole));
    // The box emits from its own timer: it goes once the signal has returned.
    connect(box, &LiveWillStartMessageBox::timerArrived, box, &QObject::deleteLater);
    connect(box, &KRFrame::closed, this, [this, box] {
        // Closing the box is reported with the dialog type, so the box knows which of the two
        // dialogs is gone. When the countdown runs out the box is deleted without this report from
        // here.
        CloseCampusLiveDialog(kLiveWillStartDialog);
        box->deleteLater();
    }, Qt::QueuedConnection);
    box->StartCountdown();
}

void HomeWidgetController::ShowLiveInvitation(const QString& id, const QString& name) {
    if (m_liveBox || !m_widget) return;
    auto* box = new LiveWillStartMessageBox(m_widget);
    m_liveBox = box;
    box->setTitle(Text(1250));
    box->setMessage(Text(1248).arg(name));
    box->addButton(Text(1251), QMessageBox::AcceptRole);
    box->addButton(Text(1252), QMessageBox::RejectRole);
    // Joining uses the id captured when the invitation arrived. The reply is handled under
    // m_campusJoin, where two refusal codes have their own toasts.
    connect(box, &KRMessageBox::accepted, this, [this, id] {
        CampusLiveJoinByIdManager* m = Manager(m_campusJoin);
        m->SetId(id);
        m->OnIdChanged();
        m->SetRequestSource(kJoinRequestSource);
        m->OnRequestSourceChanged();
        m->LoadData();
    }, Qt::QueuedConnection);
    connect(box, &KRFrame::closed, this, [this, box] {
        CloseCampusLiveDialog(kLiveInvitationDialog);
        box->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}

// ---- showing ----

bool HomeWidgetController::ShowHome() {
    qDebug() << "[HomeWidgetController::ShowHome]";
    const QSize size = Widget()->sizeHint();
    Show();
    // Centres the window on the whole desktop area. A 912 by 640 hint on a 1920 by 1080 desktop
    // gives the position (504, 220). The size hint was read before Show, so showing the window
    // cannot affect it.
    const QRect desktop = QApplication::desktop()->geometry();
    Widget()->setGeometry((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2, size.width(),
                          size.height());
    // The window is placed before decoding starts, and the caller learns from the return value
    // whether it did.
    return m_player->StartHomeDecode();
}

void HomeWidgetController::HideHome() {
    // Decoding stops before the window is hidden, the reverse of ShowHome.
    m_player->StopHomeDecode();
    Hide();
}

void HomeWidgetController::ShowMemberList() {
    if (m_widget) m_widget->ShowSubPage(3);
    // Makes sure the member list controller exists even if the window did not ask for the page or
    // is not there, so that listening can start.
    SubPage(3);
    if (m_memberList) m_memberList->StartListen();
}

// ---- home data ----

QVariant HomeWidgetController::GetData(int role) {
    // Lists are wrapped with fromValue and come back as the exact types that SetData tests for. An
    // unknown role gives an invalid QVariant.
    switch (role) {
    case RoleMode: return m_mode;
    case RoleSubMode: return m_subMode;
    case RoleFullScreenPos: return m_fullScreenPos;
    case RoleSwitchIdList: return QVariant::fromValue(m_switchIdList);
    case RoleSwitchRectList: return QVariant::fromValue(m_switchRectList);
    default: return QVariant();
    }
}

bool HomeWidgetController::SetData(int role, QVariant value) {
    switch (role) {
    case RoleMode:
    case RoleSubMode:
    case RoleFullScreenPos: {
        bool ok = false;
        // toInt also accepts convertible values: the text "3" is taken as 3, while "abc" clears ok
        // and the stored value stays as it was.
        const int v = value.toInt(&ok);
        if (!ok) return false;
        if (role == RoleMode) SetMode(v);
        if (role == RoleSubMode) SetSubMode(v);
        if (role == RoleFullScreenPos) SetFullScreenPos(v);
        return true;
    }
    case RoleSwitchIdList:
        // Lists must have exactly this type. value() would turn a foreign type into an empty list,
        // which would then pass for a layout without sources.
        if (value.userType() != qMetaTypeId<QList<int>>()) return false;
        SetSwitchIdList(value.value<QList<int>>());
        return true;
    case RoleSwitchRectList:
        if (value.userType() != qMetaTypeId<QList<QRect>>()) return false;
        SetSwitchRectList(value.value<QList<QRect>>());
        return true;
    default:
        return false;
    }
}
