/*
 * Lays out the icon, name and version of one app as a centred row and fills them from SetAppInfo.
 * The icon may still be decoding at that point, in which case the ready signal sets it later.
 */
#include "AppVerDisplayWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "KRLocalization.h"
#include "Base64Pictures.h"

namespace {
constexpr int kIconSize = 40;
// The icon's 40 plus the row's top margin of 20.
constexpr int kHeight = 60;
}  // namespace

AppVerDisplayWidget::AppVerDisplayWidget(QWidget* parent) : KRWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 20, 0, 0);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("app-name-label"));
    m_name->setTextFormat(Qt::PlainText);  // the box's app name and version
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("app-version-label"));
    m_version->setTextFormat(Qt::PlainText);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_name);
    texts->addWidget(m_version);
    // This stretch and the one at the end share the spare width, which centres the row.
    row->addStretch();
    row->addWidget(m_icon);
    row->addLayout(texts);
    row->addStretch();
    setFixedHeight(kHeight);
}

Base64Pictures* AppVerDisplayWidget::Icons() {
    if (!m_icons) {
        m_icons = new Base64Pictures(QSize(kIconSize, kIconSize), CommonTool::kMaxBase64ImageLength, this);
        connect(m_icons, &Base64Pictures::ready, this, [this](const QString& key, const QPixmap& icon) {
            // An icon that belongs to another app than the one shown is ignored.
            if (key == m_app.GetAppPkgName()) m_icon->setPixmap(AppIconAt(icon, kIconSize));
        });
    }
    return m_icons;
}

void AppVerDisplayWidget::SetAppInfo(const AppInfo& app) {
    // Set before the icon is requested, since the ready handler compares against it.
    m_app = app;
    m_icon->setPixmap(AppIconAt(Icons()->Picture(app.GetAppPkgName(), app.GetAppIcon()), kIconSize));
    m_name->setText(app.GetAppName());
    QString version = KRLocalization::ShareInstance()->krString(308);
    // The version name goes in with an R behind it: 2.5 becomes 2.5R where the text has %1.
    version.replace(QStringLiteral("%1"), app.GetAppVersionName() + QStringLiteral("R"));
    m_version->setText(version);
}
