/*
 * Shows the controls that fit the selected surface and turns clicks into callback calls. Button
 * ids double as bits of the flags, so SetFlags picks the visible buttons with one mask and then
 * sizes the bar. It also clears the permission to show, so the order is SetFlags,
 * SetCanShow(true), SetBottomCenter, then Show. While play is checked, a timer moves the slider by
 * itself, without word from the box.
 */
#include "SurfaceToolBar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

#include "ClickSlider.h"
#include "KRQssReader.h"
#include "SurfaceToolBarCallback.h"

SurfaceToolBar::SurfaceToolBar(QWidget* parent) : KRWidget(parent), m_group(this) {
    // Several buttons can be checked at once, such as play and loop; an exclusive group would
    // uncheck the others.
    m_group.setExclusive(false);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_slider = new ClickSlider(this);
    m_slider->setRange(0, 100);
    m_slider->setValue(0);
    AddButton(BTN_LINKAGE, "LinkageBtn");
    AddButton(BTN_BACK, "BackBtn");
    AddButton(BTN_PREV, "PreviousBtn");
    AddButton(BTN_NEXT, "NextBtn");
    AddButton(BTN_BACKWARD, "BackwardBtn");
    AddButton(BTN_FORWARD, "ForwardBtn");
    AddButton(BTN_REFRESH, "RefreshBtn");
    AddButton(BTN_PLAY, "PlayBtn");
    // The order of these calls is the order from left to right. The stretch of 1 gives the slider
    // the width the fixed buttons leave.
    m_layout->addWidget(m_slider, 1);
    AddButton(BTN_CAMERA_POS_CTRL, "CameraPosCtrlBtn");
    AddButton(BTN_CAMERA_POS_LIST, "CameraPosListBtn");
    AddButton(BTN_VOLUME, "VolumeBtn");
    AddButton(BTN_LOOP, "LoopBtn");
    AddButton(BTN_ROTATE, "RotateBtn");
    AddButton(BTN_WRITE_CLEAR, "WQLBClearBtn");
    AddButton(BTN_WQLB_LIST, "WQLBListBtn");
    AddButton(BTN_EXTEND_SCREEN, "ExtendScreenBtn");
    // Has to follow the AddButton calls, because it walks the buttons already in the group.
    SetFlags(TYPE_NONE, QSize());
    setFixedHeight(kHeight);
    setObjectName(QStringLiteral("SurfaceToolBar"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("surface_toolbar.qss")));
    m_progressTimer.setInterval(kProgressIntervalMs);
    // buttonClicked comes from clicks only, so commands hang on it. buttonToggled also fires for
    // setChecked() in code, which lets the timer follow every change of play.
    connect(&m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &SurfaceToolBar::OnButtonClicked);
    connect(&m_group, QOverload<int, bool>::of(&QButtonGroup::buttonToggled), this, &SurfaceToolBar::OnButtonToggled);
    // Uses clicked rather than valueChanged, or each step of the progress timer would be sent as a
    // seek.
    connect(m_slider, &ClickSlider::clicked, this, &SurfaceToolBar::OnSliderValueChanged);
    connect(&m_progressTimer, &QTimer::timeout, this, &SurfaceToolBar::OnVideoTimeout);
    hide();
}

void SurfaceToolBar::AddButton(int id, const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setFixedSize(kButtonWidth, kHeight);
    button->setFocusPolicy(Qt::NoFocus);
    m_group.addButton(button, id);
    m_layout->addWidget(button);
}

// Null for an id that is not in the group.
QPushButton* SurfaceToolBar::GetButton(int id) const { return qobject_cast<QPushButton*>(m_group.button(id)); }

void SurfaceToolBar::SetFlags(int flags, QSize sizeHint) {
    m_flags = flags;
    m_canShow = false;
    m_buttonCount = 0;
    for (QAbstractButton* button : m_group.buttons()) {
        const bool shown = (flags & m_group.id(button)) != 0;
        button->setVisible(shown);
        if (shown) ++m_buttonCount;
    }
    ResizeToHint(sizeHint);
}

// The slider needs SLIDER_PROGRESS. An empty hint, meaning a width or height of zero or less,
// gives it kSliderWidth. A real hint must hold the buttons plus kSliderWidth: with three buttons,
// a width under 3 * kButtonWidth + kSliderWidth drops the slider and the bar shrinks to its
// buttons. Without the flag the hint is ignored.
void SurfaceToolBar::ResizeToHint(QSize sizeHint) {
    int width = m_buttonCount * kButtonWidth;
    bool slider = false;
    if (m_flags & SLIDER_PROGRESS) {
        if (sizeHint.isEmpty()) {
            slider = true;
            width += kSliderWidth;
        } else if (sizeHint.width() >= width + kSliderWidth) {
            slider = true;
            width = sizeHint.width();
        }
    }
    m_slider->setVisible(slider);
    resize(width, kHeight);
}

