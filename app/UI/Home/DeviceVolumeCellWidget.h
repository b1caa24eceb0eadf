#pragma once

#include <QList>

#include "AudioDeviceInfo.h"
#include "KRWidget.h"

class ClickSlider;
class DeviceVolumeLevelWidget;
class KRInput;
class QHBoxLayout;
class QLabel;
class QPushButton;

// One direction of the volume dialog (1 the microphone, 2 the speaker): device, test, level
// meter, mute and volume. It shows what it is given and reports what the user does.
class DeviceVolumeCellWidget : public KRWidget {
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2 };
    static constexpr const char* kNoneDevice = "none-device";

    DeviceVolumeCellWidget(int direction, QWidget* parent = nullptr);

    int GetDirection() const { return m_direction; }
    void SetDeviceList(const QList<AudioDeviceInfo>& devices);
    // Selects the device without reporting it as the user's choice.
    void SetDevice(const AudioDeviceInfo& device);
    void SetTesting(bool testing);
    void SetVolume(int value);

    QList<AudioDeviceInfo> Devices() const { return m_devices; }
    AudioDeviceInfo CurrentDevice() const { return m_current; }
    QLabel* TitleLabel();
    KRInput* DeviceInput();
    QPushButton* TestButton();
    DeviceVolumeLevelWidget* LevelWidget();
    QPushButton* MuteButton();
    ClickSlider* VolumeSlider();
    QLabel* ValueLabel();

signals:
    void audioSet(int direction, bool isMute, int value);
    void testAudio(int direction, bool bTest);
    void changeDevice(int direction, AudioDeviceInfo device);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitTestButton();
    QWidget* Row();
    QLabel* PreLabel(int textId);
    void OnDeviceChosen(int index);

    const int m_direction;
    QList<AudioDeviceInfo> m_devices;
    AudioDeviceInfo m_current;
    QHBoxLayout* m_deviceRow = nullptr;
    QLabel* m_title = nullptr;
    KRInput* m_input = nullptr;
    QPushButton* m_test = nullptr;
    DeviceVolumeLevelWidget* m_level = nullptr;
    // Taken off the cell's sides so that the meter's last bar ends on the rows' right edge.
    int m_leftInset = 0;
    int m_rightInset = 0;
    QPushButton* m_mute = nullptr;
    ClickSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
};
