#pragma once

#include <QList>
#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CameraItem.h"

class CameraAuthWidget;
class CameraMenuPopupWidget;
class CameraSettingsWidgetCallback;
class ClickSlider;
class KRMessageBox;
class SettingCameraListWidget;

// The camera page: the common cameras with their add row and the camera speed, and the tracking
// cameras with their add row and the box's HDMI input preview. A camera's menu gives it a role,
// switches its use for casting, renames or deletes it; a click previews it.
class CameraSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
    Q_PROPERTY(int Speed READ GetSpeed WRITE SetSpeed NOTIFY OnSpeedChanged)
    Q_PROPERTY(QList<CameraItem> CommonCameras READ GetCommonCameras WRITE SetCommonCameras NOTIFY OnCommonCamerasChanged)
    Q_PROPERTY(QList<CameraItem> trackCameras READ GettrackCameras WRITE SettrackCameras NOTIFY OntrackCamerasChanged)
public:
    static constexpr int kAddCommonKey = 143;
    static constexpr int kAddTrackKey = 144;
    static constexpr int kReservedPreviewKey = 145;

    explicit CameraSettingsWidget(SettingsWidgetCallback* callback);
    ~CameraSettingsWidget() override;

    void SetCameraCallback(CameraSettingsWidgetCallback* callback) { m_cameraCallback = callback; }

    int GetSpeed() const { return m_speed; }
    void SetSpeed(int speed);
    // The speed and the slider set to speed, without sending it back to the box.
    void ShowSpeed(int speed);
    QList<CameraItem> GetCommonCameras() const { return m_commonCameras; }
    void SetCommonCameras(QList<CameraItem> cameras);
    void AppendCommonCameras(CameraItem camera);
    void BeforeAppendCommonCameras();
    QList<CameraItem> GettrackCameras() const { return m_trackCameras; }
    void SettrackCameras(QList<CameraItem> cameras);
    void AppendtrackCameras(CameraItem camera);
    void BeforeAppendtrackCameras();

    void UpdateItem(int key, QVariant value) override;
    void KRFormButtonClicked(KRForm* form, KRFormItem* item) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) override;

    // After a camera change: the rename or delete question and the credentials box go.
    void CloseDialogs();
    void CloseAuthWidget();
    // A refused camera change: under the password of the open credentials box, else a toast.
    void ShowCameraError(const QString& text);

    KRForm* CameraForm() const { return m_cameraForm; }
    KRForm* TrackForm() const { return m_trackForm; }
    SettingCameraListWidget* CommonList() const { return m_commonList; }
    SettingCameraListWidget* TrackList() const { return m_trackList; }
    ClickSlider* Slider() const { return m_slider; }
    CameraMenuPopupWidget* MenuPopup() const { return m_menu; }
    KRMessageBox* MessageBox() const { return m_messageBox; }
    CameraAuthWidget* AuthWidget() const { return m_authWidget; }

public slots:
    void OnRenameBtnClicked(CameraItem camera);
    void OnDelBtnClicked(CameraItem camera);
    void OnAuthBtnClicked(CameraItem camera);
    void OnCameraClicked(CameraItem camera);
    void OnAddBtnClicked(CameraItem::CameraSourceCategory category);
    void OnHandShowCameraMenu(CameraItem camera);
    void OnChangeTeacherLabel(CameraItem camera);
    void OnChangeStudentLabel(CameraItem camera);
    void OnChangeCastProperty(CameraItem camera);

signals:
    void OnSpeedChanged();
    void OnCommonCamerasChanged();
    void OntrackCamerasChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Rebuild();
    KRForm* SubForm(int key, int title, const QList<CameraItem>& cameras, SettingCameraListWidget*& list);
    SettingCameraListWidget* CreateList();
    QWidget* SpeedRow();
    void OnMenuClicked(int menu, CameraItem camera);
    void DeleteMessageBox();
    void DeleteAuthWidget();

    CameraSettingsWidgetCallback* m_cameraCallback = nullptr;
    int m_speed = 0;
    QList<CameraItem> m_commonCameras;
    QList<CameraItem> m_trackCameras;
    KRForm* m_cameraForm = nullptr;
    KRForm* m_trackForm = nullptr;
    KRForm* m_commonSubForm = nullptr;
    KRForm* m_trackSubForm = nullptr;
    SettingCameraListWidget* m_commonList = nullptr;
    SettingCameraListWidget* m_trackList = nullptr;
    QWidget* m_speedRow = nullptr;
    ClickSlider* m_slider = nullptr;
    CameraMenuPopupWidget* m_menu = nullptr;
    KRMessageBox* m_messageBox = nullptr;
    CameraAuthWidget* m_authWidget = nullptr;
};
