/*
 * Stacks the live picture and a cover in one area and keeps the picture at 16:9 by padding its
 * content widget. The cover is in the stack only while a disable mode is on, and that membership
 * is itself the covered state. The subscreen tip and the live-end toast are children outside the
 * layout, so they are placed by hand, and a resize has to place them again along with the margins.
 */
#include "PlayerContainer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "CampusLiveEndToast.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kSubscreenBar = 30;
}

DisableWidget::DisableWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("DisableWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new KRWidget(this);
    m_bar->setObjectName(QStringLiteral("net-error-widget"));
    m_bar->setFixedHeight(30);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(18, 0, 0, 0);
    bar->setSpacing(12);
    auto* icon = new QLabel(m_bar);
    icon->setObjectName(QStringLiteral("net-error-icon"));
    icon->setFixedSize(16, 16);
    bar->addWidget(icon);
    auto* text = new QLabel(KRLocalization::ShareInstance()->krString(491), m_bar);
    text->setObjectName(QStringLiteral("net-error-text"));
    bar->addWidget(text);
    bar->addStretch();
    layout->addWidget(m_bar);
    // The stretch takes the remaining height, so the notice bar stays at the top edge.
    layout->addStretch();
    // The cover stands beside the live picture, not inside it: it takes the picture's sheet itself
    // so that its notice reads white on its own bar, whatever the picture shows below.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("home_player_widget.qss")));
}

PlayerContainer::PlayerContainer(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("PlayerContainer"));
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_disableWidget = new DisableWidget(this);
    m_stack->addWidget(m_disableWidget);
    m_content = new KRWidget(this);
    m_content->setObjectName(QStringLiteral("PlayerContent"));
    m_contentLayout = new QHBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_stack->addWidget(m_content);
    // The picture shows until a cover is asked for.
    m_stack->removeWidget(m_disableWidget);
    // Leaving the layout does not hide a widget; as a child it would still appear with the
    // container.
    m_disableWidget->hide();
    m_stack->setCurrentWidget(m_content);
}

// Null is ignored. Widgets added one after another share the width side by side, inside the 16:9
// margins.
void PlayerContainer::AddPlayerWidget(QWidget* widget) {
    if (widget) m_contentLayout->addWidget(widget);
}

bool PlayerContainer::IsCovered() const { return m_stack->indexOf(m_disableWidget) >= 0; }

// Mode 0 uncovers; other values cover the picture, but the notice bar shows only for mode 1.
// Repeating a mode is harmless, since membership is checked before the cover is added or removed.
void PlayerContainer::SetDisableMode(int mode) {
    if (mode == 0) {
        if (IsCovered()) {
            m_stack->removeWidget(m_disableWidget);
            m_disableWidget->hide();
        }
        return;
    }
    if (!IsCovered()) m_stack->addWidget(m_disableWidget);
    m_stack->setCurrentWidget(m_disableWidget);
    m_disableWidget->show();
    m_disableWidget->raise();
    m_disableWidget->GetErrorBar()->setVisible(mode == 1);
}

// Pads the sides when the area is wider than 16:9, otherwise top and bottom. At 1920x1000 the
// picture is 1777 wide, so each side gets 71; at 1600x1000 it is 900 high, leaving 50 above and
// below.
void PlayerContainer::UpdateMargins() {
    const int w = width();
    const int h = height() - (m_subscreen ? kSubscreenBar : 0);
    int side = 0;
    int vertical = 0;
    if (h > 0 && static_cast<float>(w) / static_cast<float>(h) > 1.7777778f) {
        side = (w - h * 16 / 9) / 2;
    } else {
        vertical = (h - w * 9 / 16) / 2;
    }
    // The subscreen bar was taken off the height first and comes back only at the top: 1600x1000
    // gives 65 above and 35 below.
    m_content->setContentsMargins(side, vertical + (m_subscreen ? kSubscreenBar : 0), side, vertical);
}

// Created on first use and hidden until SetSubscreenMode shows it.
QLabel* PlayerContainer::SubscreenTip() {
    if (!m_tip) {
        m_tip = new QLabel(KRLocalization::ShareInstance()->krString(1486), this);
        m_tip->setObjectName(QStringLiteral("subscreen-tip"));
        m_tip->setAlignment(Qt::AlignCenter);
        m_tip->hide();
    }
    return m_tip;
}

void PlayerContainer::SetSubscreenMode(bool on) {
    // Set before UpdateMargins, which reads it.
    m_subscreen = on;
    UpdateMargins();
    if (on) {
        // Sized first, because centring uses the tip's width.
        SubscreenTip()->adjustSize();
        resizeSubscreenTip();
        m_tip->show();
        m_tip->raise();
    } else if (m_tip) {
        m_tip->hide();
    }
}

void PlayerContainer::resizeSubscreenTip() {
    if (!m_tip) return;
    const QRect r((width() - m_tip->width()) / 2, 0, m_tip->width(), m_tip->height());
    m_tip->setGeometry(r);
    qDebug() << "SubscreenModeTip rect" << r;
}

void PlayerContainer::ShowCampusLiveEndToast(int seconds) {
    // A new call replaces the earlier toast, so two countdowns never overlap.
    delete m_liveToast;
    m_liveToast = new CampusLiveEndToast(this);
    m_liveToast->setAttribute(Qt::WA_DeleteOnClose);
    m_liveToast->SetRemainingSeconds(seconds);
    m_liveToast->StartCountdown();
    m_liveToast->raise();
    resizeCampusLiveToast();
}

void PlayerContainer::resizeCampusLiveToast() {
    if (!m_liveToast) return;
    // Ours: a little below the top edge, centred.
    constexpr int kTopMargin = 20;
    m_liveToast->adjustSize();
    m_liveToast->move((width() - m_liveToast->width()) / 2, kTopMargin);
}

void PlayerContainer::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    resizeCampusLiveToast();
    UpdateMargins();
    // A hidden tip can wait: SetSubscreenMode places it before showing it.
    if (m_tip && m_tip->isVisible()) resizeSubscreenTip();
}

CampusLiveEndToast* PlayerContainer::GetCampusLiveEndToast() const { return m_liveToast; }
