/*
 * Declares the object between the live picture's widget, the surface toolbar and the box's request
 * managers. User actions come in through the two UI callback interfaces, answers come back through
 * ApiManagerCallback with the manager that asked, and news for other windows leaves as signals.
 * What the command methods share is state: the applied rect and scale, the toolbar's item and a
 * set of manager pointers that start null. Those pointers are meant to pass through the Manager
 * template by reference, so one member stands for one request object.
 */
#pragma once

#include <QByteArray>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QRect>

#include "ApiManagerCallback.h"
#include "HomeDataCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "PlayerWidgetCallback.h"
#include "SurfaceToolBarCallback.h"

// Forward declarations are enough because these classes appear below only as pointers or inside
// QPointer. SurfaceItem is held by value and the callback classes are bases, so their full
// definitions have to come from the includes above.
class ApiResponse;
class DataCenter;
class KRMessageBox;
class LiveAudioSink;
class LiveStreamPipeline;
class PlayerWidget;
class QIODevice;
class RemoteFileMotionEventManager;
class RemoteLinkageSetManager;
class RemoteRequestFullFrameManager;
class RemoteScreenTransformManager;
class RemoteScreenTransformResponse;
class RemoteSecondScreenOperateManager;
class RemoteSrcRotationManager;
class RemoteSurfaceItemBookmarkOperateManager;
class RemoteSurfaceItemOfficeOperateManager;
class RemoteSurfaceItemPictureOperateManager;
class RemoteSurfaceItemVolumeOperateManager;
class RemoteSwitchPiPManager;
class RemoteVideoGetManager;
class RemoteVideoNotifyManager;
class RemoteVideoSetManager;
class ShowManager;
class SurfaceItemBackManager;
class UIBCKeyEventManager;
class UIBCSetFocusManager;
class WQLBSrcCleanManager;
class WQLBSrcSwitchManager;

