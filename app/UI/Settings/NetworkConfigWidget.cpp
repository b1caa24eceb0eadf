/*
 * Lays out one block as a row: the title over the description on the left, two buttons of equal
 * fixed width on the right. The block acts on nothing itself; a click only comes out as
 * manageDevice or config. Each getter makes its part on the first call and returns the same one
 * later, and since the constructor calls all four, they exist as soon as the block does.
 */
#include "NetworkConfigWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "LineFirstLabel.h"
#include "NetworkKeys.h"
#include "KRTheme.h"

// Made without a parent, so the block belongs to whoever places it.
NetworkConfigWidget::NetworkConfigWidget() : KRWidget(nullptr) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);
    // Equal stretches above and below: the text sits centred in a block taller than it, as the buttons do.
    text->addStretch(1);
    text->addWidget(TitleLabel());
    text->addWidget(DescriptionLabel());
    text->addStretch(1);
    // Only the text column stretches, which keeps the buttons at the right edge.
    row->addLayout(text, 1);
    row->addWidget(ManageButton());
    row->addSpacing(10);
    row->addWidget(ConfigButton());
    // Its own sheet: the rows keep their look in whatever page or dialog holds them.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QString::fromLatin1(kNetworkStyleSheet)));
}

QLabel* NetworkConfigWidget::TitleLabel() {
    if (!m_title) {
        m_title = new LineFirstLabel(this);
        m_title->setObjectName(QStringLiteral("bold-title"));
        // Plain text shows a title containing angle brackets as it is, where the label's default
        // would try to read it as markup.
        m_title->setTextFormat(Qt::PlainText);
        // LineFirstLabel measures its one-line width only with word wrap on; without it, the plain
        // QLabel hint is used.
        m_title->setWordWrap(true);
    }
    return m_title;
}

QLabel* NetworkConfigWidget::DescriptionLabel() {
    if (!m_description) {
        m_description = new LineFirstLabel(this);
        m_description->setObjectName(QStringLiteral("description"));
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return m_description;
}

QPushButton* NetworkConfigWidget::ManageButton() {
    if (!m_manage) {
        m_manage = new QPushButton(kr::Text(1673), this);
        m_manage->setObjectName(QStringLiteral("style1"));
        KRTheme::SizeButton(m_manage, KRTheme::ButtonSize::Dialog);
        // Set after SizeButton, so this width holds whatever that call does to it.
        m_manage->setFixedWidth(kButtonWidth);
        connect(m_manage, &QPushButton::clicked, this, &NetworkConfigWidget::manageDevice);
    }
    return m_manage;
}

QPushButton* NetworkConfigWidget::ConfigButton() {
    if (!m_config) {
        m_config = new QPushButton(kr::Text(198), this);
        m_config->setObjectName(QStringLiteral("style1"));
        KRTheme::SizeButton(m_config, KRTheme::ButtonSize::Dialog);
        m_config->setFixedWidth(kButtonWidth);
        connect(m_config, &QPushButton::clicked, this, &NetworkConfigWidget::config);
    }
    return m_config;
}
