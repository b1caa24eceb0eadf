#pragma once

#include <QLabel>
#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CameraItem.h"
#include "SettingCameraListWidget.h"

// The online-classroom page: the teacher and student cameras as two tiles, the three audio
// options and the server test; with camerasOnly only the tiles and a tip below them.
class OLCRSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kTeacherCameraKey = 120;
    static constexpr int kStudentCameraKey = 121;
    // The audio switches: key = 131 + the box's audio option type (1 to 3).
    static constexpr int kAudioKeyBase = 131;
    static constexpr int kFirstAudioKey = 132;
    static constexpr int kLastAudioKey = 134;
    static constexpr int kServerTestKey = 135;

    OLCRSettingsWidget(SettingsWidgetCallback* callback, bool camerasOnly);

    bool CamerasOnly() const { return m_camerasOnly; }

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    // A request that got no answer or was refused: the indicator goes and the reason shows.
    void ShowFailure(const QString& reason);

    KRForm* CameraForm() const { return m_cameraForm; }
    SettingCameraListWidget* CameraList() const { return m_cameraList; }
    QLabel* TipLabel() const { return m_tip; }
    KRForm* AudioForm() const { return m_audioForm; }
    KRForm* ServerForm() const { return m_serverForm; }

signals:
    void cameraClicked(CameraItem camera, bool selected);
    void delBtnClicked(CameraItem camera, int row);
    void addTeacherCamera();
    void addStudentCamera();
    void showServerTest();

protected:
    // The camera form follows its tiles' height, which grows when the page is too narrow for
    // both tiles side by side.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCameraForm();
    void BuildAudioForm();
    void BuildServerForm();

    const bool m_camerasOnly;
    QPointer<KRForm> m_cameraForm;
    QPointer<SettingCameraListWidget> m_cameraList;
    // The same list as the event filter sees it: compared without a cast, since its events go on
    // while it is destroyed.
    QPointer<QObject> m_watchedList;
    QPointer<QLabel> m_tip;
    QPointer<KRForm> m_audioForm;
    QPointer<KRForm> m_serverForm;
};
