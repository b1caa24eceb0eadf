/*
 * Builds a small fixed-size card with a picture above a centred send button and turns a click on
 * that button into sendGroupFile. The close button sits outside the layouts, over the picture, so
 * PlaceCloseButton positions it by hand, once at construction and again on each resize.
 */
#include "ScreenshotWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kCloseSize = 32;
constexpr int kCloseMargin = 10;
}  // namespace

// A child of the live display, not a window of its own.
ScreenshotWidget::ScreenshotWidget(QWidget* parent) : KRFrameLessWidget(parent, Qt::SubWindow) {
    setObjectName(QStringLiteral("ScreenshotWidget"));
    setFixedSize(kWidth, kHeight);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("screenshot_widget.qss")));

    auto* outer = new QVBoxLayout();
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("bg-frame"));
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 4, 4, 14);
    inner->setSpacing(15);
    m_picture = new QLabel();
    m_picture->setObjectName(QStringLiteral("picture"));
    // The pixmap is stretched to the label's size without keeping its proportions.
    m_picture->setScaledContents(true);
    inner->addWidget(m_picture, 1);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_sendButton = new QPushButton(kr::Text(435));
    m_sendButton->setObjectName(QStringLiteral("send-btn"));
    KRTheme::SizeButton(m_sendButton, KRTheme::ButtonSize::Dialog);
    row->addWidget(m_sendButton);
    row->addStretch();
    inner->addLayout(row);
    // Gives the widget the layout and with it the frame, which had no parent until now.
    setLayout(outer);

    m_closeButton = new QPushButton(frame);
    m_closeButton->setObjectName(QStringLiteral("close-btn"));
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    PlaceCloseButton();

    connect(m_sendButton, &QPushButton::clicked, this, &ScreenshotWidget::sendGroupFile);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void ScreenshotWidget::SetPicture(const QPixmap& picture) { m_picture->setPixmap(picture); }

void ScreenshotWidget::resizeEvent(QResizeEvent* event) {
    KRFrameLessWidget::resizeEvent(event);
    PlaceCloseButton();
}

void ScreenshotWidget::PlaceCloseButton() {
    // Null until the constructor has made the button; a resize before that has nothing to place.
    if (!m_closeButton) return;
    // The frame fills the widget without margins, so the widget's width serves for coordinates
    // inside the frame: 242 - 32 - 10 puts the button at x 200, y 10.
    m_closeButton->move(width() - m_closeButton->width() - kCloseMargin, kCloseMargin);
    m_closeButton->raise();
}
