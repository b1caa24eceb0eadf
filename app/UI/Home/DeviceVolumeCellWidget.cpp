/*
 * Builds the audio controls of one direction in three rows: device choice with a test button,
 * level meter, and mute button with volume slider and number. User actions leave as testAudio,
 * audioSet and changeDevice signals that carry the direction. SetDevice and SetVolume bring in
 * outside state with the signals of the combo or slider blocked, so it is not reported back as a
 * user action. SetDeviceList has to come before SetDevice, which looks its device up in that list.
 * On resize the cell adjusts its own side margins to the meter's bars.
 */
#include "DeviceVolumeCellWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ClickSlider.h"
#include "DeviceVolumeLevelWidget.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr int kRowHeight = 35;
constexpr int kPreLabelWidth = 60;
constexpr int kMaxVolume = 100;
// Lies outside the slider's range of 0 to 100, so an audioSet from the mute button cannot be taken
// for a volume.
constexpr int kMuteValue = -1;
constexpr int kNoDeviceText = 7;
constexpr int kInputTitle = 1581;
constexpr int kOutputTitle = 1580;
constexpr int kLevelText = 1582;
constexpr int kVolumeText = 1583;
constexpr int kInputTesting = 1584;
constexpr int kOutputTesting = 1585;
constexpr int kOutputTest = 1203;
constexpr int kInputTest = 1204;
}  // namespace

DeviceVolumeCellWidget::DeviceVolumeCellWidget(int direction, QWidget* parent) : KRWidget(parent), m_direction(direction) {
    auto* column = new QVBoxLayout(this);

    QWidget* deviceRow = Row();
    // The cast holds because Row() gives every row a QHBoxLayout. The layout is kept because
    // SetDeviceList later puts a new input into it.
    m_deviceRow = static_cast<QHBoxLayout*>(deviceRow->layout());
    m_deviceRow->addWidget(TitleLabel());
    m_deviceRow->addWidget(DeviceInput(), 1);
    m_deviceRow->addWidget(TestButton());
    column->addWidget(deviceRow);

    QWidget* levelRow = Row();
    levelRow->layout()->addWidget(PreLabel(kLevelText));
    levelRow->layout()->addWidget(LevelWidget());
    column->addWidget(levelRow);

    QWidget* volumeRow = Row();
    volumeRow->layout()->addWidget(PreLabel(kVolumeText));
    volumeRow->layout()->addWidget(MuteButton());
    volumeRow->layout()->addWidget(VolumeSlider());
    volumeRow->layout()->addWidget(ValueLabel());
    column->addWidget(volumeRow);
    // The test button has no caption until this call gives it the idle one.
    SetTesting(false);
}

QWidget* DeviceVolumeCellWidget::Row() {
    auto* row = new QWidget(this);
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

QLabel* DeviceVolumeCellWidget::PreLabel(int textId) {
    auto* label = new QLabel(kr::Text(textId), this);
    label->setObjectName(QStringLiteral("pre-label"));
    label->setFixedWidth(kPreLabelWidth);
    return label;
}

QLabel* DeviceVolumeCellWidget::TitleLabel() {
    if (!m_title) m_title = PreLabel(m_direction == Input ? kInputTitle : kOutputTitle);
    return m_title;
}

KRInput* DeviceVolumeCellWidget::DeviceInput() {
    if (!m_input) m_input = new KRInput(KRInput::KIND_COMBOBOX, QString(), QString(), QLineEdit::Normal, this);
    return m_input;
}

QPushButton* DeviceVolumeCellWidget::TestButton() {
    if (!m_test) {
        m_test = new QPushButton(this);
        m_test->setObjectName(QStringLiteral("play-btn"));
        KRTheme::SizeButton(m_test, KRTheme::ButtonSize::Compact);
        m_test->setCheckable(true);
        // The clicked signal comes from the user, while setChecked in SetTesting does not raise
        // it, so showing a test state does not start or stop a test.
        connect(m_test, &QPushButton::clicked, this, [this](bool checked) { emit testAudio(m_direction, checked); });
    }
    return m_test;
}

void DeviceVolumeCellWidget::FitTestButton() {
    // As wide as the widest caption of either cell, so that both device combos end in line.
    QPushButton* button = TestButton();
    // The style must be applied before measuring, or the size hint would miss its font and
    // padding.
    button->ensurePolished();
    const QString shown = button->text();
    button->setMinimumWidth(0);
    int widest = 0;
    // Each caption is tried on the real button, because its width depends on the style. With hints
    // of 60, 84, 58 and 76 the minimum becomes 84; the caption shown before is then put back.
    for (int text : {kOutputTest, kOutputTesting, kInputTest, kInputTesting}) {
        button->setText(kr::Text(text));
        widest = qMax(widest, button->sizeHint().width());
    }
    button->setText(shown);
    button->setMinimumWidth(widest);
}

void DeviceVolumeCellWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    // The meter's bars stand a whole gap apart, so they end short of the meter's width by the
    // rest of that division: the cell gives that rest up, half on each side, so that every row ends
    // where the last bar does and the rows keep even margins.
    QLayout* column = layout();
    QMargins margins = column->contentsMargins();
    // The insets of the last resize come off first; otherwise they would add up with each resize
    // and the rows would keep shrinking.
    margins.setLeft(margins.left() - m_leftInset);
    margins.setRight(margins.right() - m_rightInset);
    // The meter's parent is its row, not the cell: adding it to the row's layout moved it there.
    // The spacing counted is the one between the label and the meter.
    const int rowSpacing = qMax(0, LevelWidget()->parentWidget()->layout()->spacing());
    const int meter = width() - margins.left() - margins.right() - kPreLabelWidth - rowSpacing;
    const int bars = DeviceVolumeLevelWidget::kBarCount * DeviceVolumeLevelWidget::kBarWidth;
    // For example, 20 bars of 4 px take 80 px; a 300 px meter leaves 220 px for 19 gaps, and 220 %
    // 19 is 11. The left inset then gets 5 and the right one 6. A meter no wider than its bars
    // gives 0, so the insets cannot turn negative.
    const int rest = meter > bars ? (meter - bars) % (DeviceVolumeLevelWidget::kBarCount - 1) : 0;
    m_leftInset = rest / 2;
    m_rightInset = rest - m_leftInset;
    margins.setLeft(margins.left() + m_leftInset);
    margins.setRight(margins.right() + m_rightInset);
    column->setContentsMargins(margins);
}

