/*
 * Builds two equal cells of controls, one for each sound direction, and keeps them in m_cells
 * under the Cell value. User actions leave by two ways: a device choice as a signal, and mute,
 * volume and test through the callback. Values from outside come in through the Input and Output
 * setters, which share one helper for each kind of value. The connected signals fire only on user
 * action, so setting a value does not report it back. Replies to the level subscription are only
 * logged when they fail.
 */
#include "DeviceVolumeControlWidget.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "ApiResponse.h"
#include "KRLocalization.h"
#include "RemoteVolumeLevelSubscribeManager.h"
#include "VolumeControlWidgetCallback.h"

namespace {
constexpr int kMaxVolume = 100;
constexpr int kSubscribe = 1;
// Text ids: microphone, speaker, test, stop.
constexpr int kCellTitle[] = {90102, 90101};
constexpr int kTestText = 90103;
constexpr int kStopText = 90104;
}  // namespace

DeviceVolumeControlWidget::DeviceVolumeControlWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("DeviceVolumeControlWidget"));
    setTitle(kr::Text(526));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    // Output is added first, so the speaker cell stands above the microphone cell although its
    // index is higher.
    column->addWidget(BuildCell(Output));
    column->addWidget(BuildCell(Input));
    setWidget(content);
}

DeviceVolumeControlWidget::~DeviceVolumeControlWidget() { delete m_subscribe; }

// The cell number picks the title, the m_cells slot and the object name: Input is 0, giving title
// 90102 and the name mute-btn-0. The controls are stored in m_cells for the setters and the
// handlers.
QWidget* DeviceVolumeControlWidget::BuildCell(int cell) {
    CellWidgets& c = m_cells[cell];
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(kr::Text(kCellTitle[cell]), box));
    c.devices = new QComboBox(box);
    c.mute = new QPushButton(box);
    c.mute->setObjectName(QStringLiteral("mute-btn-%1").arg(cell));
    c.mute->setCheckable(true);
    c.slider = new QSlider(Qt::Horizontal, box);
    c.slider->setRange(0, kMaxVolume);
    c.value = new QLabel(QStringLiteral("0"), box);
    c.test = new QPushButton(kr::Text(kTestText), box);
    c.test->setObjectName(QStringLiteral("play-btn"));
    c.test->setCheckable(true);
    for (QWidget* w : {static_cast<QWidget*>(c.devices), static_cast<QWidget*>(c.mute),
                       static_cast<QWidget*>(c.slider), static_cast<QWidget*>(c.value), static_cast<QWidget*>(c.test)})
        row->addWidget(w);

    // activated comes only from the user, unlike currentIndexChanged, so SetDevice does not
    // trigger it. The row number is used as an index into the stored list, and the bounds test
    // covers a list that no longer has that row.
    connect(c.devices, QOverload<int>::of(&QComboBox::activated), this, [this, cell](int index) {
        const QList<AudioDeviceInfo>& list = m_cells[cell].list;
        if (index < 0 || index >= list.size()) return;
        if (cell == Input) emit changeInputDevice(list.at(index));
        else emit changeOutputDevice(list.at(index));
    });
    connect(c.mute, &QPushButton::clicked, this, [this, cell] { ReportVolume(cell); });
    // Reported when the handle is let go, so one drag gives one report and not one for each step.
    connect(c.slider, &QSlider::sliderReleased, this, [this, cell] { ReportVolume(cell); });
    // The button is checkable, so start is its state after the click: true asks for the test to
    // begin, false for it to end.
    connect(c.test, &QPushButton::clicked, this, [this, cell](bool start) {
        if (!m_callback) return;
        if (cell == Input) m_callback->SetMicTest(start);
        else m_callback->SetSpeakerTest(start);
    });
    return box;
}

// Mute and volume travel together, so a change to either sends the current value of both. Without
// a callback the action is dropped.
void DeviceVolumeControlWidget::ReportVolume(int cell) {
    if (!m_callback) return;
    const bool mute = m_cells[cell].mute->isChecked();
    const int value = m_cells[cell].slider->value();
    if (cell == Input) m_callback->SetMic(mute, value);
    else m_callback->SetSpeaker(mute, value);
}

