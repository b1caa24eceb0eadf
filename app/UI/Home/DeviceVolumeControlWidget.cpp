/*
 * Stacks a speaker cell and a microphone cell with a thin line between them, and carries state and
 * actions between them and the outside. What the opener sets goes down to the cell of that
 * direction. What the user does comes back up as a cell signal carrying its direction, and leaves
 * through the callback or as a signal of the dialog. Live levels take a path of their own:
 * SubscribeVolumeLevel() starts two managers that report to this object, and the success handler
 * turns each pushed level into a number of bars.
 */
#include "DeviceVolumeControlWidget.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "ClickSlider.h"
#include "DeviceVolumeCellWidget.h"
#include "DeviceVolumeLevelWidget.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "RemoteVolumeLevelNotifyManager.h"
#include "RemoteVolumeLevelSubscribeManager.h"
#include "VolumeControlWidgetCallback.h"

namespace {
constexpr int kBodyWidth = 480;
constexpr int kBodyHeight = 420;
constexpr int kTitleText = 526;
constexpr int kSubscribe = 1;
constexpr int kUnsubscribe = 2;
}  // namespace

DeviceVolumeControlWidget::DeviceVolumeControlWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("DeviceVolumeControlWidget"));
    auto* body = new QWidget(this);
    body->setFixedSize(kBodyWidth, kBodyHeight);
    auto* column = new QVBoxLayout(body);
    // This first call makes the cell and fills m_output, which eventFilter() compares with the
    // watched object.
    column->addWidget(OutputCell());
    m_line = new QFrame(body);
    m_line->setObjectName(QStringLiteral("line-frame"));
    m_line->setFixedHeight(1);
    // As wide as the rows above and below it, not the whole body.
    column->addWidget(m_line, 0, Qt::AlignHCenter);
    column->addWidget(InputCell());
    // The line's width depends on the cell's margins, which change as the cell is resized, so the
    // cell's events are watched instead of measuring once here.
    OutputCell()->installEventFilter(this);
    setWidget(body);
    setTitle(kr::Text(kTitleText));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("device_volume_control_widget.qss")));
}

DeviceVolumeControlWidget::~DeviceVolumeControlWidget() {
    // Only a dialog that has subscribed has something to end. The steps keep the order used for
    // subscribing: set the value, announce the change, send the request.
    if (m_subscribe) {
        m_subscribe->SetSubscribe(kUnsubscribe);
        m_subscribe->OnSubscribeChanged();
        m_subscribe->LoadData();
    }
    // Neither manager was given a parent, so they are deleted by hand. Deleting null does nothing
    // when no subscription was made.
    delete m_subscribe;
    delete m_notify;
}

DeviceVolumeCellWidget* DeviceVolumeControlWidget::MakeCell(int direction) {
    auto* cell = new DeviceVolumeCellWidget(direction, this);
    // The signals carry the direction of their cell, so the same three handlers serve both cells.
    // Output goes to the speaker side and any other direction to the microphone side.
    connect(cell, &DeviceVolumeCellWidget::audioSet, this, [this](int dir, bool isMute, int value) {
        // Without a callback, volume, mute and test actions are dropped. Device choices need none,
        // because they leave as signals.
        if (!m_callback) return;
        if (dir == Output) m_callback->SetSpeaker(isMute, value);
        else m_callback->SetMic(isMute, value);
    });
    connect(cell, &DeviceVolumeCellWidget::testAudio, this, [this](int dir, bool test) {
        if (!m_callback) return;
        if (dir == Output) m_callback->SetSpeakerTest(test);
        else m_callback->SetMicTest(test);
    });
    connect(cell, &DeviceVolumeCellWidget::changeDevice, this, [this](int dir, const AudioDeviceInfo& device) {
        if (dir == Output) emit changeOutputDevice(device);
        else emit changeInputDevice(device);
    });
    return cell;
}

DeviceVolumeCellWidget* DeviceVolumeControlWidget::OutputCell() {
    // Made at the first call and kept, so callers need not care which of them asks first.
    if (!m_output) m_output = MakeCell(Output);
    return m_output;
}

DeviceVolumeCellWidget* DeviceVolumeControlWidget::InputCell() {
    if (!m_input) m_input = MakeCell(Input);
    return m_input;
}

// CellOf() takes any value other than Input as the output cell, so these accessors have no failing
// case for an unknown number.
QComboBox* DeviceVolumeControlWidget::DeviceBox(int cell) { return CellOf(cell)->DeviceInput()->comboBox(); }
QPushButton* DeviceVolumeControlWidget::MuteButton(int cell) { return CellOf(cell)->MuteButton(); }
QSlider* DeviceVolumeControlWidget::VolumeSlider(int cell) { return CellOf(cell)->VolumeSlider(); }
QLabel* DeviceVolumeControlWidget::VolumeLabel(int cell) { return CellOf(cell)->ValueLabel(); }
QPushButton* DeviceVolumeControlWidget::TestButton(int cell) { return CellOf(cell)->TestButton(); }

