#include "ModalBaseWidget.h"

#include <QGuiApplication>
#include <QScreen>

#include "KRProgressHUD.h"
#include "KRToast.h"
#include "KRWidgetController.h"
#include "PageScrim.h"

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
        resize(size().expandedTo(sizeHint()));
        // Over the window it belongs to: its parent's, else the one the user works in.
        KRWidgetController::CentreWindow(this);
    }
    QWidget::show();
    raise();
    activateWindow();
}

void ModalBaseWidget::ShowLoading()
{
    KRProgressHUD::showHUDInWidget(body(), 500);
}

void ModalBaseWidget::DismissLoading()
{
    KRProgressHUD::hideHUDForWidget(body());
}

void ModalBaseWidget::ShowToast(const QString& text)
{
    showOVToastInWidget(this, text, QPixmap(), 3);
}
