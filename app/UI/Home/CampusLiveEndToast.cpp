/*
 * Counts down in a small strip, driven by a timer of its own. SetRemainingSeconds has to come
 * before StartCountdown: with the count still at its initial 0, the first tick would take it to -1
 * and close the strip. The timer id doubles as the running flag, with -1 meaning stopped.
 */
#include "CampusLiveEndToast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimerEvent>

#include "KRLocalization.h"
#include "KRTheme.h"

CampusLiveEndToast::CampusLiveEndToast(QWidget* parent) : KRWidget(parent) {
    // A custom QWidget subclass needs this attribute for its style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(KRTheme::Sheet(QStringLiteral("CampusLiveEndToast{background-color:@black; border:none; border-radius:6px;}")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setContentsMargins(0, 0, 0, 0);
    m_icon->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    const QPixmap icon(QStringLiteral(":/icon_live_willend.png"));
    m_icon->setPixmap(icon);
    m_icon->setVisible(!icon.isNull());
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{background-color:transparent; color:@white; font-size:12px;}")));
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
}

CampusLiveEndToast::~CampusLiveEndToast() {
    if (m_timerId != -1) killTimer(m_timerId);
}

void CampusLiveEndToast::ShowCount(int n) {
    const QString text = kr::Text(1246).arg(n);
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void CampusLiveEndToast::SetRemainingSeconds(int n) {
    // One more than shown: the first tick shows n again, the toast closes on tick n + 1.
    m_remaining = n + 1;
    // With n = 3 the strip shows 3 now, then 3, 2, 1 and 0 on the ticks, and closes on the fourth.
    ShowCount(n);
    adjustSize();
}

void CampusLiveEndToast::StartCountdown() {
    if (!isVisible()) show();
    // A second call while counting keeps the running timer, so the ticks are not doubled.
    if (m_timerId == -1) m_timerId = startTimer(kTickMs);
}

void CampusLiveEndToast::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) {
        KRWidget::timerEvent(event);
        return;
    }
    --m_remaining;
    ShowCount(m_remaining);
    if (m_remaining <= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
        close();
    }
}