void DeviceVolumeControlWidget::SubscribeVolumeLevel() {
    // The managers are made once; a further call keeps them and sends the requests again. Each
    // gets its callback before LoadData(), so that a result finds its receiver.
    if (!m_subscribe) {
        m_subscribe = new RemoteVolumeLevelSubscribeManager();
        m_subscribe->SetCallback(this);
    }
    m_subscribe->SetSubscribe(kSubscribe);
    m_subscribe->OnSubscribeChanged();
    m_subscribe->LoadData();
    if (!m_notify) {
        m_notify = new RemoteVolumeLevelNotifyManager();
        m_notify->SetCallback(this);
    }
    m_notify->LoadData();
}

void DeviceVolumeControlWidget::SetInputDevice(const AudioDeviceInfo& device) { InputCell()->SetDevice(device); }
void DeviceVolumeControlWidget::SetOutputDevice(const AudioDeviceInfo& device) { OutputCell()->SetDevice(device); }
void DeviceVolumeControlWidget::SetInputDeviceList(const QList<AudioDeviceInfo>& d) { InputCell()->SetDeviceList(d); }
void DeviceVolumeControlWidget::SetOutputDeviceList(const QList<AudioDeviceInfo>& d) { OutputCell()->SetDeviceList(d); }
void DeviceVolumeControlWidget::SetInputMuteChecked(bool checked) { InputCell()->MuteButton()->setChecked(checked); }
void DeviceVolumeControlWidget::SetOutputMuteChecked(bool checked) { OutputCell()->MuteButton()->setChecked(checked); }
void DeviceVolumeControlWidget::SetInputVolume(int value) { InputCell()->SetVolume(value); }
void DeviceVolumeControlWidget::SetOutputVolume(int value) { OutputCell()->SetVolume(value); }
void DeviceVolumeControlWidget::SetInputTesting(bool testing) { InputCell()->SetTesting(testing); }
void DeviceVolumeControlWidget::SetOutputTesting(bool testing) { OutputCell()->SetTesting(testing); }

bool DeviceVolumeControlWidget::eventFilter(QObject* watched, QEvent* event) {
    // The cell sets its margins when it is resized, which asks for a new layout.
    if (watched == m_output && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        FitLineToRows();
    // The filter only looks on: the event still goes to the base class and on to the cell.
    return KRMessageBox::eventFilter(watched, event);
}

void DeviceVolumeControlWidget::FitLineToRows() {
    const QMargins margins = OutputCell()->layout()->contentsMargins();
    // A cell 480 wide with margins of 20 and 28 gives a line of 432. The lower limit of 1 keeps
    // the width positive while the cell is still narrower than its margins.
    const int width = qMax(1, OutputCell()->width() - margins.left() - margins.right());
    // Setting the width asks for a new layout, which can bring another event to the filter.
    // Stopping at an equal width keeps that from going round and round.
    if (m_line->width() == width) return;
    m_line->setFixedWidth(width);
    // Placed at once, not after a round of the event loop with the old width's place.
    m_line->parentWidget()->layout()->activate();
}

void DeviceVolumeControlWidget::ApplyLevel(DeviceVolumeCellWidget* cell, double level) {
    // A negative level, or one that is not a number, is no reading.
    if (std::isnan(level) || level < 0) return;
    DeviceVolumeLevelWidget* meter = cell->LevelWidget();
    // The fraction is cut off, not rounded: a level of 0.5 gives 12 of 24, and 0.99 gives 23.76
    // and so 23. The meter then lights one bar fewer than this number.
    const int bars = int(DeviceVolumeLevelWidget::kBarCount * float(level));
    // Pushes that land on the same bar count cost no repaint. SetLevel() only stores the number,
    // so a real change needs update() after it.
    if (bars == meter->Level()) return;
    meter->SetLevel(bars);
    meter->update();
}

void DeviceVolumeControlWidget::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Both managers report here, and only the pushes carry levels; replies to the subscription are
    // passed over. The null test matters because m_notify is itself null before the first
    // subscription and would equal a null manager.
    if (!manager || manager != m_notify) return;
    // The cast gives null for a response of another type, which then leaves both meters as they
    // are.
    auto* push = qobject_cast<RemoteVolumeLevelNotifyResponse*>(response);
    if (!push) return;
    ApplyLevel(OutputCell(), push->GetOutputLevel());
    ApplyLevel(InputCell(), push->GetInputLevel());
}

// A failed request changes nothing on screen: the meters keep their last reading.
void DeviceVolumeControlWidget::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}
