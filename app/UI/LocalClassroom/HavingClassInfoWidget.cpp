/*
 * Stacks two labels without margins or gaps and leaves their texts to whoever holds the widget.
 */
#include "HavingClassInfoWidget.h"

#include <QLabel>
#include <QVBoxLayout>

HavingClassInfoWidget::HavingClassInfoWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("HavingClassInfoWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TitleLabel());
    column->addWidget(SubTitleLabel());
}

// Creates the label on first use; the constructor already calls this, so later callers get the
// same label, owned by this widget.
QLabel* HavingClassInfoWidget::TitleLabel() {
    if (!m_title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("title-label"));
    }
    return m_title;
}

QLabel* HavingClassInfoWidget::SubTitleLabel() {
    if (!m_subTitle) {
        m_subTitle = new QLabel(this);
        m_subTitle->setObjectName(QStringLiteral("sub-title-label"));
    }
    return m_subTitle;
}
