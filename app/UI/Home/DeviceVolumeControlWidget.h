#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "AudioDeviceInfo.h"
#include "KRMessageBox.h"

class DeviceVolumeCellWidget;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class RemoteVolumeLevelNotifyManager;
class RemoteVolumeLevelSubscribeManager;
class VolumeControlWidgetCallback;

// The speaker and microphone dialog: a cell per direction with device, test, live level, mute and
// volume. It shows what its opener sets and reports the user's actions (volume, mute and test to
// the callback, device choices as signals); its only requests are the level pushes' subscription.
class DeviceVolumeControlWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    // The cells by direction.
    enum Cell { Input = 1, Output = 2 };

    explicit DeviceVolumeControlWidget(QWidget* parent = nullptr);
    ~DeviceVolumeControlWidget() override;

    void SetCallback(VolumeControlWidgetCallback* callback) { m_callback = callback; }
    void SubscribeVolumeLevel();

    void SetInputDevice(const AudioDeviceInfo& device);
    void SetOutputDevice(const AudioDeviceInfo& device);
    void SetInputDeviceList(const QList<AudioDeviceInfo>& devices);
    void SetOutputDeviceList(const QList<AudioDeviceInfo>& devices);
    void SetInputMuteChecked(bool checked);
    void SetOutputMuteChecked(bool checked);
    void SetInputVolume(int value);
    void SetOutputVolume(int value);
    void SetInputTesting(bool testing);
    void SetOutputTesting(bool testing);

    DeviceVolumeCellWidget* OutputCell();
    DeviceVolumeCellWidget* InputCell();
    DeviceVolumeCellWidget* CellOf(int cell) { return cell == Input ? InputCell() : OutputCell(); }
    QComboBox* DeviceBox(int cell);
    QPushButton* MuteButton(int cell);
    QSlider* VolumeSlider(int cell);
    QLabel* VolumeLabel(int cell);
    QPushButton* TestButton(int cell);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void changeInputDevice(AudioDeviceInfo device);
    void changeOutputDevice(AudioDeviceInfo device);

private:
    DeviceVolumeCellWidget* MakeCell(int direction);
    void ApplyLevel(DeviceVolumeCellWidget* cell, double level);
    void FitLineToRows();

    DeviceVolumeCellWidget* m_output = nullptr;
    DeviceVolumeCellWidget* m_input = nullptr;
    QFrame* m_line = nullptr;
    VolumeControlWidgetCallback* m_callback = nullptr;
    RemoteVolumeLevelSubscribeManager* m_subscribe = nullptr;
    RemoteVolumeLevelNotifyManager* m_notify = nullptr;
};