void DeviceVolumeCellWidget::showEvent(QShowEvent* event) {
    // Measured at each show and not in the constructor, when the cell may not yet have the style
    // it gets from its parents.
    FitTestButton();
    KRWidget::showEvent(event);
}

DeviceVolumeLevelWidget* DeviceVolumeCellWidget::LevelWidget() {
    if (!m_level) m_level = new DeviceVolumeLevelWidget(this);
    return m_level;
}

QPushButton* DeviceVolumeCellWidget::MuteButton() {
    if (!m_mute) {
        m_mute = new QPushButton(this);
        // The direction in the name lets a style sheet tell the two directions' mute buttons
        // apart.
        m_mute->setObjectName(QStringLiteral("mute-btn-%1").arg(m_direction));
        m_mute->setCheckable(true);
        connect(m_mute, &QPushButton::clicked, this,
                [this](bool checked) { emit audioSet(m_direction, checked, kMuteValue); });
    }
    return m_mute;
}

ClickSlider* DeviceVolumeCellWidget::VolumeSlider() {
    if (!m_slider) {
        m_slider = new ClickSlider(this);
        m_slider->setOrientation(Qt::Horizontal);
        m_slider->setRange(0, kMaxVolume);
        // The volume goes out on clicked, together with the current mute state; valueChanged below
        // only keeps the number in step with the slider.
        connect(m_slider, &ClickSlider::clicked, this,
                [this] { emit audioSet(m_direction, MuteButton()->isChecked(), m_slider->value()); });
        connect(m_slider, &QSlider::valueChanged, this, [this](int v) { ValueLabel()->setText(QString::number(v)); });
    }
    return m_slider;
}

QLabel* DeviceVolumeCellWidget::ValueLabel() {
    if (!m_value) {
        m_value = new QLabel(QStringLiteral("0"), this);
        m_value->setObjectName(QStringLiteral("value-label"));
        // The number ends on the row's right edge, under the test button's.
        m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return m_value;
}

// Replaces the input, so a pointer taken earlier from DeviceInput() is no longer valid after this
// call.
void DeviceVolumeCellWidget::SetDeviceList(const QList<AudioDeviceInfo>& devices) {
    m_devices = devices;
    // A fresh input, so that no stale connection or item survives.
    delete m_input;
    m_input = new KRInput(KRInput::KIND_COMBOBOX, QString(), QString(), QLineEdit::Normal, this);
    // Position 1 is between the title and the test button, where the old input was.
    m_deviceRow->insertWidget(1, m_input, 1);
    // The placeholder goes into m_devices too, so that a combo index still matches the list index.
    // OnDeviceChosen recognises its id and reports nothing.
    if (m_devices.isEmpty()) {
        AudioDeviceInfo none;
        none.SetId(QString::fromLatin1(kNoneDevice));
        none.SetName(kr::Text(kNoDeviceText));
        m_devices.append(none);
    }
    QComboBox* combo = m_input->comboBox();
    for (const AudioDeviceInfo& d : m_devices) combo->addItem(QIcon(), d.GetName());
    // Connected after the items are in: the first addItem moves the index from -1 to 0, which
    // would otherwise be reported as the user's choice.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceVolumeCellWidget::OnDeviceChosen);
}

void DeviceVolumeCellWidget::OnDeviceChosen(int index) {
    // The combo reports -1 when nothing is selected.
    if (index < 0 || index >= m_devices.size()) return;
    const AudioDeviceInfo device = m_devices.at(index);
    if (device.GetId() == QLatin1String(kNoneDevice)) return;
    emit changeDevice(m_direction, device);
}

void DeviceVolumeCellWidget::SetDevice(const AudioDeviceInfo& device) {
    m_current = device;
    // A device whose id is not in the list leaves the index at 0, so the combo shows the first
    // entry while m_current still holds the device passed in.
    int index = 0;
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).GetId() == device.GetId()) {
            index = i;
            break;
        }
    }
    // The box already uses this device: reporting it would ask the box to switch to it again.
    QComboBox* combo = DeviceInput()->comboBox();
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void DeviceVolumeCellWidget::SetTesting(bool testing) {
    TestButton()->setChecked(testing);
    int text;
    if (m_direction == Output) text = testing ? kOutputTesting : kOutputTest;
    else text = testing ? kInputTesting : kInputTest;
    TestButton()->setText(kr::Text(text));
}

void DeviceVolumeCellWidget::SetVolume(int value) {
    // Values outside the range are cut to its ends: 130 becomes 100 and -1 becomes 0.
    const int bounded = qBound(0, value, kMaxVolume);
    const QSignalBlocker block(VolumeSlider());
    VolumeSlider()->setValue(bounded);
    // The blocked slider does not send valueChanged, which would normally update the number, so it
    // is written here.
    ValueLabel()->setText(QString::number(bounded));
}
