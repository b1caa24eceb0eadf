/*
 * Drives the live display: it feeds the box's stream into a pipeline and turns clicks, keys and
 * motions into requests. Stream chunks go from m_showManager to the pipeline; pictures leave
 * through recvYUVData to the render widget, while sound goes straight to the audio sink. Requests
 * go out through managers built on first use, and the answer handlers tell their answers apart by
 * the manager's pointer. ApplyTransRect records the zoom and passes it to both layers. The widget
 * may be deleted from outside, so methods either test m_playerWidget or build it again through
 * GetPlayerWidget.
 */
#include "PlayerWidgetController.h"

#include <QDebug>
#include <QEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSet>

#include "AppManager.h"
#include "ClickSlider.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "LiveAudioSink.h"
#include "LiveStreamPipeline.h"
#include "OperateWidget.h"
#include "PlayerWidget.h"
#include "SurfaceToolBar.h"
#include "YUVRenderWidget.h"

namespace {
const char* const kCastStatusChanged = "cast status changed";

// Surface types and sub types of the toolbar rules.
bool IsFile(const SurfaceItem& item) { return item.GetType() == 7; }
bool IsPicture(const SurfaceItem& item) { return IsFile(item) && item.GetSubType() == 2; }
bool IsVideoOrAudio(const SurfaceItem& item) {
    return IsFile(item) && (item.GetSubType() == 3 || item.GetSubType() == 4);
}
bool IsOfficeDocument(const SurfaceItem& item) {
    return IsFile(item) && item.GetSubType() >= 11 && item.GetSubType() <= 15;
}
bool IsPagedSource(const SurfaceItem& item) {
    const int t = item.GetType();
    return t == 9 || t == 10 || t == 11 || t == 14 || t == 15;
}
bool IsWritingSource(const SurfaceItem& item) {
    const int t = item.GetType();
    return t == 9 || t == 10 || t == 14;
}
}  // namespace

PlayerWidgetController::PlayerWidgetController(QObject* parent, QIODevice* audioTarget) : KRWidgetController(parent) {
    m_pipeline = new LiveStreamPipeline({kVideoStreamType, kAudioStreamType}, this);
    // The picture signal is passed on as this controller's own, so the render widget can be
    // connected later, when Widget() builds it.
    connect(m_pipeline, &LiveStreamPipeline::pictureReady, this, &PlayerWidgetController::recvYUVData);
    connect(m_pipeline, &LiveStreamPipeline::decoderFinished, this, &PlayerWidgetController::StopHomeDecode);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kCastStatusChanged);
    // The pipeline must exist by now, because the sink is connected to it, and UpdateSound must
    // come after, because it tests whether a sink was kept.
    InitAudioDevice(audioTarget);
    UpdateSound();
    // Every full-frame request goes out through the pipeline, which keeps those after lost
    // pictures a second apart.
    connect(m_pipeline, &LiveStreamPipeline::fullFrameWanted, this, [this]() { Manager(m_fullFrameManager)->LoadData(); });
    // A reopened stream resumes mid-picture: ask for a whole one.
    connect(ConnectManager::ShareInstance(), &ConnectManager::streamReopened, this, [this]() {
        // Without a running decoder there is nothing to repair; StartHomeDecode asks for a full
        // picture itself.
        if (m_pipeline->IsRunning()) m_pipeline->RequestFullFrame(true);
    });
}

PlayerWidgetController::~PlayerWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // Decoding stops before the sink is deleted, since the decoder's thread writes to the sink
    // through a plain pointer.
    StopHomeDecode();
    delete m_audio;
    m_audio = nullptr;
    if (m_playerWidget) {
        m_playerWidget->removeEventFilter(this);
        SetWidget(nullptr);
        PlayerWidget* widget = m_playerWidget;
        // The member is cleared and the connections are cut before the delete, so the destroyed
        // handler from Widget() doesn't run in the middle of this destructor.
        m_playerWidget = nullptr;
        widget->disconnect(this);
        delete widget;
    }
    // The QPointer is null if the box is already gone, and deleting null does nothing.
    delete m_clearBox.data();
    for (ApiManager* m : std::initializer_list<ApiManager*>{
             m_showManager, m_fullFrameManager, m_pipManager, m_videoGetManager, m_videoNotifyManager,
             m_videoSetManager, m_pictureManager, m_officeManager, m_bookmarkManager, m_volumeManager,
             m_volumeStateManager, m_transformManager, m_transformStateManager, m_motionManager, m_rotationManager,
             m_wqlbSwitchManager, m_wqlbCleanManager, m_backManager, m_keyManager, m_focusManager,
             m_secondScreenManager, m_linkageManager}) {
        if (m) {
            // The managers call back into this controller, so each is cancelled before its
            // deletion. Those never used are still null. A new manager member has to be added to
            // this list.
            m->Cancel();
            delete m;
        }
    }
}

// Null as long as there is no AppManager; the callers test for that and fall back to empty values.
DataCenter* PlayerWidgetController::Data() const {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}

