/*
 * Builds the prompt's content once and drives its countdown. StartCountdown sets the count and
 * starts the timer, each tick rewrites the confirm button's text, and the last one goes through
 * the same accept() as a click. Buttons and timer are made on first use, so their getters never
 * return null except CancelButton, which only reads its member.
 */
#include "RemoteCCMSUpdateWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
// One value for all prompts. It is read when a countdown starts, so a change does not touch a
// count already running.
int g_tickMs = RemoteCCMSUpdateWidget::kTickMs;

using kr::Text;
}  // namespace

// Zero or a negative value restores the normal interval: SetTickInterval(0) gives kTickMs, 1000.
void RemoteCCMSUpdateWidget::SetTickInterval(int ms) { g_tickMs = ms > 0 ? ms : kTickMs; }

RemoteCCMSUpdateWidget::RemoteCCMSUpdateWidget() : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, nullptr) {
    setObjectName(QStringLiteral("remote-update-prompt"));
    setWidget(Content());
    setTitle(Text(1151));
    // Appended to the existing sheet, because setStyleSheet alone would drop the rules the base
    // has set.
    setStyleSheet(styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
                                     QStringLiteral("online_classroom_login_widget.qss")));
}

QWidget* RemoteCCMSUpdateWidget::Content() {
    if (m_content) return m_content;
    // Set before AcceptButton() is called below, since that button takes m_content as its parent
    // if there is one.
    m_content = new QWidget(this);
    auto* tip = new QLabel(Text(1152), m_content);
    tip->setObjectName(QStringLiteral("updage-tip"));
    tip->setWordWrap(true);
    // Centred over its centred buttons, as every question box's message.
    tip->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto* tipRow = new QHBoxLayout;
    tipRow->setContentsMargins(0, 0, 0, 0);
    tipRow->setSpacing(0);
    tipRow->addWidget(tip);

    m_cancelButton = new QPushButton(Text(3), m_content);
    m_cancelButton->setObjectName(QStringLiteral("standard"));
    m_cancelButton->setProperty("role", QStringLiteral("secondary"));
    connect(m_cancelButton, &QPushButton::clicked, this, &KRMessageBox::reject);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    for (QPushButton* button : {m_cancelButton, AcceptButton()}) KRTheme::SizeButton(button);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(AcceptButton());
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addLayout(tipRow);
    layout->addLayout(buttons);
    return m_content;
}

QPushButton* RemoteCCMSUpdateWidget::AcceptButton() {
    if (!m_acceptButton) {
        m_acceptButton = new QPushButton(m_content ? m_content : this);
        m_acceptButton->setObjectName(QStringLiteral("standard"));
        m_acceptButton->setProperty("role", QStringLiteral("primary"));
        connect(m_acceptButton, &QPushButton::clicked, this, &KRMessageBox::accept);
    }
    return m_acceptButton;
}

QTimer* RemoteCCMSUpdateWidget::CountdownTimer() {
    if (!m_countdownTimer) {
        m_countdownTimer = new QTimer(this);
        connect(m_countdownTimer, &QTimer::timeout, this, &RemoteCCMSUpdateWidget::OnTick);
    }
    return m_countdownTimer;
}

void RemoteCCMSUpdateWidget::ShowSeconds() {
    // With 10 seconds left, "Update (%1)" becomes "Update (10)" and a plain "1153" becomes "1153
    // 10".
    QString text = Text(1153);
    const QString seconds = QString::number(m_secondsLeft);
    // A text without its place for the number (the tests' ids) shows it after.
    text = text.contains(QLatin1String("%1")) ? text.arg(seconds) : text + QLatin1Char(' ') + seconds;
    AcceptButton()->setText(text);
}

void RemoteCCMSUpdateWidget::StartCountdown() {
    open();
    m_secondsLeft = kCountdownSeconds;
    ShowSeconds();
    CountdownTimer()->setInterval(g_tickMs);
    // Starting a running timer restarts its interval, so a repeated request gets a full first
    // second again.
    CountdownTimer()->start();
}

void RemoteCCMSUpdateWidget::StopCountdown() {
    // Tests the member instead of calling CountdownTimer(), which would create a timer just to
    // stop it.
    if (m_countdownTimer) m_countdownTimer->stop();
}

void RemoteCCMSUpdateWidget::OnTick() {
    // The first tick shows 9 and the tenth shows 0 and accepts, so the prompt lasts 10 * kTickMs,
    // ten seconds.
    --m_secondsLeft;
    ShowSeconds();
    if (m_secondsLeft <= 0) {
        // Stopped before accept(), so no further tick can push the count below zero or accept
        // twice.
        StopCountdown();
        accept();
    }
}
