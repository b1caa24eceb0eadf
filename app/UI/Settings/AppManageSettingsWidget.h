#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"

// The list of the box's installed apps: one row per app with icon, name and size.
class AppManageSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 22;

    explicit AppManageSettingsWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    KRForm* ListForm() const { return m_form; }

private:
    QPointer<KRForm> m_form;
};