// The live picture of the box's screen: the stream chunks of ShowManager go into a
// LiveStreamPipeline, its pictures to the render widget and its sound to an audio sink. Also the
// command side of the live display: the operation layer and the surface toolbar call it through
// their callback interfaces.
class PlayerWidgetController : public KRWidgetController,
                               public PlayerWidgetCallback,
                               public SurfaceToolBarCallback,
                               public ApiManagerCallback,
                               public KRNotificationCallback {
    Q_OBJECT
public:
    // The box's screen stream: the chunk types of its video and its sound.
    static constexpr int kVideoStreamType = 1;
    static constexpr int kAudioStreamType = 2;
    // Widen to 64 bits before multiplying by this: 2147 * 1000000 still fits a 32-bit int, 2148 *
    // 1000000 does not, and kFullScale * kBoxSpace is 65536000000.
    static constexpr int kFullScale = 1000000;
    static constexpr int kBoxSpace = 65536;

    // audioTarget: write the sound there instead of the audio device (tests).
    explicit PlayerWidgetController(QObject* parent = nullptr, QIODevice* audioTarget = nullptr);
    ~PlayerWidgetController() override;

    QWidget* Widget() override;
    PlayerWidget* GetPlayerWidget();
    // Keeps the bare pointer, which does not notice when the callback is destroyed. The callback
    // must outlive its use here or be replaced first.
    void SetHomeDataCallback(HomeDataCallback* callback) { m_homeData = callback; }
    void ReloadStreamRequests();
    void SetRender(bool render);
    void ResetPiPView();
    QRect GetSurfaceGlobalRect(QRect boxRect);
    void HideToolBar();

    // The stream subscription (created and loaded on first use).
    ShowManager* GetShowManager();
    bool IsDecoding() const;
    // Null until a pipeline has been assigned. The controller stays the owner, so callers must not
    // delete it.
    LiveStreamPipeline* GetStreamPipeline() const { return m_pipeline; }
    // Until a transform is recorded this is a null QRect and GetAppliedScale() is 0, so check the
    // scale before dividing by it.
    QRect GetAppliedRect() const { return m_appliedRect; }
    int GetAppliedScale() const { return m_appliedScale; }
    // Tells that a sink object exists, not that sound is playing.
    bool HasAudio() const { return m_audio != nullptr; }
    LiveAudioSink* GetAudioSink() const { return m_audio; }
    SurfaceItem GetToolBarItem() const { return m_toolBarItem; }

    // Android key codes of a key press (empty for keys without one).
    static QList<int> KeyEventToKeyCodes(QKeyEvent* event);

    // PlayerWidgetCallback
    int GetMode() override;
    int GetSubMode() override;
    int GetFullScreenPos() override;
    // This list and the lists and maps below are returned by value: the widget gets a snapshot
    // that does not follow later changes. Qt's implicit sharing keeps the copy cheap until one
    // side writes to it.
    QList<int> GetSwitchIdList() override;
    QList<QRect> GetSwitchRectList() override;
    QMap<int, QPixmap> GetSurfaceThumbnailMap() override;
    QMap<int, SurfaceItem> GetSurfaceItemMap() override;
    QList<SurfaceItem> GetExtendScreenList() override;
    void OnNewSwitchIdList(QList<int> list) override;
    void OnCastNewFile(SurfaceItem item, int pos) override;
    void OnFullScreenPos(int pos) override;
    void SwitchPiP(PiPItem item) override;
    void SetTransRect(QRect rect, int scale) override;
    void SendMotionEvent(int action, int x1, int y1, int x2, int y2) override;
    void SendScrollEvent(int x, int y, bool up) override;
    void SendKeyEvent(QKeyEvent* event, bool press) override;
    void SetUIBCFocus(int surfaceId) override;
    bool SetExtendScreen(int surfaceId, bool on) override;

    // SurfaceToolBarCallback
    void OnSurfaceSelected(SurfaceItem item) override;
    // The toolbar passes a copy of its current item with the click, so the item stays valid even
    // if the toolbar is reset meanwhile.
    void OnPreviousClicked(SurfaceItem item) override;
    void OnNextClicked(SurfaceItem item) override;
    // status is the inverse of the button's state after the click: SurfaceToolBar sends 0 when
    // play has just become checked and 1 when it has become unchecked.
    void OnPlayClicked(SurfaceItem item, int status) override;
    // second is the toolbar slider's value, passed on unscaled.
    void OnSeek(SurfaceItem item, int second) override;
    void OnCameraPosCtrlClicked(SurfaceItem item) override;
    void OnCameraPosListClicked(SurfaceItem item) override;
    // checked is the state after the click, the one the user wants, not the one before it.
    void OnVolumeClicked(SurfaceItem item, bool checked) override;
    void OnRotateClicked(SurfaceItem item) override;
    void OnLoopClicked(SurfaceItem item, bool checked) override;
    void OnWQLBClearClicked(SurfaceItem item) override;
    void OnWQLBListClicked(SurfaceItem item) override;
    void OnBackClicked(SurfaceItem item) override;
    // The toolbar flips its button back at once when this returns false. The result therefore has
    // to be known on return and cannot wait for the box's answer.
    bool OnExtendScreenClicked(int surfaceId, bool on) override;
    // Carries no surface, unlike the other toolbar calls, so the switch is not tied to the
    // selected item.
    void OnLinkageClicked(bool checked) override;
    void OnBackwardClicked(SurfaceItem item) override;
    void OnForwardClicked(SurfaceItem item) override;
    void OnRefreshClicked(SurfaceItem item) override;

    // ApiManagerCallback
    void OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) override;
    // Declared together with the raw data form above: overriding only one overload would hide the
    // other in this class's scope.
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void OnReceiveNotification(const KRNotification& notification) override;
    // Runs only for objects that had this controller installed as their event filter. Returning
    // true stops the event before the watched object sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // A direct caller gets the result; when run through a signal connection it is lost.
    bool StartHomeDecode();
    void StopHomeDecode();

