#include "PopupWidget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "KRContainer.h"

PopupWidget::PopupWidget(QWidget* parent)
    : KRFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container = new KRContainer(this);
    m_container->setObjectName(QStringLiteral("popup-container"));
    m_container->setAttribute(Qt::WA_StyledBackground, true);
    layout->addWidget(m_container);
}

PopupWidget::~PopupWidget() = default;

QRect PopupWidget::PlaceRect(const QSize& size, const QRect& anchor, const QRect& area, int direction)
{
    const int gap = 4;
    QRect r(QPoint(0, 0), size);
    auto above = [&]() { r.moveBottomLeft(QPoint(anchor.center().x() - size.width() / 2, anchor.top() - gap)); };
    auto below = [&]() { r.moveTopLeft(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + gap)); };
    auto right = [&]() { r.moveTopLeft(QPoint(anchor.right() + gap, anchor.center().y() - size.height() / 2)); };
    auto left = [&]() { r.moveTopRight(QPoint(anchor.left() - gap, anchor.center().y() - size.height() / 2)); };
    switch (direction) {
    case Above:
        above();
        if (area.isValid() && r.top() < area.top())
            below();
        break;
    case Right:
        right();
        if (area.isValid() && r.right() > area.right())
            left();
        break;
    case Left:
        left();
        if (area.isValid() && r.left() < area.left())
            right();
        break;
    default:
        below();
        if (area.isValid() && r.bottom() > area.bottom())
            above();
        break;
    }
    if (area.isValid()) {
        if (r.right() > area.right())
            r.moveRight(area.right());
        if (r.left() < area.left())
            r.moveLeft(area.left());
        if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
        if (r.top() < area.top())
            r.moveTop(area.top());
    }
    return r;
}

void PopupWidget::Popup(QRect anchor, QRect area, int direction)
{
    m_anchor = anchor;
    adjustSize();
    setGeometry(PlaceRect(size().expandedTo(sizeHint()), anchor, area, direction));
    show();
    raise();
}

void PopupWidget::mousePressEvent(QMouseEvent* event)
{
    // The press that closes the popup is not replayed on its anchor, whose click would open it again.
    if (!rect().contains(event->pos()) && m_anchor.contains(event->globalPos()))
        setAttribute(Qt::WA_NoMouseReplay);
    KRFrame::mousePressEvent(event);
}

void PopupWidget::Dismiss()
{
    close();
}