// Returns the manager held in the member and creates it on first use with this controller as
// callback. The request type is set only at creation, so the first call decides it. The same
// object serves later calls and keeps its old field values, which is why commands with optional
// fields call Clear() first.
template <typename M>
M* PlayerWidgetController::Manager(M*& member, int requestType) {
    if (!member) {
        member = new M();
        member->SetCallback(this);
        if (requestType != 0) member->SetRequestType(requestType);
    }
    return member;
}

// ---- widget ----

QWidget* PlayerWidgetController::Widget() {
    if (!m_playerWidget) {
        m_playerWidget = new PlayerWidget();
        SetWidget(m_playerWidget);  // installs the controller as the widget's event filter
        // Covers a deletion from outside, for example by the parent widget: the pipeline learns
        // that nothing is visible, and the cleared pointer lets the next Widget() build a new one.
        connect(m_playerWidget, &QObject::destroyed, this, [this]() {
            m_pipeline->SetVisible(false);
            m_playerWidget = nullptr;
        });
        m_playerWidget->SetCallback(this);
        m_playerWidget->GetOperateWidget()->GetToolBar()->SetCallback(this);
        YUVRenderWidget* render = m_playerWidget->GetRenderWidget();
        if (DataCenter* data = Data()) {
            const LoginInfo info = data->GetLoginInfo();
            // The stream size known from the login is set before the first picture arrives;
            // without a data centre the render widget keeps its own default.
            render->SetFrameSize(QSize(info.GetStreamWidth(), info.GetStreamHeight()));
        }
        render->OnFrameSizeChanged();
        connect(this, &PlayerWidgetController::recvYUVData, render, &YUVRenderWidget::OnRecvYUVFrame,
                Qt::AutoConnection);
        // The widget may already have a visible state that no Show event will report, so it is
        // read once here.
        UpdateVisible();
    }
    return m_playerWidget;
}

PlayerWidget* PlayerWidgetController::GetPlayerWidget() {
    // Builds the widget if needed, so the result is not null. Code that must not create a widget
    // tests m_playerWidget instead.
    Widget();
    return m_playerWidget;
}

bool PlayerWidgetController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_playerWidget && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The pipeline follows the widget's visibility; the event itself is still passed on to the
        // base class below.
        m_pipeline->SetVisible(event->type() == QEvent::Show);
    }
    return KRWidgetController::eventFilter(watched, event);
}

void PlayerWidgetController::UpdateVisible() { m_pipeline->SetVisible(m_playerWidget && m_playerWidget->isVisible()); }

// No sound while this computer casts its own screen to the box.
void PlayerWidgetController::UpdateSound() {
    DataCenter* data = Data();
    // Sound needs a sink that started and no casting. A missing data centre counts as not casting.
    m_pipeline->SetSoundOn(m_audio && !(data && data->IsCasting()));
}

void PlayerWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kCastStatusChanged) UpdateSound();
}

void PlayerWidgetController::SetRender(bool render) {
    YUVRenderWidget* widget = GetPlayerWidget()->GetRenderWidget();
    widget->SetIsRender(render);
    widget->OnIsRenderChanged();
}

void PlayerWidgetController::ResetPiPView() {
    // Only mode 2 with sub mode 1 at full scale is sent again; a zoomed view is left as the user
    // set it.
    if (GetMode() == 2 && GetSubMode() == 1 && m_appliedScale == kFullScale) {
        SetTransRect(QRect(0, 0, kBoxSpace, kBoxSpace), kFullScale);
    }
}

QRect PlayerWidgetController::GetSurfaceGlobalRect(QRect boxRect) { return GetPlayerWidget()->GetSurfaceGlobalRect(boxRect); }

void PlayerWidgetController::HideToolBar() {
    if (m_playerWidget) m_playerWidget->GetOperateWidget()->HideToolBar();
}

// ---- decoding ----

bool PlayerWidgetController::IsDecoding() const { return m_pipeline->IsRunning(); }

bool PlayerWidgetController::StartHomeDecode() {
    // A second start returns false and asks for no new picture.
    if (m_pipeline->IsRunning()) return false;
    // The subscription opens with the first start only. StopHomeDecode stops the pipeline but not
    // the subscription, so a later start finds it in place.
    GetShowManager();
    UpdateVisible();
    m_pipeline->Start();
    m_pipeline->RequestFullFrame(true);  // the box sends a full picture first
    qDebug() << "PlayerWidgetController::StartHomeDecode";
    return true;
}

void PlayerWidgetController::StopHomeDecode() {
    // Also called when the decoder finishes by itself, so it has to be harmless when nothing runs.
    if (!m_pipeline->IsRunning()) return;
    qDebug() << "PlayerWidgetController::StopHomeDecode";
    m_pipeline->Stop();
}

ShowManager* PlayerWidgetController::GetShowManager() {
    // Loads only on creation, unlike the commands below, which call LoadData each time; repeated
    // calls therefore don't subscribe again.
    if (!m_showManager) {
        Manager(m_showManager)->LoadData();
    }
    return m_showManager;
}

