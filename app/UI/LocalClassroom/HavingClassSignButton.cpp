/*
 * Builds a button whose face is made of child labels instead of its own text; the two count labels
 * start empty and are filled through the getters.
 */
#include "HavingClassSignButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KRLocalization.h"

HavingClassSignButton::HavingClassSignButton(QWidget* parent) : QPushButton(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_signIn = new QLabel(this);
    m_signIn->setObjectName(QStringLiteral("signin-label"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("total-label"));
    row->addWidget(m_signIn);
    row->addWidget(m_total);
    // The stretch takes the spare width, so the total stays right beside the count.
    row->addStretch();
    column->addLayout(row);
    m_subTitle = new QLabel(kr::Text(1523), this);
    m_subTitle->setObjectName(QStringLiteral("sub-title-label"));
    column->addWidget(m_subTitle);
}
