/*
 * Stacks a transparent-to-use operation layer over the rendered picture and hands the callback on
 * to that layer. Both layers are made on first request, and the order of their creation matters
 * because the operation layer has to end up on top.
 */
#include "PlayerWidget.h"

#include <QStackedLayout>
#include <QStyle>

#include "KRQssReader.h"
#include "OperateWidget.h"
#include "PlayerOverlays.h"
#include "YUVRenderWidget.h"

PlayerWidget::PlayerWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("PlayerWidget"));
    m_layout = new QStackedLayout(this);
    // StackAll keeps both layers visible; the default mode would show only the current one.
    m_layout->setStackingMode(QStackedLayout::StackAll);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    GetOperateWidget();
    GetRenderWidget();
    m_layout->setCurrentWidget(m_operateWidget);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("home_player_widget.qss")));
}

void PlayerWidget::SetCallback(PlayerWidgetCallback* callback) {
    m_callback = callback;
    GetOperateWidget()->SetCallback(callback);
}

OperateWidget* PlayerWidget::GetOperateWidget() {
    if (!m_operateWidget) {
        m_operateWidget = new OperateWidget(this);
        m_layout->insertWidget(0, m_operateWidget);
    }
    return m_operateWidget;
}

YUVRenderWidget* PlayerWidget::GetRenderWidget() {
    if (!m_renderWidget) {
        m_renderWidget = new YUVRenderWidget(this);
        m_layout->addWidget(m_renderWidget);
        // A newly added widget could cover the operation layer, so that layer is raised again.
        if (m_operateWidget) m_operateWidget->raise();
    }
    return m_renderWidget;
}

void PlayerWidget::SetSubscreen(bool on) {
    OperateWidget* layer = GetOperateWidget();
    for (QWidget* w : {static_cast<QWidget*>(layer), static_cast<QWidget*>(layer->GetScaleWidget())}) {
        w->setProperty("bSubscreen", on);
        // Changing a dynamic property doesn't restyle a widget; unpolish and polish make the
        // bSubscreen rules apply.
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    layer->SetSubscreen(on);
}

QRect PlayerWidget::GetSurfaceGlobalRect(QRect boxRect) {
    QRect r = OperateWidget::MapRectToRect(boxRect, GetOperateWidget()->GetTransRect(), QRect(0, 0, width(), height()));
    // Only the corner is moved to screen coordinates; the size stays as mapped.
    r.moveTopLeft(mapToGlobal(r.topLeft()));
    return r;
}
