/*
 * Builds a push button whose face is two stacked labels instead of the button's own text. The
 * setters only replace a label's text, and the nested layouts then place it.
 */
#include "NetworkCellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kSidePadding = 14;
constexpr int kEndPadding = 8;
constexpr int kTextSpacing = 2;
}  // namespace

NetworkCellButton::NetworkCellButton() : QPushButton(nullptr) {
    setObjectName(QStringLiteral("NetworkCellButton"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message-label"));
    m_subMessage = new QLabel(this);
    m_subMessage->setObjectName(QStringLiteral("sub-message-label"));
    m_subMessage->setWordWrap(true);
    m_subMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextSpacing);
    // Equal stretches above and below hold the two labels together in the middle of a row taller
    // than they need.
    texts->addStretch();
    texts->addWidget(m_message);
    texts->addWidget(m_subMessage);
    texts->addStretch();
    // The texts keep clear of the row's border on every side; a row grows with its wrapped text.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSidePadding, kEndPadding, kSidePadding, kEndPadding);
    // Factor 1 against the trailing stretch's 0 hands the spare width to the texts, so the
    // explanation wraps as late as possible.
    layout->addLayout(texts, 1);
    layout->addStretch();
}

void NetworkCellButton::SetMessage(const QString& message) { m_message->setText(message); }

void NetworkCellButton::SetSubMessage(const QString& message) { m_subMessage->setText(message); }
