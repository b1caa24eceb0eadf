/*
 * Keeps its pages in a QStackedLayout, which holds their order and the current page, so indexes
 * here are the layout's own and shift when an earlier page is removed. The layout's currentChanged
 * signal is passed on as the container's.
 */
#include "KRContainer.h"

#include <QStackedLayout>

KRContainer::KRContainer(QWidget* parent, Qt::WindowFlags flags)
    : KRWidget(parent, flags)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(m_stack, &QStackedLayout::currentChanged, this, &KRContainer::currentChanged);
}

KRContainer::~KRContainer() = default;

int KRContainer::AddWidget(QWidget* widget)
{
    if (!widget)
        return -1;
    // A page added twice keeps its first place instead of getting a second entry.
    const int existing = m_stack->indexOf(widget);
    if (existing >= 0)
        return existing;
    return m_stack->addWidget(widget);
}

void KRContainer::RemoveWidget(QWidget* widget)
{
    if (!widget || m_stack->indexOf(widget) < 0)
        return;
    m_stack->removeWidget(widget);
    // Still a child of the container, the page could otherwise stay visible over the others.
    widget->hide();
}

void KRContainer::ShowWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (m_stack->indexOf(widget) < 0)
        AddWidget(widget);
    m_stack->setCurrentWidget(widget);
}

void KRContainer::ShowWidget(int index)
{
    if (index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(index);
}

QWidget* KRContainer::CurrentWidget() const
{
    return m_stack->currentWidget();
}

int KRContainer::CurrentIndex() const
{
    return m_stack->currentIndex();
}

int KRContainer::IndexOf(QWidget* widget) const
{
    return m_stack->indexOf(widget);
}

QWidget* KRContainer::WidgetAt(int index) const
{
    return m_stack->widget(index);
}

int KRContainer::Count() const
{
    return m_stack->count();
}
