/*
 * Keeps a row of checkable buttons in an exclusive group, where a button's group id is its index
 * in the row. User clicks and setCurrentIndex both end in Select, which checks the button, stores
 * m_current and signals a real change only. Adding segments also renews the position property that
 * the style sheet reads.
 */
#include "KRSegmentControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

KRSegmentControl::KRSegmentControl(QWidget* parent, Qt::WindowFlags flags)
    : KRWidget(parent, flags)
{
    setObjectName(QStringLiteral("segment-control"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // buttonClicked comes from user clicks and not from setChecked, so Select can check a button
    // without being called again.
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            [this](int id) { Select(id, true); });
}

KRSegmentControl::~KRSegmentControl() = default;

void KRSegmentControl::addItems(const QStringList& items)
{
    for (const QString& text : items) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("segment-btn"));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // The size is read before the button joins, so ids run on from 0 without gaps; count,
        // setCurrentIndex and UpdatePositions rely on that.
        m_group->addButton(button, m_group->buttons().size());
        m_layout->addWidget(button);
    }
    UpdatePositions();
    if (m_current < 0 && count() > 0)
        Select(0, false);
}

void KRSegmentControl::clear()
{
    const auto buttons = m_group->buttons();
    for (QAbstractButton* button : buttons) {
        m_group->removeButton(button);
        delete button;
    }
    // No signal is sent, and the next addItems makes segment 0 current again.
    m_current = -1;
}

int KRSegmentControl::count() const
{
    return m_group->buttons().size();
}

QString KRSegmentControl::itemText(int index) const
{
    QAbstractButton* button = m_group->button(index);
    return button ? button->text() : QString();
}

void KRSegmentControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    Select(index, true);
}

int KRSegmentControl::getCurrentIndex() const
{
    return m_current;
}

void KRSegmentControl::Select(int index, bool notify)
{
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
    // A click on the current segment ends here, without a signal.
    if (index == m_current)
        return;
    m_current = index;
    if (notify)
        emit currentIndexChanged(index);
}

void KRSegmentControl::UpdatePositions()
{
    // "position" lets the style sheet round the outer corners only.
    const int n = count();
    for (int i = 0; i < n; ++i) {
        QAbstractButton* button = m_group->button(i);
        const char* position = n == 1 ? "only" : (i == 0 ? "first" : (i == n - 1 ? "last" : "middle"));
        button->setProperty("position", QString::fromLatin1(position));
        // A changed property does not restyle a button by itself. When a third segment joins two,
        // the second turns from "last" to "middle" and must be polished again to lose its rounded
        // corners.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}
