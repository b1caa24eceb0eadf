/*
 * Lets the user choose a picture layout for recording and live streaming and assign cameras to its
 * pictures. Clicks on the layout buttons or cameras change m_mode, m_subMode and m_uuidList, and
 * EmitFormat then sends the whole selection out as changeRecordFormat. SetFormat is the way back
 * in: it replaces the selection and hands it to the camera list, the buttons and the preview.
 * Separately, Arrange sets the preview and buttons side by side or stacked by the width at hand,
 * and fits the height to the camera count.
 */
#include "SettingRecordLiveWidget.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "KRQssReader.h"
#include "RecordFormatOperateWidget.h"
#include "RecordLiveLayoutPreviewWidget.h"
#include "SettingCameraListWidget.h"

namespace {
constexpr int kLayoutChooserMode = 1;
constexpr int kSpacing = 10;
constexpr int kButtonsHeight = 90;
// Marks an empty slot in m_uuidList, so the other cameras keep their places when one is released.
const QString kNoCamera = QStringLiteral("0");
}  // namespace

SettingRecordLiveWidget::SettingRecordLiveWidget(QWidget* parent) : KRWidget(parent) {
    // A queued connection copies its arguments by meta type, so CameraItem, which cameraClicked
    // carries, is registered before the first such signal.
    qRegisterMetaType<RecordAndLiveFormatData>("RecordAndLiveFormatData");
    qRegisterMetaType<CameraItem>("CameraItem");
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("record_layout_button_menu.qss")));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_topLayout = new QHBoxLayout;
    m_topLayout->setContentsMargins(kSpacing, kSpacing, kSpacing, 0);
    m_topLayout->setSpacing(0);
    m_topLayout->addWidget(Preview());
    m_topLayout->addSpacing(kSpacing);
    m_topLayout->addWidget(LayoutButtons());
    m_topLayout->addStretch();
    m_layout->addLayout(m_topLayout);
    m_layout->addSpacing(kSpacing);
    m_layout->addWidget(CameraList());
    // As narrow as the preview or the buttons, whichever is wider: the two stack when the row is
    // narrow, so the chooser never makes its page scroll sideways.
    setMinimumWidth(2 * kSpacing + qMax(int(kPreviewWidth), LayoutButtons()->sizeHint().width()));
}

bool SettingRecordLiveWidget::SideBySide(int width) {
    // Counts three gaps: left of the preview, between the two, and right of the buttons. Buttons
    // 300 wide thus need kPreviewWidth + 330.
    return width >= 3 * kSpacing + kPreviewWidth + LayoutButtons()->sizeHint().width();
}

int SettingRecordLiveWidget::HeightFor(int cameras, int width) {
    // Side by side, the taller of the two sets the height; stacked, both count with a gap between,
    // which is kPreviewHeight + 100. The sum must follow the margins and spacings set in the
    // constructor.
    const int top = SideBySide(width) ? qMax(int(kPreviewHeight), kButtonsHeight)
                                      : kPreviewHeight + kSpacing + kButtonsHeight;
    return kSpacing + top + kSpacing + CameraList()->HeightForCount(cameras, width);
}

void SettingRecordLiveWidget::FitHeightFor(int cameras) {
    // Kept so that later resizes can work out the height again for the same count.
    m_fitCount = cameras;
    Arrange();
}

void SettingRecordLiveWidget::Arrange() {
    const bool side = SideBySide(width());
    const QBoxLayout::Direction direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Every resize comes through here, so the layout is touched only when the direction really
    // changes.
    if (m_topLayout->direction() != direction) {
        m_topLayout->setDirection(direction);
        // Stacked, the preview and the buttons keep to the left edge.
        m_topLayout->setAlignment(Preview(), side ? Qt::Alignment() : Qt::AlignLeft);
        m_topLayout->setAlignment(LayoutButtons(), side ? Qt::Alignment() : Qt::AlignLeft);
    }
    // A negative count leaves the height free. Setting the height causes another resize, but an
    // unchanged width gives the same value, so it settles.
    if (m_fitCount >= 0) setFixedHeight(HeightFor(m_fitCount, width()));
}

void SettingRecordLiveWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    Arrange();
}

RecordLiveLayoutPreviewWidget* SettingRecordLiveWidget::Preview() {
    if (!m_preview) {
        m_preview = new RecordLiveLayoutPreviewWidget(this);
        m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    }
    return m_preview;
}

