#include "ModalBaseWidget.h"

#include <QGuiApplication>
#include <QScreen>

#include "KRProgressHUD.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "KRWidgetController.h"
#include "PageScrim.h"

namespace {
// Marks the widget that a window's toasts stand over.
const char kToastArea[] = "toast-area";
}  // namespace

ModalBaseWidget::ModalBaseWidget(QWidget* parent, Qt::WindowFlags flags)
    : BaseWidget(parent, flags)
{
    setWindowModality(Qt::ApplicationModal);
    // The window under this one is shaded while it shows.
    new PageScrim(this);
}

ModalBaseWidget::~ModalBaseWidget() = default;

void ModalBaseWidget::show()
{
    if (!m_placed) {
        m_placed = true;
        // Over the window it belongs to: its parent's, else the one the user works in (taken when
        // it first showed, also when a controller showed it before).
        QWidget* below = isVisible() || m_below ? m_below.data() : KRWidgetController::WindowBelow(this);
        resize(size().expandedTo(sizeHint()));
        KRWidgetController::CentreWindowOver(this, below);
    }
    QWidget::show();
    raise();
    activateWindow();
}

void ModalBaseWidget::showEvent(QShowEvent* event)
{
    if (!m_below)
        m_below = KRWidgetController::WindowBelow(this);
    BaseWidget::showEvent(event);
}

void ModalBaseWidget::ShowLoading()
{
    KRProgressHUD::showHUDInWidget(body(), 500);
}

void ModalBaseWidget::DismissLoading()
{
    KRProgressHUD::hideHUDForWidget(body());
}

void ModalBaseWidget::SetToastArea(QWidget* area)
{
    if (area)
        area->setProperty(kToastArea, true);
}

void ModalBaseWidget::ShowToast(const QString& text)
{
    KRToast* toast = KRToast::showToastInWidget(this, text, QPixmap(), 3);
    if (!toast)
        return;
    for (QWidget* area : findChildren<QWidget*>()) {
        if (area->property(kToastArea).toBool() && area->isVisible() && area->window() == this) {
            // At the top of the area, centred across it, where the live picture's own notice
            // stands: clear of the middle of the picture it speaks of.
            const QRect place(area->mapToGlobal(QPoint(0, 0)), area->size());
            toast->move(place.center().x() - toast->width() / 2, place.top() + KRTheme::PageMargin());
            return;
        }
    }
}
