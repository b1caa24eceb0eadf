#include "OperateWidget.h"

#include <QDebug>

#include "KRLocalization.h"
#include "PlayerOverlays.h"

OperateWidget::OperateWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("OperateWidget"));
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    m_removeWidget = new RemoveWidget(this);
    m_removeWidget->hide();
    m_scaleWidget = new ScaleDisPlayWidget(this);
    m_scaleWidget->hide();
    m_greenLineWidget = new GreenLineWidget(this);
    m_greenLineWidget->hide();
}

void OperateWidget::SetCallback(PlayerWidgetCallback* callback) {
    m_callback = callback;
    m_scaleWidget->SetCallback(callback);
}

void OperateWidget::SetTrans(QRect rect, int scale) {
    SetTransRect(rect);
    OnTransRectChanged();
    SetTransScale(scale);
    OnTransScaleChanged();
    if (scale > kFullScale) {
        m_scaleWidget->setGeometry(0, 0, width(), 34);
        const QString text = KRLocalization::ShareInstance()->krString(634);
        const QString percent = QString::number(scale / 10000);
        m_scaleWidget->SetText(text.contains(QLatin1String("%1")) ? text.arg(percent) : text + QLatin1Char(' ') + percent);
        m_scaleWidget->show();
        m_scaleWidget->raise();
        HideToolBar();
    } else {
        m_scaleWidget->hide();
        RefreshLayout();
    }
    update();
}

void OperateWidget::RefreshLayout() {
    if (!m_callback) return;
    m_toolBarReopen = false;
    update();
}

void OperateWidget::HideToolBar() {}

void OperateWidget::ShowToolBar() {}

void OperateWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    if (m_scaleWidget->isVisible()) m_scaleWidget->setGeometry(0, 0, width(), 34);
    if (m_removeWidget->isVisible()) m_removeWidget->setGeometry(3, 3, width() - 6, 40);
    m_greenLineWidget->setGeometry(rect());
}

QPoint OperateWidget::MapPointToRect(const QPoint& point, const QRect& src, const QRect& dst) {
    // A rectangle without area (zero width or height) has no mapping: it would divide by zero.
    if (src.isEmpty() || dst.isEmpty()) return QPoint(0, 0);
    const qint64 x = (qint64(point.x()) - src.left()) * dst.width() / src.width() + dst.left();
    const qint64 y = (qint64(point.y()) - src.top()) * dst.height() / src.height() + dst.top();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QRect OperateWidget::MapRectToRect(const QRect& rect, const QRect& src, const QRect& dst) {
    if (src.isEmpty() || dst.isEmpty()) return QRect();
    return QRect(MapPointToRect(rect.topLeft(), src, dst), MapPointToRect(rect.bottomRight(), src, dst));
}
