#include "ThirdAppUpdateWidgetController.h"

#include "UpdateWidget.h"

ThirdAppUpdateWidgetController::ThirdAppUpdateWidgetController(const AppInfo& app) : m_app(app) {}

QWidget* ThirdAppUpdateWidgetController::Widget() {
    if (!Page()) {
        auto* page = new UpdateWidget(this);
        connect(page, &UpdateWidget::returnButtonClicked, this, &ThirdAppUpdateWidgetController::back);
        SetPage(page);
    }
    return Page();
}

QVariant ThirdAppUpdateWidgetController::GetData(int key) {
    return key == 98 ? QVariant::fromValue(m_app) : QVariant();
}

void ThirdAppUpdateWidgetController::OnPageShown() {
    // Everything it shows is at hand: the page is complete at once.
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}
