/*
 * Shows the stations as a form with a single row that holds the list widget. An update for kAllKey
 * replaces the whole form with one filled from GetData, while other keys go straight to the base
 * class.
 */
#include "StaListSettingWidget.h"

#include "KRFormItem.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"
#include "StaListWidget.h"

StaListSettingWidget::StaListSettingWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
}

StaListSettingWidget::~StaListSettingWidget() { delete m_form; }

// Null until the first kAllKey update has built the form.
StaListWidget* StaListSettingWidget::List() const {
    KRFormItem* row = m_form ? m_form->FindItem(1) : nullptr;
    return row ? qobject_cast<StaListWidget*>(row->ItemData().widget) : nullptr;
}

void StaListSettingWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // On the first update m_form is still null, and deleting null does nothing.
        delete m_form;
        auto* list = new StaListWidget;
        list->SetStations(GetData(kStationsKey).value<QList<StaEntity>>());
        KRFormItemData row;
        row.key = kStationsKey;
        row.value = 1;
        row.type = KRFormItemRowWidget;
        row.widget = list;
        m_form = new KRForm(this);
        m_form->SetItems({row});
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}