void PlayerWidgetController::OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) {
    // Only the stream subscription's data; asking must not open one.
    if (!m_showManager || manager != m_showManager) return;
    // Chunks are handed on in the order they arrive, with no parsing here.
    m_pipeline->PushChunk(data, length);
}

void PlayerWidgetController::InitAudioDevice(QIODevice* target) {
    m_audio = new LiveAudioSink(target);
    // A sink that can't start is deleted and m_audio stays null, which UpdateSound reads as no
    // sound. The connection below is then never made, so its lambda can't hold a dead pointer.
    if (!m_audio->Start()) {
        delete m_audio;
        m_audio = nullptr;
        return;
    }
    // Written straight from the decoder's thread: the sink takes sound from any thread.
    connect(m_pipeline, &LiveStreamPipeline::soundReady, m_audio,
            [audio = m_audio](const QByteArray& pcm) { audio->Write(pcm.constData(), pcm.size()); },
            Qt::DirectConnection);
}

// Sends the state requests again, and the stream request only if the decoder runs, so a stopped
// display doesn't reopen its stream.
void PlayerWidgetController::ReloadStreamRequests() {
    Manager(m_transformStateManager, ApiManager::kRequestTypeSubscribe)->LoadData();
    Manager(m_videoNotifyManager)->LoadData();
    Manager(m_volumeStateManager, ApiManager::kRequestTypeSubscribe)->LoadData();
    if (m_pipeline->IsRunning()) {
        // An existing manager has to be loaded by hand, because GetShowManager loads only a new
        // one.
        if (m_showManager) m_showManager->LoadData();
        else GetShowManager();
        m_pipeline->RequestFullFrame(true);
    }
}

// ---- layout questions ----

int PlayerWidgetController::GetMode() { return m_homeData ? m_homeData->GetData(HomeDataCallback::RoleMode).toInt() : -1; }
// Without home data the answer is -1, as for the mode and the full screen position, so the test in
// ResetPiPView fails and nothing is sent.
int PlayerWidgetController::GetSubMode() {
    return m_homeData ? m_homeData->GetData(HomeDataCallback::RoleSubMode).toInt() : -1;
}
int PlayerWidgetController::GetFullScreenPos() {
    return m_homeData ? m_homeData->GetData(HomeDataCallback::RoleFullScreenPos).toInt() : -1;
}
QList<int> PlayerWidgetController::GetSwitchIdList() {
    if (!m_homeData) return {};
    const QVariant v = m_homeData->GetData(HomeDataCallback::RoleSwitchIdList);
    // The data may hold a typed list or a plain list of variants. The second is converted entry by
    // entry, and an entry that is no number becomes 0.
    if (v.canConvert<QList<int>>()) return v.value<QList<int>>();
    QList<int> list;
    for (const QVariant& e : v.toList()) list.append(e.toInt());
    return list;
}
QList<QRect> PlayerWidgetController::GetSwitchRectList() {
    if (!m_homeData) return {};
    const QVariant v = m_homeData->GetData(HomeDataCallback::RoleSwitchRectList);
    if (v.canConvert<QList<QRect>>()) return v.value<QList<QRect>>();
    QList<QRect> list;
    for (const QVariant& e : v.toList()) {
        // One entry that is no rectangle empties the whole result; leaving it out would move the
        // later rectangles to wrong positions.
        if (!e.canConvert<QRect>()) return {};
        list.append(e.toRect());
    }
    return list;
}
QMap<int, QPixmap> PlayerWidgetController::GetSurfaceThumbnailMap() {
    DataCenter* data = Data();
    return data ? data->GetSurfaceThumbnailMap() : QMap<int, QPixmap>();
}
QMap<int, SurfaceItem> PlayerWidgetController::GetSurfaceItemMap() {
    DataCenter* data = Data();
    return data ? data->GetSurfaceItemMap() : QMap<int, SurfaceItem>();
}
QList<SurfaceItem> PlayerWidgetController::GetExtendScreenList() {
    DataCenter* data = Data();
    return data ? data->GetSurfaceItemData().GetExtendScreenList() : QList<SurfaceItem>();
}

void PlayerWidgetController::OnNewSwitchIdList(QList<int> list) { emit newSwitchIdList(list); }
void PlayerWidgetController::OnCastNewFile(SurfaceItem item, int pos) { emit castNewFile(item, pos); }
void PlayerWidgetController::OnFullScreenPos(int pos) { emit fullScreenPos(pos); }

// ---- commands ----

void PlayerWidgetController::SwitchPiP(PiPItem item) {
    RemoteSwitchPiPManager* m = Manager(m_pipManager);
    // The request takes a list, so a single change goes as a list of one.
    m->SetPiPList(QList<PiPItem>{item});
    m->OnPiPListChanged();
    m->LoadData();
}

