#include "KRWidget.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyleOption>

KRWidget::KRWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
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
