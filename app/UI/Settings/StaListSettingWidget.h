#pragma once

#include "BaseSettingsWidget.h"

class StaListWidget;

// The station list dialog's page: one row holding the list, rebuilt at every answer.
class StaListSettingWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kStationsKey = 154;

    explicit StaListSettingWidget(SettingsWidgetCallback* callback);
    ~StaListSettingWidget() override;

    void UpdateItem(int key, QVariant value) override;

    KRForm* Form() const { return m_form; }
    StaListWidget* List() const;

private:
    KRForm* m_form = nullptr;
};
