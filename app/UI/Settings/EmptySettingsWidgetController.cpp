#include "EmptySettingsWidgetController.h"

QWidget* EmptySettingsWidgetController::Widget() {
    if (!Page()) SetPage(new BaseSettingsWidget(this));
    return Page();
}

void EmptySettingsWidgetController::OnPageShown() {
    // Nothing to load: the page is complete at once.
    NotifyDataChanged(BaseSettingsWidget::kAllKey, QVariant());
}
