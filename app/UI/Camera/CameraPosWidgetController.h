/*
 * Declares the controller that joins the camera view, the stream decoder and the box's request
 * managers by implementing the callback interface of each. User actions come in through the widget
 * overrides, the box's answers through the two API overrides, and pictures through the decoder
 * overrides, which run on another thread. These paths meet in shared members such as the current
 * position, the changed flag and the retry timer, so a change to one path has to be checked
 * against the others.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <atomic>

#include "ApiManagerCallback.h"
#include "CameraItem.h"
#include "CameraPosWidget.h"
#include "CameraPosWidgetCallback.h"
#include "CameraPosition.h"
#include "KRRtspStreamDecode.h"
#include "KRWidgetController.h"

class Base64Pictures;
class CameraDeviceInfoGetManager;
class CameraDeviceMoveManager;
class CameraDevicePositionSetManager;
class KRMessageBox;
class ModalBaseWidget;
class PosListItemModel;

// One network camera: its live RTSP picture, steering through the box, and the camera's preset
// positions (list, add, rename, store, remove, clear, go to). In a window of its own or embedded.
class CameraPosWidgetController : public KRWidgetController,
                                  public CameraPosWidgetCallback,
                                  public ApiManagerCallback,
                                  public KRRtspStreamDecodeCallback {
    Q_OBJECT
public:
    explicit CameraPosWidgetController(bool window);
    ~CameraPosWidgetController() override;

    QWidget* Widget() override;
    // A CameraPosWidget::CONTENT_TYPE; the home window passes its plain number.
    void SetMode(int type);
    void SetPreviewMode(bool pictureOnly);
    void SetSmallPreview(bool small) { m_smallPreview = small; }
    // Stores a copy and does nothing else: a picture already running and the view are not touched
    // by this call.
    void SetCameraItem(const CameraItem& camera) { m_camera = camera; }
    void LoadDeviceInfo(int surfaceId);
    void LoadDeviceInfoByUuid(const QString& uuid);
    void ShowWindow();
    void UpdateStatus(int status);
    void RequestClose();

    CameraPosWidget::CONTENT_TYPE ContentType() const { return m_type; }
    CameraPosWidget* View() const { return m_view; }
    ModalBaseWidget* Window() const { return m_window; }
    PosListItemModel* Model() const { return m_model; }
    KRMessageBox* SaveChangesBox() const;
    CameraPosition CurrentPosition() const { return m_current; }
    // The decoder is held in a QPointer, so this also turns false by itself once the decoder
    // object is destroyed.
    bool IsDecoding() const { return m_decoder != nullptr; }
    bool IsChanged() const { return m_changed; }
    // The wait before the next device-info request while the box reports no address yet.
    int DeviceInfoRetryDelay() const { return m_retryDelay; }
    // Ask this rather than the delay to learn whether a request is waiting, because the delay
    // holds a value from the start, even when no timer runs.
    bool IsRetryPending() const { return m_retryTimer.isActive(); }

    // AdjustPosToolWidgetCallback
    void MoveCamera(bool hold, int directionX, int directionY, int directionZ) override;
    void SaveCurrentPosition() override;
    // PosListWidgetCallback
    void SelectPosition(CameraPosition position) override;
    void AddPosition(QString name) override;
    void RenamePosition(int index, QString name) override;
    void RemovePosition(int index) override;
    void ClearPositions() override;
    // Hands out a copy of the list, so a caller that changes it does not alter the numbers tracked
    // here.
    QList<int> UsedDefaultNumbers() override { return m_usedDefaultNumbers; }
    // ApiManagerCallback
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    // KRRtspStreamDecodeCallback (decoder thread)
    void OnReceiveYUVData(unsigned char* data, int size, int width, int height) override;
    // Like the picture callback, the two failure callbacks arrive on the decoder thread. Widgets
    // may only be touched on the GUI thread, so any visible reaction has to be passed over to it.
    void OnInitFailed() override;
    void OnReadFailed() override;

    // Sees events only of objects on which this controller was installed as a filter; returning
    // true keeps the event from the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Device-info retries while the box names no address yet: the first wait, doubling up to the last.
    static constexpr int kFirstRetryDelayMs = 1000;
    // Caps the doubling: the waits run 1000, 2000, 4000, 8000 and then 10000, since 16000 would
    // pass the limit.
    static constexpr int kMaxRetryDelayMs = 10000;

public slots:
    bool StartDecode();
    void StopDecode();

signals:
    // Carries the picture as a QByteArray, a type Qt can queue between threads, instead of the
    // decoder's raw pointer.
    void recvYUVData(QByteArray data, int w, int h);
    void posListNone();
    void canClosed();

private:
    CameraDeviceInfoGetManager* InfoManager();
    CameraDeviceMoveManager* MoveManager();
    CameraDevicePositionSetManager* PositionSetManager();
    void ConnectClose();
    void OnWidgetClosed();
    void SendDeviceInfo();
    void ScheduleDeviceInfoRetry();
    void OnDeviceInfo(ApiResponse* response);
    void OnMoveAnswer(ApiResponse* response);
    void OnPositionSetAnswer(ApiResponse* response);
    void SetCurrentPosition(int index, const QString& name);
    void RefillList(const QList<CameraPosition>& positions, int indexToSelect);
    void TrackDefaultNumber(const QString& name);
    void SizeList();
    Base64Pictures* Snapshots();
    void GoToPosition(const CameraPosition& position);
    void SendPositionSet(int type, int index, int nameFlag, const QString& name, int coordinateFlag);
    void ShowHUD();
    void ShowWarning(const QString& text);
    void SetCurrentFromList(const QList<CameraPosition>& list, int index);
    KRMessageBox* OpenSaveChangesBox();
    bool OpenWindow() const;

    // Const, so whether the controller has its own window is settled in the constructor and cannot
    // change later.
    const bool m_windowOption;
    bool m_changed = false;
    bool m_closing = false;
    // Atomic because decoder callbacks run beside the GUI thread; sharing a plain bool between the
    // two would be a data race.
    std::atomic<bool> m_decoderAnswered{false};
    bool m_smallPreview = false;
    bool m_closeConnected = false;
    const QString m_defaultPrefix;
    QList<int> m_usedDefaultNumbers;
    CameraItem m_camera;
    QPointer<KRRtspStreamDecode> m_decoder;
    // The managers start as null and are plain pointers: unlike a QPointer, they do not reset
    // themselves when the object is deleted.
    CameraDeviceInfoGetManager* m_infoManager = nullptr;
    CameraDeviceMoveManager* m_moveManager = nullptr;
    CameraDevicePositionSetManager* m_positionSetManager = nullptr;
    CameraPosWidget::CONTENT_TYPE m_type = CameraPosWidget::WIDGET_NONE;
    CameraPosWidget* m_view = nullptr;
    ModalBaseWidget* m_window = nullptr;
    PosListItemModel* m_model = nullptr;
    Base64Pictures* m_snapshots = nullptr;  // the positions' snapshots, off the GUI thread
    // Reads as null once the box is destroyed, so it must be checked before each use.
    QPointer<KRMessageBox> m_saveBox;
    CameraPosition m_current;
    QString m_uuid;
    QString m_rtspAddress;
    QString m_account;
    QString m_password;  // memory only, never logged
    QString m_storingName;
    // Held by value, so it is destroyed with the controller and cannot fire after it.
    QTimer m_retryTimer;
    int m_retryDelay = kFirstRetryDelayMs;
};
