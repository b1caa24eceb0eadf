#include "KRWidget.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyleOption>

#include "KRPlaceholderTint.h"

KRWidget::KRWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A page shown without a frameless window (a pane of its own, a tool) still gets grey hints.
    KRPlaceholderTint::Install();
}

KRWidget::~KRWidget() = default;

void KRWidget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void KRWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
