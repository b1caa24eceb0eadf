/*
 * Lists the installed apps, one trigger row each, and reports the chosen one by its position. A
 * kAllKey update fetches the list and rebuilds the form. Icons are decoded separately, so a row
 * may be built before its icon is ready, and OnIconReady fills it in later.
 */
#include "AppManageSettingsWidget.h"

#include <QLabel>

#include "AppIcon.h"
#include "AppSettingsKeys.h"
#include "Base64Pictures.h"
#include "KRFormItem.h"
#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRUnitText.h"

using namespace AppSettingsKeys;

AppManageSettingsWidget::AppManageSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

void AppManageSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        delete m_form.data();
        const QList<AppInfo> apps = GetData(kAppList).value<QList<AppInfo>>();
        // Kept beside the form, so that a row's index still finds its app when an icon arrives
        // later.
        m_apps = apps;
        QList<KRFormItemData> rows;
        for (int i = 0; i < apps.size(); ++i) {
            const AppInfo& app = apps.at(i);
            KRFormItemData row;
            row.type = KRFormItemTrigger;
            row.key = kApp;
            // The position travels with the row and comes back in KRFormToggled.
            row.index = i;
            row.title = app.GetAppName();
            row.description = KRUnitText::SizeFromText(app.TotalSize());
            row.descriptionBelow = 1;
            row.icon = AppIconAt(Icons()->Picture(app.GetAppPkgName(), app.GetAppIcon()), kIconSize);
            rows.append(row);
        }
        m_form = new KRForm(this);
        m_form->SetTitle(KRLocalization::ShareInstance()->krString(101));
        m_form->SetItems(rows);
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

Base64Pictures* AppManageSettingsWidget::Icons() {
    if (!m_icons) {
        // Decoded at the detail page's size, as the list's rows come from the same text.
        m_icons = new Base64Pictures(QSize(kDecodedSide, kDecodedSide), CommonTool::kMaxBase64ImageLength, this);
        connect(m_icons, &Base64Pictures::ready, this, &AppManageSettingsWidget::OnIconReady);
    }
    return m_icons;
}

// Matches by package name rather than by row, since the list may have been rebuilt while the icon
// was being decoded. Each row of that package gets the icon.
void AppManageSettingsWidget::OnIconReady(const QString& packageName, const QPixmap& icon) {
    if (!m_form) return;
    for (KRFormItem* item : m_form->Items()) {
        const int index = item->ItemData().index;
        if (item->ItemData().key != kApp || index < 0 || index >= m_apps.size()) continue;
        if (m_apps.at(index).GetAppPkgName() != packageName) continue;
        // Stored in the row's data as well as on the label, so that both hold the same picture.
        item->ItemData().icon = AppIconAt(icon, kIconSize);
        if (item->IconLabel()) item->IconLabel()->setPixmap(item->ItemData().icon);
    }
}

void AppManageSettingsWidget::KRFormToggled(KRForm*, KRFormItem* item) {
    if (item->ItemData().key == kApp) ChangeData(kApp, item->ItemData().index);
}
