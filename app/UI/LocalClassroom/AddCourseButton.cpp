/*
 * Composes a button from a frame and a label laid out inside it, with equal stretches on both
 * sides keeping the pair centred. The button's own text stays empty, so the caption is reached
 * through TextLabel().
 */
#include "AddCourseButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "KRLocalization.h"

namespace {
constexpr int kSpacing = 4;
}  // namespace

AddCourseButton::AddCourseButton(QWidget* parent) : QPushButton(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    m_icon = new QFrame(this);
    m_icon->setObjectName(QStringLiteral("add-course-icon"));
    m_text = new QLabel(kr::Text(1023), this);
    m_text->setObjectName(QStringLiteral("add-course-text"));
    row->addStretch();
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addStretch();
}
