/*
 * Builds a frameless window around one title bar and keeps the two in step. Clicks on the bar's
 * buttons minimise, maximise or restore, and close the window; flag and title changes travel the
 * other way, through UpdateHeadView and changeEvent. The first show also restyles the bar.
 */
#include "BaseWidget.h"

#include <QEvent>
#include <QStyle>


BaseWidget::BaseWidget(QWidget* parent, Qt::WindowFlags flags)
    : KRFrameLessWidget(parent, flags)
{
    m_head = new KRHeadView(this);
    SetHeadWidget(m_head);
    connect(m_head, &KRHeadView::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_head, &KRHeadView::maximizeClicked, this, [this]() {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(m_head, &KRHeadView::closeClicked, this, &QWidget::close);
    // This runs while the object is still being constructed, so BaseWidget's own version is called
    // even when a subclass overrides it.
    UpdateHeadView();
}

BaseWidget::~BaseWidget() = default;

KRHeadView* BaseWidget::HeadView()
{
    return m_head;
}

void BaseWidget::UpdateHeadView()
{
    const Qt::WindowFlags flags = requestedWindowFlags();
    const bool min = flags.testFlag(Qt::WindowMinimizeButtonHint);
    const bool max = flags.testFlag(Qt::WindowMaximizeButtonHint);
    bool close = flags.testFlag(Qt::WindowCloseButtonHint);
    if (!min && !max && !close)
        close = true;
    m_head->SetButtonEnabled(KRHeadView::MinimizeButton, min);
    m_head->SetButtonEnabled(KRHeadView::MaximizeButton, max);
    m_head->SetButtonEnabled(KRHeadView::CloseButton, close);
    m_head->SetTitle(windowTitle());
}

void BaseWidget::OnWindowFlagsChanged()
{
    UpdateHeadView();
}

void BaseWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange && m_head)
        m_head->SetTitle(windowTitle());
    KRFrameLessWidget::changeEvent(event);
}

void BaseWidget::showEvent(QShowEvent* event)
{
    // Done on the first show only. The bar and its descendants are unpolished and polished one by
    // one, since repolishing a widget does not reach its children.
    if (!m_headPolished) {
        // The title bar was made while this window was still only a BaseWidget: style rules that
        // name the subclass (a dialog's light title bar) are applied now that it is complete.
        m_headPolished = true;
        QList<QWidget*> widgets = m_head->findChildren<QWidget*>();
        widgets.prepend(m_head);
        for (QWidget* w : widgets) {
            w->style()->unpolish(w);
            w->style()->polish(w);
        }
    }
    KRFrameLessWidget::showEvent(event);
}
