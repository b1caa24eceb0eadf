#include "CameraPreviewWidget.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kTextCast = 1302;
constexpr int kTitlePixelSize = 12;
// The cast bit of CameraProperty.
constexpr int kCastBit = 4;
}  // namespace

CameraPreviewWidget::CameraPreviewWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("hdmi_usb_widget.qss")));
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(Container());
    setLayout(m_layout);
}

KRContainer* CameraPreviewWidget::Container() {
    if (!m_container) m_container = new KRContainer(this);
    return m_container;
}

QPushButton* CameraPreviewWidget::CastButton() {
    if (!m_castButton) {
        m_castButton = new QPushButton(kr::Text(kTextCast), this);
        m_castButton->setObjectName(QStringLiteral("cast-btn"));
        KRTheme::SizeButton(m_castButton, KRTheme::ButtonSize::Dialog);
        m_castButton->setCheckable(true);
        connect(m_castButton, &QPushButton::clicked, this, &CameraPreviewWidget::OnCastClicked);
    }
    return m_castButton;
}

QLabel* CameraPreviewWidget::TipLabel() {
    if (!m_tipLabel) {
        m_tipLabel = new QLabel(this);
        m_tipLabel->setAlignment(Qt::AlignCenter);
        // The dark red of the message reads on a light plate; an empty message shows no plate.
        m_tipLabel->setStyleSheet(KRTheme::Sheet(QStringLiteral(
            "QLabel{color:@red-hover;font-size: 12px;border: none;background: transparent}"
            "QLabel[shown=\"true\"]{background: @surface; border-radius: 4px; padding: 2px 8px}")));
    }
    return m_tipLabel;
}

void CameraPreviewWidget::SetTipText(const QString& text) {
    TipLabel()->setText(text);
    TipLabel()->setProperty("shown", !text.isEmpty());
    TipLabel()->style()->unpolish(TipLabel());
    TipLabel()->style()->polish(TipLabel());
}

void CameraPreviewWidget::SetCastMode(bool cast) {
    m_castMode = cast;
    if (!cast) return;
    // The layout is rebuilt around the same container; deleting a layout leaves its widgets.
    delete m_layout;
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The picture starts right under the title bar: a capture input has no camera controls above it.
    m_layout->addWidget(Container());
    m_layout->addSpacing(10);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 0, 0, 0);
    row->addWidget(CastButton(), 1);
    // The message's plate is as wide as its text, centred in the space beside the button.
    auto* tip = new QHBoxLayout;
    tip->addStretch(1);
    tip->addWidget(TipLabel());
    tip->addStretch(1);
    row->addLayout(tip, 132);
    m_layout->addLayout(row);
    m_layout->addSpacing(10);
    setLayout(m_layout);
}

void CameraPreviewWidget::SetCamera(CameraItem camera) {
    m_camera = camera;
    QFont font = this->font();
    font.setPixelSize(kTitlePixelSize);
    setWindowTitle(QFontMetrics(font).elidedText(camera.GetDeviceName(), Qt::ElideRight, kTitleWidth));
    if (m_castMode) CastButton()->setChecked((camera.GetCameraProperty() & kCastBit) != 0);
}

void CameraPreviewWidget::AddPage(QWidget* page) { Container()->AddWidget(page); }

void CameraPreviewWidget::OnCastClicked() {
    // The page casts from the camera as it was; the copy then shows the new state until the box's
    // list says otherwise.
    const CameraItem before = m_camera;
    emit castCamera(before);
    m_camera.SetCameraProperty(m_camera.GetCameraProperty() ^ kCastBit);
    m_camera.OnCameraPropertyChanged();
}

void CameraPreviewWidget::closeEvent(QCloseEvent* event) { event->ignore(); }
