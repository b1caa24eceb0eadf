#include "NetworkCellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    texts->setSpacing(0);
    texts->addStretch();
    texts->addWidget(m_message);
    texts->addWidget(m_subMessage);
    texts->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->addLayout(texts, 1);
    layout->addStretch();
}

void NetworkCellButton::SetMessage(const QString& message) { m_message->setText(message); }

void NetworkCellButton::SetSubMessage(const QString& message) { m_subMessage->setText(message); }
