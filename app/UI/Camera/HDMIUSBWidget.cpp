/*
 * Switches one container between a status page and the rendered picture. Frames and status changes
 * both end in a choice of page, and the renderer's HasPicture decides whether a status of 0 shows
 * the picture or the waiting page. The child widgets are created on demand, starting from the
 * constructor's call to Container.
 */
#include "HDMIUSBWidget.h"

#include <QVBoxLayout>

#include "CameraTipWidget.h"
#include "KRContainer.h"
#include "KRQssReader.h"
#include "YUVRenderWidget.h"

namespace {
const QSize kMinimumSize(700, 451);
}  // namespace

HDMIUSBWidget::HDMIUSBWidget(QWidget* parent) : KRWidget(parent) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("hdmi_usb_widget.qss")));
    setMinimumSize(kMinimumSize);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(Container());
}

HDMIUSBWidget::~HDMIUSBWidget() = default;

KRContainer* HDMIUSBWidget::Container() {
    if (!m_container) {
        m_container = new KRContainer(this);
        m_container->AddWidget(TipWidget());
        m_container->AddWidget(RenderWidget());
    }
    return m_container;
}

CameraTipWidget* HDMIUSBWidget::TipWidget() {
    if (!m_tip) m_tip = new CameraTipWidget;
    return m_tip;
}

YUVRenderWidget* HDMIUSBWidget::RenderWidget() {
    if (!m_render) {
        m_render = new YUVRenderWidget;
        m_render->SetKeepAspect(true);
    }
    return m_render;
}

// Sets the loading tip each time, because the tip page may still carry the offline or unreachable
// text.
void HDMIUSBWidget::ShowPictureOrWaiting() {
    if (RenderWidget()->HasPicture()) {
        Container()->ShowWidget(RenderWidget());
    } else {
        TipWidget()->SetTipType(CameraTipWidget::TIP_LOADING);
        Container()->ShowWidget(TipWidget());
    }
}

// Statuses 1 and 2 have the same values as the tip types, so they are passed on unchanged. Other
// non-zero values leave the current page.
void HDMIUSBWidget::SetStatus(int status) {
    if (status == 0) {
        ShowPictureOrWaiting();
    } else if (status == CameraTipWidget::TIP_OFFLINE || status == CameraTipWidget::TIP_UNREACHABLE) {
        TipWidget()->SetTipType(status);
        Container()->ShowWidget(TipWidget());
    }
}

void HDMIUSBWidget::OnReceiveFrame(QByteArray data, int w, int h) {
    // The renderer gets the frame before the page is chosen, so the very first picture can already
    // replace the waiting page. A frame can also replace an offline page without a new status.
    RenderWidget()->OnRecvYUVFrame(data, w, h);
    ShowPictureOrWaiting();
}
