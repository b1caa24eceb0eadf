#include "ClassSegmentWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

ClassSegmentWidget::ClassSegmentWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &ClassSegmentWidget::onButtonClicked);
}

void ClassSegmentWidget::ClearAllButtons() {
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_names.clear();
    m_counts.clear();
}

void ClassSegmentWidget::SetButtonText(const QString& text, int index) {
    if (index < 0 || index >= kMaxButtons) return;
    while (m_names.size() <= index) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("class-segment-button"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        const int id = m_names.size();
        m_group->addButton(button, id);
        m_layout->addWidget(button);
        if (id == 0) button->setChecked(true);
        m_names << QString();
        m_counts << QString();
    }
    m_names[index] = text;
    UpdateText(index);
}

void ClassSegmentWidget::UpdatePercentInfo(int answered, int total, int index) {
    if (index < 0 || index >= m_names.size()) return;
    m_counts[index] = QStringLiteral("%1/%2").arg(answered).arg(total);
    UpdateText(index);
}

void ClassSegmentWidget::UpdateText(int index) {
    QAbstractButton* button = m_group->button(index);
    const QString text = m_counts[index].isEmpty() ? m_names[index] : m_names[index] + QStringLiteral(" (") +
                                                                           m_counts[index] + QLatin1Char(')');
    button->setText(text);
    button->setToolTip(text);
}

int ClassSegmentWidget::ButtonCount() const { return m_names.size(); }

QPushButton* ClassSegmentWidget::Button(int index) const { return qobject_cast<QPushButton*>(m_group->button(index)); }
