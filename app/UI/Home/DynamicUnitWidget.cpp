/*
 * Puts a dot of fixed size and a text label side by side without margins, and leaves colour and
 * text to the owner, who reaches both through the accessors.
 */
#include "DynamicUnitWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kDotSize = 10;
}

DynamicUnitWidget::DynamicUnitWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("DynamicUnitWidget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_color = new QLabel(this);
    m_color->setObjectName(QStringLiteral("color-label"));
    m_color->setFixedSize(kDotSize, kDotSize);
    m_data = new QLabel(this);
    m_data->setObjectName(QStringLiteral("data-label"));
    row->addWidget(m_color);
    row->addWidget(m_data);
}