void PlayerWidgetController::SendTransform(int scale, int x0, int y0, int x1, int y1) {
    // Separate from m_transformStateManager, whose subscription brings the box's own zoom state to
    // HandleZoomAnswer.
    RemoteScreenTransformManager* m = Manager(m_transformManager, 1);
    m->SetScale(scale);
    m->OnScaleChanged();
    m->SetX0(x0);
    m->OnX0Changed();
    m->SetY0(y0);
    m->OnY0Changed();
    m->SetX1(x1);
    m->OnX1Changed();
    m->SetY1(y1);
    m->OnY1Changed();
    m->LoadData();
}

void PlayerWidgetController::SetTransRect(QRect rect, int scale) {
    // The view changes at once, without waiting for the box. The box then gets the scale and the
    // top left corner, with -1 for both values of the other corner.
    ApplyTransRect(rect, scale);
    SendTransform(scale, rect.left(), rect.top(), -1, -1);
}

// Changes the local view only and sends nothing. HandleZoomAnswer relies on this: if it used
// SetTransRect, each state from the box would go back to it as a new command.
void PlayerWidgetController::ApplyTransRect(QRect rect, int scale) {
    m_appliedRect = rect;
    m_appliedScale = scale;
    PlayerWidget* player = GetPlayerWidget();
    // Both layers need the same rectangle, or a click would land on a different place than the
    // picture shows.
    player->GetOperateWidget()->SetTrans(rect, scale);
    player->GetRenderWidget()->SetTransRect(QRectF(rect));
    emit screenScale(rect.topLeft(), scale);
}

void PlayerWidgetController::HandleZoomAnswer(RemoteScreenTransformResponse* response) {
    // 64-bit: 65536 x 1000000 does not fit 32 bits, and a scale of 0 or below has no view.
    const qint64 scale = response->GetScale();
    if (scale > kFullScale) {
        // The view's side is the box space divided by the zoom; adding scale before dividing by
        // twice the scale rounds to the nearest number. At one and a half times full scale the
        // exact side is 43690.67 and the result 43691, where plain division would give 43690.
        const qint64 size = (qint64(kBoxSpace) * kFullScale * 2 + scale) / (2 * scale);  // rounded
        const QRect view(response->GetX0(), response->GetY0(), static_cast<int>(size), static_cast<int>(size));
        // A scale so large that the side rounds to 0 makes the rectangle invalid. The far corner
        // is tested with the values the box reported.
        if (view.isValid() && response->GetX0() >= 0 && response->GetY0() >= 0 && response->GetX1() <= kBoxSpace &&
            response->GetY1() <= kBoxSpace) {
            ApplyTransRect(view, static_cast<int>(scale));
            return;
        }
    } else if (scale < kFullScale) {
        // Below full scale the box is told to go back to full scale, and the local view is reset
        // right after.
        SendTransform(kFullScale, 0, 0, -1, -1);
    }
    // Reached at exactly full scale, below it, and for a zoomed view that failed the checks above;
    // only the case below it sends a command.
    ApplyTransRect(QRect(0, 0, kBoxSpace, kBoxSpace), kFullScale);
}

void PlayerWidgetController::SendMotionEvent(int action, int x1, int y1, int x2, int y2) {
    RemoteFileMotionEventManager* m = Manager(m_motionManager);
    // The manager is shared with SendScrollEvent, so a scroll direction left from there has to be
    // cleared.
    m->Clear();
    m->SetAction(action);
    m->OnActionChanged();
    m->SetX1(x1);
    m->OnX1Changed();
    m->SetY1(y1);
    m->OnY1Changed();
    // A second point of 0, 0 stands for none: the points 100, 200 and 0, 0 go out as 100, 200 and
    // -1, -1 with a pointer count of 1.
    const bool one = x2 == 0 && y2 == 0;
    m->SetX2(one ? -1 : x2);
    m->OnX2Changed();
    m->SetY2(one ? -1 : y2);
    m->OnY2Changed();
    m->SetPointerCounts(one ? 1 : 2);
    m->OnPointerCountsChanged();
    m->LoadData();
}

void PlayerWidgetController::SendScrollEvent(int x, int y, bool up) {
    RemoteFileMotionEventManager* m = Manager(m_motionManager);
    m->Clear();
    m->SetAction(8);
    m->OnActionChanged();
    m->SetX1(x);
    m->OnX1Changed();
    m->SetY1(y);
    m->OnY1Changed();
    // The direction travels as 1 for up and 0 for down, and the point is the place of the scroll,
    // as for a single pointer.
    m->SetScrollUP(up ? 1 : 0);
    m->OnScrollUPChanged();
    m->SetPointerCounts(1);
    m->OnPointerCountsChanged();
    m->LoadData();
}