// The manager is made once and reused, and each call sends the subscription again.
void DeviceVolumeControlWidget::SubscribeVolumeLevel() {
    if (!m_subscribe) {
        m_subscribe = new RemoteVolumeLevelSubscribeManager();
        m_subscribe->SetCallback(this);
    }
    m_subscribe->SetSubscribe(kSubscribe);
    m_subscribe->OnSubscribeChanged();
    m_subscribe->LoadData();
}

// Selects the row whose device id matches. The list must be set beforehand; an id that is not in
// it leaves the selection as it was.
void DeviceVolumeControlWidget::SetDevice(int cell, const AudioDeviceInfo& device) {
    const QList<AudioDeviceInfo>& list = m_cells[cell].list;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).GetId() == device.GetId()) {
            m_cells[cell].devices->setCurrentIndex(i);
            return;
        }
    }
}

// Replaces the stored list and the rows together, in the same order, because a row number is later
// looked up in the list. Once refilled, the box shows its first row until SetDevice picks another.
void DeviceVolumeControlWidget::SetDeviceList(int cell, const QList<AudioDeviceInfo>& devices) {
    CellWidgets& c = m_cells[cell];
    c.list = devices;
    // Clearing and refilling move the current index; the blocker hides those changes from
    // listeners.
    const QSignalBlocker block(c.devices);
    c.devices->clear();
    for (const AudioDeviceInfo& d : devices) c.devices->addItem(d.GetName());
}

void DeviceVolumeControlWidget::SetVolume(int cell, int value) {
    // Slider and label get the same bounded number: 130 becomes 100 and -5 becomes 0.
    const int bounded = qBound(0, value, kMaxVolume);
    m_cells[cell].slider->setValue(bounded);
    m_cells[cell].value->setText(QString::number(bounded));
}

void DeviceVolumeControlWidget::SetTesting(int cell, bool testing) {
    // setChecked does not emit clicked, so the callback is not asked to start or stop the test
    // again.
    m_cells[cell].test->setChecked(testing);
    m_cells[cell].test->setText(kr::Text(testing ? kStopText : kTestText));
}

void DeviceVolumeControlWidget::SetInputDevice(const AudioDeviceInfo& device) { SetDevice(Input, device); }
void DeviceVolumeControlWidget::SetOutputDevice(const AudioDeviceInfo& device) { SetDevice(Output, device); }
void DeviceVolumeControlWidget::SetInputDeviceList(const QList<AudioDeviceInfo>& d) { SetDeviceList(Input, d); }
void DeviceVolumeControlWidget::SetOutputDeviceList(const QList<AudioDeviceInfo>& d) { SetDeviceList(Output, d); }
void DeviceVolumeControlWidget::SetInputMuteChecked(bool checked) { m_cells[Input].mute->setChecked(checked); }
void DeviceVolumeControlWidget::SetOutputMuteChecked(bool checked) { m_cells[Output].mute->setChecked(checked); }
void DeviceVolumeControlWidget::SetInputVolume(int value) { SetVolume(Input, value); }
void DeviceVolumeControlWidget::SetOutputVolume(int value) { SetVolume(Output, value); }
void DeviceVolumeControlWidget::SetInputTesting(bool testing) { SetTesting(Input, testing); }
void DeviceVolumeControlWidget::SetOutputTesting(bool testing) { SetTesting(Output, testing); }

void DeviceVolumeControlWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_subscribe && response->GetResult() != 0) {
        qDebug() << "[DeviceVolumeControlWidget] level subscription refused" << response->GetResult();
    }
}

void DeviceVolumeControlWidget::OnCallApiDidFailed(ApiManager* manager, ApiResponse*) {
    if (manager == m_subscribe) qDebug() << "[DeviceVolumeControlWidget] level subscription failed";
}
