/*
 * Builds the crop window and passes its one action on to a callback. The constructor sizes the
 * crop frame from the stream size in the login data and leaves the button disabled; SetPixmap then
 * fills the frame and enables the button. A click goes straight to the callback, which is held as
 * a plain pointer and so must outlive the window.
 */
#include "WallpaperSetupWidget.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "AppManager.h"
#include "DataCenter.h"
#include "ImageClipWidget.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "WallpaperSetupWidgetCallback.h"
#include "KRTheme.h"

namespace {
constexpr int kClipWidth = 400;
// Ours: the frame's shape while the login named no stream size (the box's usual 16:9).
constexpr int kDefaultStreamWidth = 400;
constexpr int kDefaultStreamHeight = 225;
constexpr int kSpacing = 20;
// Ours: the largest stream side taken from the box, and the tallest frame (4:1 upright).
constexpr int kMaxStreamSide = 8192;
constexpr int kMaxClipHeight = 4 * kClipWidth;
}  // namespace

QSize WallpaperSetupWidget::ClipSizeFor(int streamWidth, int streamHeight) {
    if (streamWidth <= 0 || streamHeight <= 0) {
        streamWidth = kDefaultStreamWidth;
        streamHeight = kDefaultStreamHeight;
    }
    // The sizes come from the box: bounded before any arithmetic.
    streamWidth = qMin(streamWidth, kMaxStreamSide);
    streamHeight = qMin(streamHeight, kMaxStreamSide);
    // 1920 x 1080 gives 1080 * 400 / 1920 = 225; an upright 1080 x 1920 gives 711.1, floored to
    // 711. A stream of 8192 x 1 would floor to 0, so the lower bound lifts it to 1, and 1 x 8192
    // stops at 1600.
    const float height = float(streamHeight) * float(kClipWidth) / float(streamWidth);
    return QSize(kClipWidth, qBound(1, int(std::floor(qMin(height, float(kMaxClipHeight)))), kMaxClipHeight));
}

WallpaperSetupWidget::WallpaperSetupWidget(WallpaperSetupWidgetCallback* callback)
    : BaseWidget(nullptr, Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_callback(callback) {
    setObjectName(QStringLiteral("wallpaper-setup-widget"));
    setWindowTitle(KRLocalization::ShareInstance()->krString(436));
    setResizeEnable(false);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_clipWidget = new ImageClipWidget;
    const LoginInfo login = AppManager::DefaultManager()->GetDataCenter()->GetLoginInfo();
    // The login is read once, here: a stream size that changes later does not reshape an open
    // window.
    m_clipWidget->SetClipSize(ClipSizeFor(login.GetStreamWidth(), login.GetStreamHeight()), false);
    m_setupButton = new QPushButton(KRLocalization::ShareInstance()->krString(441));
    m_setupButton->setObjectName(QStringLiteral("setup-button"));
    KRTheme::SizeButton(m_setupButton, KRTheme::ButtonSize::Dialog);
    m_setupButton->setEnabled(false);
    connect(m_setupButton, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnSetupClicked();
    });
    m_layout->addWidget(m_clipWidget, 1);
    m_layout->addSpacing(kSpacing);
    m_layout->addWidget(m_setupButton, 0, Qt::AlignHCenter);
    m_layout->addSpacing(kSpacing);
    setLayout(m_layout);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("wallpaper_setup_widget.qss")));
    // setWindowFlags replaces the whole set, so Qt::Dialog is added to the requested flags.
    // Modality has to be set before the window is shown to take effect.
    setWindowFlags(requestedWindowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
}

void WallpaperSetupWidget::SetPixmap(const QPixmap& pixmap) {
    m_setupButton->setEnabled(!pixmap.isNull());
    m_clipWidget->SetPixmap(pixmap);
}