// Translates a key press into the box's key codes: held modifiers first, in the order Ctrl, Shift,
// Alt, then the key itself. Ctrl+Shift+A gives 113, 59, 29. A null event or an unknown key without
// modifiers gives an empty list, which SendKeyEvent doesn't send.
QList<int> PlayerWidgetController::KeyEventToKeyCodes(QKeyEvent* event) {
    QList<int> codes;
    if (!event) return codes;
    const int key = event->key();
    Qt::KeyboardModifiers mods = event->modifiers();
    // A modifier key being pressed counts as held (Qt leaves it out of a modifier key's own event).
    if (key == Qt::Key_Shift) mods |= Qt::ShiftModifier;
    if (key == Qt::Key_Control) mods |= Qt::ControlModifier;
    if (key == Qt::Key_Alt) mods |= Qt::AltModifier;
    // The keypad's own keys have separate codes and return before the modifiers are added: 5 on
    // the keypad gives 149, while 5 on the main keys gives 12.
    if (mods & Qt::KeypadModifier) {
        switch (key) {
        case Qt::Key_Asterisk: return {155};
        case Qt::Key_Plus: return {157};
        case Qt::Key_Minus: return {156};
        case Qt::Key_Period: return {158};
        case Qt::Key_Slash: return {154};
        case Qt::Key_NumLock: return {143};
        default:
            if (key >= Qt::Key_0 && key <= Qt::Key_9) return {144 + (key - Qt::Key_0)};
            break;
        }
        // X11 marks every key of the keypad, also Enter and (Num Lock off) the arrows, Home,
        // End, Page Up/Down, Insert and Delete: those give the codes of the main keys.
    }
    if (mods & Qt::ControlModifier) codes << 113;
    if (mods & Qt::ShiftModifier) codes << 59;
    if (mods & Qt::AltModifier) codes << 57;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The sum is formed before the shift operator appends it, so A gives 29 and Z gives 54.
        codes << 29 + (key - Qt::Key_A);
        return codes;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        codes << 7 + (key - Qt::Key_0);
        return codes;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // F1 gives 131 and F12 gives 142.
        codes << 131 + (key - Qt::Key_F1);
        return codes;
    }
    // Qt reports the character typed, so with Shift held the 1 key of a US layout arrives as
    // Key_Exclam. Shifted characters therefore map to the code of their key: Shift+1 gives 59, 8,
    // and 8 is also the code of the plain 1. The table is built once, on first use.
    static const QHash<int, QList<int>> table = {
        {Qt::Key_Escape, {111, 4}},
        {Qt::Key_QuoteLeft, {68}}, {Qt::Key_AsciiTilde, {68}},
        {Qt::Key_Minus, {69}}, {Qt::Key_Underscore, {69}},
        {Qt::Key_Equal, {70}}, {Qt::Key_Plus, {70}},
        {Qt::Key_BracketLeft, {71}}, {Qt::Key_BraceLeft, {71}},
        {Qt::Key_BracketRight, {72}}, {Qt::Key_BraceRight, {72}},
        {Qt::Key_Backslash, {73}}, {Qt::Key_Bar, {73}},
        {Qt::Key_Semicolon, {74}}, {Qt::Key_Colon, {74}},
        {Qt::Key_Apostrophe, {75}}, {Qt::Key_QuoteDbl, {75}},
        {Qt::Key_Comma, {55}}, {Qt::Key_Less, {55}},
        {Qt::Key_Period, {56}}, {Qt::Key_Greater, {56}},
        {Qt::Key_Slash, {76}}, {Qt::Key_Question, {76}},
        {Qt::Key_Exclam, {8}}, {Qt::Key_At, {9}}, {Qt::Key_NumberSign, {10}}, {Qt::Key_Dollar, {11}},
        {Qt::Key_Percent, {12}}, {Qt::Key_AsciiCircum, {13}}, {Qt::Key_Ampersand, {14}},
        {Qt::Key_Asterisk, {15}}, {Qt::Key_ParenLeft, {16}}, {Qt::Key_ParenRight, {7}},
        {Qt::Key_Backspace, {67}}, {Qt::Key_Tab, {61}}, {Qt::Key_CapsLock, {115}}, {Qt::Key_Space, {62}},
        {Qt::Key_Return, {66}}, {Qt::Key_Enter, {66}}, {Qt::Key_ScrollLock, {116}}, {Qt::Key_Print, {121}},
        {Qt::Key_Insert, {124}}, {Qt::Key_Home, {122}}, {Qt::Key_PageUp, {92}}, {Qt::Key_Delete, {112}},
        {Qt::Key_End, {123}}, {Qt::Key_PageDown, {93}}, {Qt::Key_Up, {19}}, {Qt::Key_Down, {20}},
        {Qt::Key_Left, {21}}, {Qt::Key_Right, {22}}, {Qt::Key_Menu, {82}},
    };
    // A key without an entry adds nothing; pressing Shift alone therefore gives just 59, from the
    // modifier step above.
    codes += table.value(key);
    return codes;
}

void PlayerWidgetController::SendKeyEvent(QKeyEvent* event, bool press) {
    if (!event) return;
    QList<int> codes;
    if (press) {
        codes = KeyEventToKeyCodes(event);
    } else {
        // A release is sent only for the three modifiers, each with the code it has on a press;
        // releasing another key leaves the list empty and sends nothing.
        switch (event->key()) {
        case Qt::Key_Shift: codes << 59; break;
        case Qt::Key_Control: codes << 113; break;
        case Qt::Key_Alt: codes << 57; break;
        default: break;
        }
    }
    if (codes.isEmpty()) return;
    UIBCKeyEventManager* m = Manager(m_keyManager);
    m->SetKeyCodeList(codes);
    m->OnKeyCodeListChanged();
    m->LoadData();
}

