/*
 * Builds the running-app box and shows the state pushed into it; it fetches nothing itself. The
 * constructor stacks title, icon, name and two buttons in one column, and the setters then change
 * only those widgets. Clicks pass through the two slots to the callback, a plain pointer set after
 * construction; while it is null they do nothing.
 */
#include "AppRunWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "AppRunWidgetCallback.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"

namespace {
using kr::Text;

constexpr int kHintWidth = 892;
constexpr int kHintHeight = 469;
}  // namespace

AppRunWidget::AppRunWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("AppRunWidget"));
    setTitle(Text(714));

    auto* content = new KRWidget;
    content->setObjectName(QStringLiteral("ContentWidget"));
    auto* column = new QVBoxLayout(content);
    column->setMargin(0);
    column->setSpacing(0);
    column->addStretch();

    m_title = new QLabel(Text(716), content);
    m_title->setObjectName(QStringLiteral("Title"));
    column->addWidget(m_title);

    auto* app = new QVBoxLayout;
    app->setContentsMargins(0, 20, 0, 40);
    app->setSpacing(10);
    m_icon = new QLabel(content);
    m_icon->setObjectName(QStringLiteral("AppIcon"));
    m_name = new QLabel(content);
    m_name->setObjectName(QStringLiteral("AppName"));
    app->addWidget(m_icon, 0, Qt::AlignHCenter);
    app->addWidget(m_name, 0, Qt::AlignHCenter);
    column->addLayout(app);

    auto* buttons = new QHBoxLayout;
    buttons->setMargin(0);
    buttons->setSpacing(16);
    buttons->addStretch();
    m_switchHome = new QPushButton(Text(717), content);
    m_switchHome->setObjectName(QStringLiteral("SwitchHomeBtn"));
    m_stopApp = new QPushButton(Text(719), content);
    m_stopApp->setObjectName(QStringLiteral("StopAppBtn"));
    buttons->addWidget(m_switchHome);
    buttons->addWidget(m_stopApp);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    setWidget(content);
    // Set once all object names are in place, so a selector by name matches without restyling the
    // widgets again.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("app_run_widget.qss")));

    connect(m_switchHome, &QPushButton::clicked, this, &AppRunWidget::OnBtnSwitchHomeClicked);
    connect(m_stopApp, &QPushButton::clicked, this, &AppRunWidget::OnBtnStopAppClicked);
}

void AppRunWidget::SetAppIcon(const QPixmap& icon) {
    // An app without a readable icon shows the list's stand-in rather than an empty space.
    const QPixmap picture = icon.isNull() ? NoAppIcon(m_icon->width()) : icon;
    // Keeps the proportions: a 100x50 picture in an 80x80 label becomes 80x40. The label's size is
    // read at this moment, so a later resize does not rescale the picture.
    m_icon->setPixmap(picture.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AppRunWidget::SetAppName(const QString& name) { m_name->setText(name); }

// Can be called again in either direction, as each call sets all three widgets. False restores the
// texts the constructor chose, 716 and 719, and brings the home button back.
void AppRunWidget::SetFileMode(bool fileMode) {
    m_switchHome->setVisible(!fileMode);
    m_stopApp->setText(Text(fileMode ? 718 : 719));
    m_title->setText(Text(fileMode ? 715 : 716));
}

// A preference only: a fixed size set by the owner, as AppRunWidgetController does, wins over it.
QSize AppRunWidget::sizeHint() const { return QSize(kHintWidth, kHintHeight); }

void AppRunWidget::OnBtnSwitchHomeClicked() {
    if (m_callback) m_callback->OnSwitchHomeClicked();
}

void AppRunWidget::OnBtnStopAppClicked() {
    if (m_callback) m_callback->OnStopAppClicked();
}
