#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CommonApi.h"

class Base64Pictures;

// The list of the box's installed apps: one row per app with icon, name and size.
class AppManageSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 22;
    static constexpr int kDecodedSide = 40;  // the detail page's icon

    explicit AppManageSettingsWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    KRForm* ListForm() const { return m_form; }
    // The apps' icons, decoded off the GUI thread; a row shows its icon once decoded.
    Base64Pictures* Icons();

private:
    void OnIconReady(const QString& packageName, const QPixmap& icon);

    QPointer<KRForm> m_form;
    QList<AppInfo> m_apps;
    Base64Pictures* m_icons = nullptr;
};