void PlayerWidgetController::SetUIBCFocus(int surfaceId) {
    UIBCSetFocusManager* m = Manager(m_focusManager);
    m->SetSurfaceId(surfaceId);
    m->OnSurfaceIdChanged();
    m->LoadData();
}

// Takes the same path as the toolbar's button, so the limit on extended screens holds here too.
bool PlayerWidgetController::SetExtendScreen(int surfaceId, bool on) { return OnExtendScreenClicked(surfaceId, on); }

// ---- toolbar ----

void PlayerWidgetController::ShowBusy() {
    // Both answer handlers call HideBusy before they check anything, so the next answer of any
    // manager ends this display.
    if (m_playerWidget) KRProgressHUD::showHUDInWidget(m_playerWidget, 500);
}

void PlayerWidgetController::HideBusy() {
    if (m_playerWidget) KRProgressHUD::hideHUDForWidget(m_playerWidget);
}

void PlayerWidgetController::ShowWarning(const QString& text) {
    showOVToastInWidget(m_playerWidget, text, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}

// Sends a surface id with an operation number. The number's meaning belongs to the manager: 0 asks
// for the state from the picture and volume managers, but means next for the office manager and
// forward for the bookmark manager.
template <typename M>
static void SendOperate(M* m, int surfaceId, int operateType) {
    m->SetSurfaceId(surfaceId);
    m->OnSurfaceIdChanged();
    m->SetOperateType(operateType);
    m->OnOperateTypeChanged();
    m->LoadData();
}

void PlayerWidgetController::OnSurfaceSelected(SurfaceItem item) {
    // Kept for FillVideoState, which later picks this surface out of the media list.
    m_toolBarItem = item;
    // The narrower file tests come first, because IsFile is also true for pictures and media.
    // Those two and the last branch ask for the state first, and the toolbar appears with the
    // answer; other files and type 9 show it at once.
    if (IsPicture(item)) {
        SendOperate(Manager(m_pictureManager), item.GetId(), 0);
    } else if (IsVideoOrAudio(item)) {
        // The request names no surface: the answer carries a list, and the entry is chosen by the
        // remembered item.
        Manager(m_videoGetManager)->LoadData();
    } else if (IsFile(item) || item.GetType() == 9) {
        if (m_playerWidget) m_playerWidget->GetOperateWidget()->ShowToolBar();
    } else {
        SendOperate(Manager(m_volumeManager), item.GetId(), 0);
    }
}

void PlayerWidgetController::OnPreviousClicked(SurfaceItem item) { Step(item, false); }

void PlayerWidgetController::OnNextClicked(SurfaceItem item) { Step(item, true); }

// Each kind of surface has its own request and numbering. Next is 1 for pictures, 0 for office
// documents and 1 for paged sources; previous is 2, 1 and 0 in the same order.
void PlayerWidgetController::Step(const SurfaceItem& item, bool next) {
    if (IsPicture(item)) {
        SendOperate(Manager(m_pictureManager), item.GetId(), next ? 1 : 2);
    } else if (IsOfficeDocument(item)) {
        SendOperate(Manager(m_officeManager), item.GetId(), next ? 0 : 1);
    } else if (IsPagedSource(item)) {
        WQLBSrcSwitchManager* m = Manager(m_wqlbSwitchManager);
        m->SetSurfaceId(item.GetId());
        m->OnSurfaceIdChanged();
        m->SetType(next ? 1 : 0);
        m->OnTypeChanged();
        m->LoadData();
        if (m_playerWidget) m_playerWidget->GetOperateWidget()->SetToolBarReopen();
    }
    ShowBusy();
}

void PlayerWidgetController::OnPlayClicked(SurfaceItem item, int status) {
    RemoteVideoSetManager* m = Manager(m_videoSetManager);
    // Play, seek, mute and loop share this manager, and a flag marks the field that a command
    // sets. Without Clear, a play after a seek would still carry the second and its flag.
    m->Clear();
    m->SetSurfaceId(item.GetId());
    m->OnSurfaceIdChanged();
    m->SetStatusFlag(1);
    m->SetStatus(status);
    m->OnStatusChanged();
    m->LoadData();
    ShowBusy();
}

void PlayerWidgetController::OnSeek(SurfaceItem item, int second) {
    RemoteVideoSetManager* m = Manager(m_videoSetManager);
    m->Clear();
    m->SetSurfaceId(item.GetId());
    m->OnSurfaceIdChanged();
    // Only the position is flagged here, so the status that Clear reset isn't taken for a command.
    m->SetSecondFlag(1);
    m->SetSecond(second);
    m->OnSecondChanged();
    m->LoadData();
    ShowBusy();
}

void PlayerWidgetController::OnCameraPosCtrlClicked(SurfaceItem item) {
    // The bar is hidden before the signal goes out. The last value of the signal tells the two
    // camera actions apart: 1 here, 2 for the list.
    HideToolBar();
    emit showCameraPos(item.GetId(), 1);
}

void PlayerWidgetController::OnCameraPosListClicked(SurfaceItem item) {
    HideToolBar();
    emit showCameraPos(item.GetId(), 2);
}

void PlayerWidgetController::OnVolumeClicked(SurfaceItem item, bool checked) {
    if (IsVideoOrAudio(item)) {
        RemoteVideoSetManager* m = Manager(m_videoSetManager);
        m->Clear();
        m->SetSurfaceId(item.GetId());
        m->OnSurfaceIdChanged();
        m->SetSecond(0);
        m->SetSecondFlag(0);
        // A checked button means sound on, so the mute value is its opposite; the second and the
        // status are sent with their flags at 0.
        m->SetMute(!checked);
        m->SetMuteFlag(1);
        m->SetStatus(0);
        m->SetStatusFlag(0);
        m->LoadData();
    } else {
        // Surfaces without media state use the volume request, with 5 for a checked button and 4
        // for an unchecked one.
        SendOperate(Manager(m_volumeManager), item.GetId(), checked ? 5 : 4);
    }
    ShowBusy();
}

void PlayerWidgetController::OnRotateClicked(SurfaceItem item) {
    RemoteSrcRotationManager* m = Manager(m_rotationManager);
    m->SetSurfaceId(item.GetId());
    m->OnSurfaceIdChanged();
    m->LoadData();
    ShowBusy();
}

void PlayerWidgetController::OnLoopClicked(SurfaceItem item, bool checked) {
    RemoteVideoSetManager* m = Manager(m_videoSetManager);
    m->Clear();
    m->SetSurfaceId(item.GetId());
    m->OnSurfaceIdChanged();
    m->SetLoopFlag(1);
    m->SetLoop(checked);
    m->OnLoopChanged();
    m->LoadData();
    ShowBusy();
}

void PlayerWidgetController::OnWQLBClearClicked(SurfaceItem item) {
    // Types 9, 10 and 14 can be cleared; 11 and 15 can be paged by Step but stop here.
    if (!IsWritingSource(item)) return;
    // At most one question is open: a new click replaces the earlier box.
    delete m_clearBox.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, m_playerWidget);
    box->setMessage(KRLocalization::ShareInstance()->krString(850));
    box->setDestructive();
    m_clearBox = box;
    // The user answers later, so the id is copied now; the clearing then hits the surface that was
    // clicked even if another has been selected since.
    const int id = item.GetId();
    connect(box, &KRMessageBox::accepted, this, [this, id]() {
        WQLBSrcCleanManager* m = Manager(m_wqlbCleanManager);
        m->SetSurfaceId(id);
        m->OnSurfaceIdChanged();
        m->LoadData();
        HideToolBar();
        ShowBusy();
    });
    // Queued, so the box isn't cleaned up while it is still sending its signal. By then a new
    // click may have deleted it, which the guard detects.
    connect(box, &KRMessageBox::closed, this, [this, guard = QPointer<KRMessageBox>(box)]() {
        if (!guard) return;
        // m_clearBox may already point to a newer box, which must stay known.
        if (m_clearBox == guard) m_clearBox = nullptr;
        guard->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}

void PlayerWidgetController::OnWQLBListClicked(SurfaceItem) { emit showWQLBClass(); }

void PlayerWidgetController::OnBackClicked(SurfaceItem item) {
    SurfaceItemBackManager* m = Manager(m_backManager);
    m->SetId(item.GetId());
    m->OnIdChanged();
    m->LoadData();
    ShowBusy();
}

// Switches a surface's extended screen on or off, within the box's limit. True means the request
// was sent, not that the box accepted it.
bool PlayerWidgetController::OnExtendScreenClicked(int surfaceId, bool on) {
    int count = 0;
    QSet<QString> files;
    for (const SurfaceItem& item : GetExtendScreenList()) {
        if (item.GetType() == 7) {
            // Several surfaces of one file count once: two entries with the same path and one of
            // another type give 2.
            if (files.contains(item.GetFilePath())) continue;
            files.insert(item.GetFilePath());
        }
        ++count;
    }
    if (on) {
        DataCenter* data = Data();
        const FeatureSupport feature = data ? data->GetFeatureSupport() : FeatureSupport();
        // The limit holds only for switching on and only if the feature is reported as enabled.
        // With a maximum of 2 and a count of 2, a further screen is refused with a warning and
        // nothing is sent.
        if (feature.GetExtendScreenEnable() > 0 && count >= feature.GetExtendScreenMaxCount()) {
            ShowWarning(KRLocalization::ShareInstance()->krString(486));
            return false;
        }
    }
    RemoteSecondScreenOperateManager* m = Manager(m_secondScreenManager);
    m->SetOperate(on);
    m->OnOperateChanged();
    m->SetSurfaceId(surfaceId);
    m->OnSurfaceIdChanged();
    m->SetFilePath(QString(""));
    m->OnFilePathChanged();
    m->LoadData();
    return true;
}

void PlayerWidgetController::OnLinkageClicked(bool checked) {
    RemoteLinkageSetManager* m = Manager(m_linkageManager);
    m->SetStart(checked);
    m->OnStartChanged();
    m->SetOwner(0);
    m->OnOwnerChanged();
    m->LoadData();
}

// Backward is 1, forward 0 and refresh 2 for this manager, and these three show no busy display.
void PlayerWidgetController::OnBackwardClicked(SurfaceItem item) { SendOperate(Manager(m_bookmarkManager), item.GetId(), 1); }
void PlayerWidgetController::OnForwardClicked(SurfaceItem item) { SendOperate(Manager(m_bookmarkManager), item.GetId(), 0); }
void PlayerWidgetController::OnRefreshClicked(SurfaceItem item) { SendOperate(Manager(m_bookmarkManager), item.GetId(), 2); }

// ---- answers ----

void PlayerWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Comes before the checks, so a refused or empty answer also ends the busy display.
    HideBusy();
    if (!manager || !response) return;
    if (response->GetResult() != 0) {
        // The box refused: a command the user gave warns with the box's text; state requests stay quiet.
        if (manager == m_videoGetManager || manager == m_videoSetManager || manager == m_pictureManager ||
            manager == m_volumeManager || manager == m_rotationManager || manager == m_wqlbSwitchManager ||
            manager == m_backManager || manager == m_officeManager || manager == m_bookmarkManager) {
            ShowWarning(response->GetMessage());
        }
        return;
    }
    // The manager's pointer tells which response class has arrived, and the casts below depend on
    // it. A manager must therefore be tested in the branch of its own response type.
    if (manager == m_pipManager) {
        qDebug() << "Receive RemoteSwitchPiPResponse";
    } else if (manager == m_videoSetManager) {
        // Only logged: the toolbar's media state is filled from the answers of m_videoGetManager
        // and m_videoNotifyManager.
        qDebug() << "Receive RemoteVideoSetResponse";
    } else if (manager == m_transformStateManager) {
        HandleZoomAnswer(static_cast<RemoteScreenTransformResponse*>(response));
    } else if (manager == m_videoGetManager || manager == m_videoNotifyManager) {
        FillVideoState(static_cast<RemoteVideoGetResponse*>(response));
    } else if (manager == m_pictureManager) {
        // Follows both the query from OnSurfaceSelected and a step to another picture, so the bar
        // is shown after either.
        if (m_playerWidget) m_playerWidget->GetOperateWidget()->ShowToolBar();
    } else if (manager == m_volumeManager || manager == m_volumeStateManager) {
        auto* volume = static_cast<RemoteSurfaceItemVolumeOperateResponse*>(response);
        if (!m_playerWidget) return;
        OperateWidget* layer = m_playerWidget->GetOperateWidget();
        SurfaceToolBar* bar = layer->GetToolBar();
        // An id of 0 means the bar has no surface. The subscription can also report other
        // surfaces, and those must not change this bar's button.
        if (bar->GetSurfaceId() == 0 || volume->GetSurfaceId() != bar->GetSurfaceId()) return;
        bar->GetButton(SurfaceToolBar::BTN_VOLUME)->setChecked(volume->GetVolume() == 1);
        layer->ShowToolBar();
    }
}

// The media state of the toolbar's surface: its buttons, the progress and the bar itself.
void PlayerWidgetController::FillVideoState(RemoteVideoGetResponse* video) {
    if (!m_playerWidget) return;
    for (const VideoItem& entry : video->GetVideoList()) {
        // Looks for the surface chosen last; if the list doesn't hold it, the toolbar stays as it
        // is.
        if (entry.GetSurfaceId() != m_toolBarItem.GetId()) continue;
        OperateWidget* layer = m_playerWidget->GetOperateWidget();
        SurfaceToolBar* bar = layer->GetToolBar();
        bar->GetButton(SurfaceToolBar::BTN_VOLUME)->setChecked(!entry.GetMute());
        bar->GetButton(SurfaceToolBar::BTN_PLAY)->setChecked(entry.GetStatus() == 0);
        bar->GetButton(SurfaceToolBar::BTN_LOOP)->setChecked(entry.GetLoop());
        // A negative length becomes 0, which also keeps the lower bound of qBound from exceeding
        // the upper one.
        const int total = qMax(0, entry.GetTotalSecond());
        bar->GetSlider()->setMaximum(total);
        // Set after the maximum, because a slider limits its value to the current range. With a
        // length of 90, a position of 120 is shown as 90.
        bar->GetSlider()->setValue(qBound(0, entry.GetSecond(), total));
        bar->SetCanShow(true);
        bar->Show();
        return;
    }
}

void PlayerWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    HideBusy();
    // A cancelled request is no failure to the user, so it ends without a warning.
    if (!manager || !response || response->isCanceled()) return;
    // Failures of these four managers are shown to the user; for the others only the busy display
    // goes away.
    if (manager == m_videoGetManager || manager == m_videoSetManager || manager == m_pictureManager ||
        manager == m_volumeManager) {
        ShowWarning(response->GetMessage());
    }
}