RecordFormatOperateWidget* SettingRecordLiveWidget::LayoutButtons() {
    if (!m_buttons) {
        m_buttons = new RecordFormatOperateWidget(this);
        m_buttons->setFixedHeight(kButtonsHeight);
        // Queued, so the handler runs from the event loop, after the buttons have finished with
        // the click.
        connect(m_buttons, &RecordFormatOperateWidget::modeClicked, this, &SettingRecordLiveWidget::OnModeClicked,
                Qt::QueuedConnection);
    }
    return m_buttons;
}

SettingCameraListWidget* SettingRecordLiveWidget::CameraList() {
    if (!m_cameraList) {
        // Made without a parent; adding it to m_layout in the constructor makes this widget its
        // parent and owner.
        m_cameraList = new SettingCameraListWidget(kLayoutChooserMode);
        connect(m_cameraList, &SettingCameraListWidget::thumbNailUpdate, Preview(),
                &RecordLiveLayoutPreviewWidget::Refresh, Qt::QueuedConnection);
        connect(m_cameraList, &SettingCameraListWidget::cameraClicked, this, &SettingRecordLiveWidget::OnCameraClicked,
                Qt::QueuedConnection);
        connect(m_cameraList, &SettingCameraListWidget::cameraFullClicked, this,
                &SettingRecordLiveWidget::OnCameraFullClicked, Qt::QueuedConnection);
    }
    return m_cameraList;
}

void SettingRecordLiveWidget::EmitFormat() {
    RecordAndLiveFormatData data;
    data.SetMode(m_mode);
    data.OnModeChanged();
    data.SetSubMode(m_subMode);
    data.OnSubModeChanged();
    data.SetUuidList(m_uuidList);
    emit changeRecordFormat(data);
}

void SettingRecordLiveWidget::OnModeClicked(int mode, int subMode) {
    m_mode = mode;
    m_subMode = subMode;
    // Every picture of the new layout starts without a camera.
    m_uuidList.clear();
    // The mode is also the number of pictures: mode 4 gives four "0" entries.
    for (int i = 0; i < mode; ++i) m_uuidList.append(kNoCamera);
    EmitFormat();
}

void SettingRecordLiveWidget::Release(const QString& uuid) {
    const int at = m_uuidList.indexOf(uuid);
    // The slot is emptied, not removed: releasing a from {a, b} gives {0, b}, so b stays where it
    // was. An id not in the list changes nothing.
    if (at >= 0) m_uuidList[at] = kNoCamera;
}

void SettingRecordLiveWidget::OnCameraClicked(CameraItem camera, bool selected) {
    const QString uuid = camera.GetUuid();
    if (selected) {
        const int free = m_uuidList.indexOf(kNoCamera);
        // The camera takes the first empty slot, so {a, 0, 0} and b give {a, b, 0}. If it is
        // already assigned or no slot is free, the list stays the same, though the format is still
        // sent.
        if (!m_uuidList.contains(uuid) && free >= 0) m_uuidList[free] = uuid;
    } else {
        Release(uuid);
    }
    EmitFormat();
}

void SettingRecordLiveWidget::OnCameraFullClicked(CameraItem camera, bool selected) {
    // A full selection replaces the whole list with this one camera; releasing it then leaves {0}.
    if (selected) m_uuidList = QStringList{camera.GetUuid()};
    else Release(camera.GetUuid());
    EmitFormat();
}

void SettingRecordLiveWidget::SetFormat(RecordAndLiveFormatData data) {
    m_mode = data.GetMode();
    m_subMode = data.GetSubMode();
    m_uuidList = data.GetUuidList();
    // The new selection goes to the child widgets without a call to EmitFormat, so a format that
    // came from outside is not sent back from here.
    CameraList()->SelectCameras(m_uuidList);
    LayoutButtons()->CheckLayout(m_mode, m_subMode);
    QList<CameraItem> shown;
    // The result follows the order of m_storedCameras, and an id without a stored camera adds
    // nothing. The slot order reaches the preview through data.
    for (const CameraItem& camera : m_storedCameras)
        if (m_uuidList.contains(camera.GetUuid())) shown.append(camera);
    Preview()->SetData(data, shown);
}
