#pragma once

#include <QList>
#include <QSize>
#include <QModelIndex>
#include <QStringList>

#include "ApiManagerCallback.h"
#include "CameraItem.h"
#include "KRWidget.h"

class Base64Pictures;
class QListView;
class QTimer;
class CameraThumbnailGetManager;
class CameraThumbnailNotifyManager;
class SettingCameraListItemDelegate;
class SettingCameraListModel;

// A wrapping grid of camera cells with each camera's latest picture, refreshed on a timer and
// from the box's pushes. The mode, fixed at construction, picks the cell size, the selection and
// the signals: 0 the camera settings page, 1 choosing a layout's cameras, 2 the camera chooser,
// 3 the teacher and student slots.
class SettingCameraListWidget : public KRWidget, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kThumbnailInterval = 5000;  // ms between picture requests
    // Ours: the largest a camera's thumbnail is drawn (the list, the layout preview).
    static constexpr QSize kThumbnailBound{480, 270};
    // Ours: a thumbnail's text is at most what one frame of the box carries.
    static constexpr int kMaxThumbnailText = 8 * 1024 * 1024;

    SettingCameraListWidget(int mode, QWidget* parent = nullptr);
    ~SettingCameraListWidget() override;

    int Mode() const { return m_mode; }
    void SetCameras(QList<CameraItem> cameras);
    void SetCameraPair(CameraItem first, CameraItem second);
    void SelectCameras(QStringList ids);
    QList<CameraItem> SelectedCameras();
    int HeightForCount(int n) const;
    // The height n cameras need at this width: as many columns as the width holds, at least one.
    int HeightForCount(int n, int width) const;
    // From now on the list is as high as its cameras need at its own width, also after a resize,
    // so that no row is cut off when the list is narrower than its usual columns.
    void FitHeightToWidth(int n);

    QListView* ListView() const { return m_listView; }
    SettingCameraListModel* Model();
    SettingCameraListItemDelegate* Delegate() const { return m_delegate; }
    QList<CameraItem> Cameras() const { return m_cameras; }
    int ChosenCount() const { return m_chosenCount; }
    int MaxChoices() const { return m_maxChoices; }
    // The refresh timer (none before the first list); tests shorten its interval.
    QTimer* ThumbnailTimer() const { return m_timer; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}

public slots:
    void OnThumbnailTimeout();

protected:
    // The pictures are asked for only while the list is on screen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

signals:
    void menuClicked(CameraItem camera, int row);
    void cameraClicked(CameraItem camera, bool selected = true);
    void cameraFullClicked(CameraItem camera, bool selected = true);
    // A camera's pushed picture was decoded (and shown, when it was one).
    void thumbNailUpdate(QString uuid);
    void addTeacherCamera();
    void addStudentCamera();

private:
    void OnClicked(const QModelIndex& index);
    void OnButtonClicked(const QModelIndex& index);
    void AppendRow(const CameraItem& camera);
    void StartRefresh();
    CameraThumbnailGetManager* ThumbnailGetManager();
    CameraThumbnailNotifyManager* ThumbnailNotifyManager();
    Base64Pictures* Thumbnails();
    void OnThumbnailDecoded(const QString& uuid, const QPixmap& pixmap);

    int HeightForRows(int rows) const;

    const int m_mode;
    int m_fitCount = -1;  // the cameras FitHeightToWidth sizes the list for; -1 when it does not
    QListView* m_listView = nullptr;
    SettingCameraListModel* m_model = nullptr;
    SettingCameraListItemDelegate* m_delegate = nullptr;
    QList<CameraItem> m_cameras;
    int m_chosenCount = 0;
    int m_maxChoices = 0;
    bool m_buttonPending = false;
    CameraThumbnailGetManager* m_getManager = nullptr;
    CameraThumbnailNotifyManager* m_notifyManager = nullptr;
    QTimer* m_timer = nullptr;
    Base64Pictures* m_thumbnails = nullptr;  // the pushed pictures, off the GUI thread
};
