/*
 * Builds a row of checkable buttons on demand, at most one of them checked. A button's id in the
 * group is its place in the row, and the group's click signal is passed on as the widget's own.
 */
#include "CustomSegmentWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

CustomSegmentWidget::CustomSegmentWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("custom-segment"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &CustomSegmentWidget::onButtonClicked);
    setProperty("bDark", false);
}

void CustomSegmentWidget::SetButtonText(const QString& text, int index) {
    if (index < 0 || index >= kMaxButtons) return;
    // Fills the row up to index so that ids have no gaps: index 2 on an empty row makes buttons 0,
    // 1 and 2, the first two without text.
    while (m_group->buttons().size() <= index) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("segment-button"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        const int id = m_group->buttons().size();
        m_group->addButton(button, id);
        m_layout->addWidget(button);
        if (id == 0) button->setChecked(true);
    }
    m_group->button(index)->setText(text);
}

void CustomSegmentWidget::SetButtonSelected(int index) {
    // A click rather than setChecked(), because the group reports only clicks.
    if (QAbstractButton* button = m_group->button(index)) button->click();
}

void CustomSegmentWidget::SetDarkMode(bool dark) {
    m_dark = dark;
    setProperty("bDark", dark);
    // Style sheet rules that depend on bDark are matched again only on repolishing, for the
    // buttons as well.
    style()->unpolish(this);
    style()->polish(this);
    for (QAbstractButton* b : m_group->buttons()) {
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}

int CustomSegmentWidget::ButtonCount() const { return m_group->buttons().size(); }

QPushButton* CustomSegmentWidget::Button(int index) const { return qobject_cast<QPushButton*>(m_group->button(index)); }

// -1 while there are no buttons.
int CustomSegmentWidget::SelectedIndex() const { return m_group->checkedId(); }