signals:
    // The size travels with each buffer, as the bytes alone do not tell width from height.
    void recvYUVData(QByteArray data, int w, int h);
    void newSwitchIdList(QList<int> list);
    void fullScreenPos(int pos);
    void castNewFile(SurfaceItem surface, int pos);
    void screenScale(QPoint p, int scale);
    // type: 1 position control, 2 position list (the camera window's content types).
    void showCameraPos(int surfaceId, int type);
    void showWQLBClass();

private:
    void InitAudioDevice(QIODevice* target);
    void ApplyTransRect(QRect rect, int scale);
    void HandleZoomAnswer(RemoteScreenTransformResponse* response);
    void SendTransform(int scale, int x0, int y0, int x1, int y1);
    // Previous or next page / picture of a surface.
    void Step(const SurfaceItem& item, bool next);
    void UpdateVisible();
    void UpdateSound();
    void ShowBusy();
    void HideBusy();
    void ShowWarning(const QString& text);
    DataCenter* Data() const;

    // M is deduced from the member: Manager(m_keyManager) yields a UIBCKeyEventManager*. The
    // reference lets the template store a new object in the member itself. It is only declared
    // here, so it can be used only where its definition is visible.
    template <typename M>
    M* Manager(M*& member, int requestType = 0);

    LiveStreamPipeline* m_pipeline = nullptr;  // a child of the controller
    HomeDataCallback* m_homeData = nullptr;
    // Built here; a parent that takes it (the home window) may delete it first (then cleared).
    PlayerWidget* m_playerWidget = nullptr;
    // QPointer turns null when the box is destroyed elsewhere, so test it before each use.
    QPointer<KRMessageBox> m_clearBox;
    SurfaceItem m_toolBarItem;
    LiveAudioSink* m_audio = nullptr;
    QRect m_appliedRect;
    int m_appliedScale = 0;

    // Unlike m_clearBox, this and the pointers below do not clear themselves when their object is
    // deleted.
    ShowManager* m_showManager = nullptr;
    RemoteRequestFullFrameManager* m_fullFrameManager = nullptr;
    RemoteSwitchPiPManager* m_pipManager = nullptr;
    RemoteVideoGetManager* m_videoGetManager = nullptr;
    RemoteVideoNotifyManager* m_videoNotifyManager = nullptr;
    RemoteVideoSetManager* m_videoSetManager = nullptr;
    RemoteSurfaceItemPictureOperateManager* m_pictureManager = nullptr;
    RemoteSurfaceItemOfficeOperateManager* m_officeManager = nullptr;
    RemoteSurfaceItemBookmarkOperateManager* m_bookmarkManager = nullptr;
    RemoteSurfaceItemVolumeOperateManager* m_volumeManager = nullptr;
    // A second object of the same class as m_volumeManager, as m_transformStateManager is to
    // m_transformManager. Callbacks name the manager that answered, so separate objects let the
    // two answers be told apart by pointer.
    RemoteSurfaceItemVolumeOperateManager* m_volumeStateManager = nullptr;
    RemoteScreenTransformManager* m_transformManager = nullptr;
    RemoteScreenTransformManager* m_transformStateManager = nullptr;
    RemoteFileMotionEventManager* m_motionManager = nullptr;
    RemoteSrcRotationManager* m_rotationManager = nullptr;
    WQLBSrcSwitchManager* m_wqlbSwitchManager = nullptr;
    WQLBSrcCleanManager* m_wqlbCleanManager = nullptr;
    SurfaceItemBackManager* m_backManager = nullptr;
    UIBCKeyEventManager* m_keyManager = nullptr;
    UIBCSetFocusManager* m_focusManager = nullptr;
    RemoteSecondScreenOperateManager* m_secondScreenManager = nullptr;
    RemoteLinkageSetManager* m_linkageManager = nullptr;
};
