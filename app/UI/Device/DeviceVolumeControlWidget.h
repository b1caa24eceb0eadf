/*
 * Declares a dialog whose two sound directions share one set of cell helpers, with public setters
 * that fix the direction. The owner fills it through those setters, gives it a callback for mute,
 * volume and test, and connects to its signals for device changes.
 */
#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "AudioDeviceInfo.h"
#include "KRMessageBox.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class RemoteVolumeLevelSubscribeManager;
class VolumeControlWidgetCallback;

// The speaker and microphone dialog (least form): one cell per direction with its device list,
// mute, volume and test; it shows what it is given and reports the user's actions.
class DeviceVolumeControlWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    // The values index m_cells and the title table, so they must stay 0 and 1.
    enum Cell { Input = 0, Output = 1 };

    explicit DeviceVolumeControlWidget(QWidget* parent = nullptr);
    ~DeviceVolumeControlWidget() override;

    // The callback is not owned and must outlive its use here. While it is null, mute, volume and
    // test actions are dropped.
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

    // These accessors do not check cell, which must be Input or Output.
    QComboBox* DeviceBox(int cell) const { return m_cells[cell].devices; }
    QPushButton* MuteButton(int cell) const { return m_cells[cell].mute; }
    QSlider* VolumeSlider(int cell) const { return m_cells[cell].slider; }
    QLabel* VolumeLabel(int cell) const { return m_cells[cell].value; }
    QPushButton* TestButton(int cell) const { return m_cells[cell].test; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

signals:
    void changeInputDevice(AudioDeviceInfo device);
    void changeOutputDevice(AudioDeviceInfo device);

private:
    struct CellWidgets {
        QComboBox* devices = nullptr;
        QPushButton* mute = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QPushButton* test = nullptr;
        // Has the same order as the rows of devices, so a chosen row finds its device.
        QList<AudioDeviceInfo> list;
    };
    QWidget* BuildCell(int cell);
    void SetDevice(int cell, const AudioDeviceInfo& device);
    void SetDeviceList(int cell, const QList<AudioDeviceInfo>& devices);
    void SetVolume(int cell, int value);
    void SetTesting(int cell, bool testing);
    void ReportVolume(int cell);

    CellWidgets m_cells[2];
    VolumeControlWidgetCallback* m_callback = nullptr;
    // Null until the first SubscribeVolumeLevel; deleted by the destructor.
    RemoteVolumeLevelSubscribeManager* m_subscribe = nullptr;
};
