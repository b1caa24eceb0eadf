/*
 * Lays out a 40-pixel title bar as one row: title, stretch, an optional widget, then three window
 * buttons. Button clicks, and a double click while the maximise button is shown, only emit
 * signals; acting on the window is left to whoever connects to them. A left press moves the
 * window, through the window system where that works, else by hand: the press stores m_dragOffset,
 * moves follow it while m_dragging is set, and the release ends it.
 */
#include "KRHeadView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

KRHeadView::KRHeadView(QWidget* parent)
    : KRWidget(parent)
{
    setObjectName(QStringLiteral("head-view"));
    setFixedHeight(40);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 0, 8, 0);
    m_layout->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("head-title"));
    m_title->setTextFormat(Qt::PlainText);  // titles can carry a box's name
    m_layout->addWidget(m_title);
    m_layout->addStretch(1);

    // The names stand in the order of the Button enum, so a Button value is also the index into
    // m_buttons.
    static const char* const names[3] = {"head-min-btn", "head-max-btn", "head-close-btn"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setFixedSize(28, 28);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        m_layout->addWidget(button);
        m_buttons[i] = button;
    }
    connect(m_buttons[MinimizeButton], &QPushButton::clicked, this, &KRHeadView::minimizeClicked);
    connect(m_buttons[MaximizeButton], &QPushButton::clicked, this, &KRHeadView::maximizeClicked);
    connect(m_buttons[CloseButton], &QPushButton::clicked, this, &KRHeadView::closeClicked);
}

KRHeadView::~KRHeadView() = default;

void KRHeadView::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString KRHeadView::Title() const
{
    return m_title->text();
}

// Index 2 holds only while the constructor adds the title as item 0 and the stretch as item 1. A
// replaced widget is hidden but stays a child of the bar; null just takes the old one out.
void KRHeadView::SetWidget(QWidget* widget)
{
    if (m_widget == widget)
        return;
    if (m_widget) {
        m_layout->removeWidget(m_widget);
        m_widget->hide();
    }
    m_widget = widget;
    if (widget) {
        // After the stretch, before the window buttons.
        m_layout->insertWidget(2, widget);
        widget->show();
    }
}

void KRHeadView::SetButtonEnabled(int button, bool enabled)
{
    if (button < 0 || button > 2)
        return;
    // Shown only when it would not show with the bar anyway: showing a child of a window that is
    // still being built polishes it there and then, before the window's own style sheet is set.
    if (m_buttons[button]->isVisibleTo(this) != enabled)
        m_buttons[button]->setVisible(enabled);
}

bool KRHeadView::IsButtonEnabled(int button) const
{
    if (button < 0 || button > 2)
        return false;
    // Asks for the button's own hidden mark: isVisible would be false for a wanted button too
    // while the window is not shown.
    return !m_buttons[button]->isHidden();
}

QPushButton* KRHeadView::ButtonAt(int button) const
{
    if (button < 0 || button > 2)
        return nullptr;
    return m_buttons[button];
}

void KRHeadView::mousePressEvent(QMouseEvent* event)
{
    QWidget* top = window();
    // A bar that is itself the window, or one in a maximised window, does not drag.
    if (event->button() != Qt::LeftButton || top == this || top->isMaximized()) {
        KRWidget::mousePressEvent(event);
        return;
    }
    // Let the window system move the window where it can; else move it by hand.
    if (top->windowHandle() && top->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragging = true;
    // Keeps the grabbed point under the cursor: pressed at (500, 310) with the frame at (400, 300)
    // the offset is (100, 10), so a move to (520, 330) puts the window at (420, 320).
    m_dragOffset = event->globalPos() - top->frameGeometry().topLeft();
    event->accept();
}

void KRHeadView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPos() - m_dragOffset);
        event->accept();
        return;
    }
    KRWidget::mouseMoveEvent(event);
}

void KRHeadView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    KRWidget::mouseReleaseEvent(event);
}

void KRHeadView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && IsButtonEnabled(MaximizeButton)) {
        emit maximizeClicked();
        event->accept();
        return;
    }
    KRWidget::mouseDoubleClickEvent(event);
}
