/*
 * Shows a camera's picture or a status page, with a floating pad and a position list, in a mix
 * fixed by the content type at construction. An arriving frame is drawn first and then sets status
 * 0, which selects the picture and decides whether the pad appears. The parts are created by their
 * getters on first use, so calling a getter can create a widget. Resizing and status changes place
 * the pad again, and closing follows a rule shared with the window around the view.
 */
#include "CameraPosWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AdjustPosToolWidget.h"
#include "CameraPosWidgetCallback.h"
#include "CameraTipWidget.h"
#include "KRContainer.h"
#include "KRQssReader.h"
#include "PosListRightWidget.h"
#include "YUVRenderWidget.h"

namespace {
// The pad's distance from the shown picture's right and bottom edges.
constexpr int kPadRightMargin = 22;
constexpr int kPadBottomMargin = 10;
}  // namespace

CameraPosWidget::CameraPosWidget(CONTENT_TYPE type, QWidget* parent) : KRWidget(parent), m_type(type) {
    setObjectName(QStringLiteral("CameraPosWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("camera_pos_widget.qss")));
    if (m_type == WIDGET_PREVIEW || m_type == WIDGET_PREVIEW_POS_LIST) {
        // Both pages live in the container; SetStatus chooses which one is shown.
        Container()->AddWidget(TipWidget());
        Container()->AddWidget(PreviewWidget());
        HLayout()->addWidget(Container(), 1);
        PadWidget();
    }
    if (m_type == WIDGET_PREVIEW_POS_LIST || m_type == WIDGET_POS_LIST) HLayout()->addWidget(ListWidget(), 0);
    VLayout()->addLayout(HLayout());
}

CameraPosWidget::~CameraPosWidget() = default;

QHBoxLayout* CameraPosWidget::HLayout() {
    if (!m_hLayout) {
        // Created without a parent: the constructor hands it to the vertical layout, which is the
        // one installed on this widget.
        m_hLayout = new QHBoxLayout;
        m_hLayout->setContentsMargins(0, 0, 0, 0);
        m_hLayout->setSpacing(0);
    }
    return m_hLayout;
}

QVBoxLayout* CameraPosWidget::VLayout() {
    if (!m_vLayout) {
        m_vLayout = new QVBoxLayout(this);
        m_vLayout->setContentsMargins(0, 0, 0, 0);
        m_vLayout->setSpacing(0);
    }
    return m_vLayout;
}

KRContainer* CameraPosWidget::Container() {
    if (!m_container) m_container = new KRContainer(this);
    return m_container;
}

CameraTipWidget* CameraPosWidget::TipWidget() {
    if (!m_tip) m_tip = new CameraTipWidget(this);
    return m_tip;
}

YUVRenderWidget* CameraPosWidget::PreviewWidget() {
    if (!m_preview) {
        m_preview = new YUVRenderWidget(this);
        // Positions are framed on this picture: it is never distorted.
        m_preview->SetKeepAspect(true);
    }
    return m_preview;
}

AdjustPosToolWidget* CameraPosWidget::PadWidget() {
    if (!m_pad) {
        // Floating over the picture, outside every layout; shown only with a picture.
        m_pad = new AdjustPosToolWidget(this);
        m_pad->hide();
    }
    return m_pad;
}

PosListWidget* CameraPosWidget::ListWidget() {
    if (!m_list) {
        // SetStatus casts the list to PosListRightWidget under this same condition, so the two
        // must stay in step.
        if (m_type == WIDGET_PREVIEW_POS_LIST)
            m_list = new PosListRightWidget(this);
        else
            m_list = new PosListWidget(this);
    }
    return m_list;
}

void CameraPosWidget::SetCallback(CameraPosWidgetCallback* callback) {
    m_callback = callback;
    // Skipped for the list alone, since the getter would create a pad that this type has no use
    // for.
    if (m_type != WIDGET_POS_LIST) PadWidget()->SetCallback(callback);
    ListWidget()->SetCallback(callback);
}

// Reads the member and not the getter, so asking does not create a picture widget.
bool CameraPosWidget::HasPicture() const { return m_preview && m_preview->HasPicture(); }

void CameraPosWidget::SetStatus(int status) {
    m_status = status;
    if (m_type == WIDGET_PREVIEW || m_type == WIDGET_PREVIEW_POS_LIST) {
        if (status == 0) {
            if (HasPicture()) {
                Container()->ShowWidget(PreviewWidget());
                // Shown before it is placed, because PlacePad returns early for a hidden pad.
                PadWidget()->show();
                PadWidget()->raise();
                PlacePad();
            } else {
                TipWidget()->SetTipType(CameraTipWidget::TIP_LOADING);
                Container()->ShowWidget(TipWidget());
                PadWidget()->hide();
            }
            // Has the last word: without permission the pad stays hidden even over a picture, and
            // permission is off until SetPadAllowed grants it.
            if (!m_padAllowed) PadWidget()->hide();
        } else if (status == 1 || status == 2) {
            // The status value is used directly as the tip type, so the numbers 1 and 2 must mean
            // the same in both.
            TipWidget()->SetTipType(status);
            Container()->ShowWidget(TipWidget());
            PadWidget()->hide();
        }
    }
    // Positions can be chosen only while the status is 0.
    if (m_type == WIDGET_PREVIEW_POS_LIST) static_cast<PosListRightWidget*>(ListWidget())->SetEnabled(status == 0);
}

void CameraPosWidget::OnRecvYUVFrame(QByteArray data, int w, int h) {
    // The frame goes in before the status is set: SetStatus(0) asks HasPicture and would show the
    // loading page for a first frame not yet delivered.
    PreviewWidget()->OnRecvYUVFrame(data, w, h);
    SetStatus(0);
}

void CameraPosWidget::SetPositionName(const QString& text, bool hasPosition) {
    PadWidget()->SetName(text);
    if (m_type == WIDGET_PREVIEW)
        PadWidget()->SetSaveState(hasPosition, !m_hideNameAndSave);
    else if (m_type == WIDGET_PREVIEW_POS_LIST)
        PadWidget()->SetSaveState(hasPosition, true);
}

void CameraPosWidget::PlacePad() {
    if (m_type != WIDGET_PREVIEW && m_type != WIDGET_PREVIEW_POS_LIST) return;
    // Asks whether the pad would show if this view did, so placing also works before the window is
    // on screen.
    if (!PadWidget()->isVisibleTo(this)) return;
    // Measured from the picture as drawn: with its aspect kept it may leave black bars, and the
    // pad's see-through circle and dark buttons would not read on black.
    const QRect shown = PreviewWidget()->PictureRect();
    const QRect picture(PreviewWidget()->mapTo(this, shown.topLeft()), shown.size());
    // With a picture of 757 by 395 at the origin and a pad of 100 by 100, the pad lands at x = 757
    // - 100 - 22 = 635 and y = 395 - 100 - 10 = 285.
    PadWidget()->move(picture.left() + picture.width() - PadWidget()->width() - kPadRightMargin,
                      picture.top() + picture.height() - PadWidget()->height() - kPadBottomMargin);
}

void CameraPosWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    // The layout places the picture after this event; place the pad against its new size.
    if (layout()) layout()->activate();
    PlacePad();
}

// Asking uses up the one refusal, so call it once per close request. The flag is not reset here:
// from the second request on the answer is true.
bool CameraPosWidget::TakeCloseRequest() {
    if ((m_type == WIDGET_PREVIEW || m_type == WIDGET_PREVIEW_POS_LIST) && !m_askedOnce) {
        m_askedOnce = true;
        return false;
    }
    return true;
}

void CameraPosWidget::closeEvent(QCloseEvent* event) {
    if (!TakeCloseRequest()) {
        event->ignore();
        return;
    }
    KRWidget::closeEvent(event);
}

void CameraPosWidget::showEvent(QShowEvent* event) {
    KRWidget::showEvent(event);
    m_shown = true;
}

void CameraPosWidget::hideEvent(QHideEvent* event) {
    KRWidget::hideEvent(event);
    // While this is false, the controller drops incoming frames before copying them.
    m_shown = false;
}