void SurfaceToolBar::SetSurfaceId(int id) {
    m_surfaceId = id;
    emit OnSurfaceIdChanged();
}

void SurfaceToolBar::SetCanShow(bool canShow) {
    m_canShow = canShow;
    emit OnCanShowChanged();
}

void SurfaceToolBar::SetCurrentItem(const SurfaceItem& item) {
    m_currentItem = item;
    emit OnCurrentItemChanged();
    if (m_callback) m_callback->OnSurfaceSelected(item);
}

void SurfaceToolBar::SetBottomCenter(const QPoint& point) {
    m_bottomCenter = point;
    emit OnBottomCenterChanged();
}

void SurfaceToolBar::Show() {
    if (!m_canShow) {
        qDebug() << "ToolBar information not set";
        return;
    }
    // QPoint(0, 0) counts as no position, which is the value Reset() stores.
    if (m_bottomCenter.isNull()) {
        qDebug() << "ToolBar pos is invalid";
        return;
    }
    // Relies on the width set by ResizeToHint: a centre at x 400 and a bar 200 wide put the left
    // edge at 300.
    move(m_bottomCenter.x() - width() / 2, m_bottomCenter.y() - height() - kBottomGap);
    show();
    raise();
    // The progress only runs along with a playing media.
    QAbstractButton* play = m_group.button(BTN_PLAY);
    if ((m_flags & BTN_PLAY) && play->isChecked()) m_progressTimer.start();
}

void SurfaceToolBar::Reset() {
    SetSurfaceId(0);
    SetCanShow(false);
    // Assigned directly instead of through SetCurrentItem(), so the callback is not told of an
    // empty selection.
    m_currentItem = SurfaceItem();
    emit OnCurrentItemChanged();
    SetBottomCenter(QPoint(0, 0));
    m_progressTimer.stop();
    hide();
}

void SurfaceToolBar::OnButtonClicked(int id) {
    if (!m_callback) {
        qDebug() << "SurfaceToolBar::OnButtonClicked() Callback is Q_NULLPTR";
        return;
    }
    // A copy, so a callback that resets the bar or selects another item does not change the
    // argument under way.
    const SurfaceItem item = m_currentItem;
    QAbstractButton* button = m_group.button(id);
    // A checkable button has already flipped when the click is reported, so this is the new state.
    const bool checked = button && button->isChecked();
    switch (id) {
    case BTN_PREV: m_callback->OnPreviousClicked(item); break;
    case BTN_NEXT: m_callback->OnNextClicked(item); break;
    case BTN_PLAY: m_callback->OnPlayClicked(item, checked ? 0 : 1); break;
    case BTN_CAMERA_POS_CTRL: m_callback->OnCameraPosCtrlClicked(item); break;
    case BTN_CAMERA_POS_LIST: m_callback->OnCameraPosListClicked(item); break;
    case BTN_VOLUME: m_callback->OnVolumeClicked(item, checked); break;
    case BTN_LOOP: m_callback->OnLoopClicked(item, checked); break;
    case BTN_ROTATE: m_callback->OnRotateClicked(item); break;
    case BTN_WRITE_CLEAR: m_callback->OnWQLBClearClicked(item); break;
    case BTN_WQLB_LIST: m_callback->OnWQLBListClicked(item); break;
    case BTN_BACK: m_callback->OnBackClicked(item); break;
    case BTN_EXTEND_SCREEN:
        // The callback declined, so the button goes back to its old state. setChecked() emits no
        // click and does not lead here again.
        if (!m_callback->OnExtendScreenClicked(item.GetId(), checked)) button->setChecked(!checked);
        break;
    case BTN_LINKAGE: m_callback->OnLinkageClicked(checked); break;
    case BTN_BACKWARD: m_callback->OnBackwardClicked(item); break;
    case BTN_FORWARD: m_callback->OnForwardClicked(item); break;
    case BTN_REFRESH: m_callback->OnRefreshClicked(item); break;
    default: break;
    }
}

void SurfaceToolBar::OnButtonToggled(int id, bool checked) {
    if (id != BTN_PLAY) return;
    if (checked) m_progressTimer.start();
    else m_progressTimer.stop();
}

void SurfaceToolBar::OnSliderValueChanged() {
    if (m_callback) m_callback->OnSeek(m_currentItem, m_slider->value());
}

void SurfaceToolBar::OnVideoTimeout() {
    // Tested before the step: from 0 with a maximum of 100, tick 100 reaches the end and tick 101
    // rewinds.
    if (m_slider->value() >= m_slider->maximum()) {
        // Emits a toggle but no click, so the callback gets no OnPlayClicked for the end of the
        // media.
        m_group.button(BTN_PLAY)->setChecked(false);
        m_slider->setValue(0);
        // The toggle above has stopped the timer only if play was still checked; this covers the
        // other case.
        m_progressTimer.stop();
        return;
    }
    m_slider->setValue(m_slider->value() + 1);
}
