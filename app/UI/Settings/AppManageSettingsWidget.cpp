#include "AppManageSettingsWidget.h"

#include "AppIcon.h"
#include "AppSettingsKeys.h"
#include "AppVerDisplayWidget.h"
#include "CommonApi.h"
#include "KRLocalization.h"
#include "KRUnitText.h"

using namespace AppSettingsKeys;

AppManageSettingsWidget::AppManageSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

void AppManageSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        delete m_form.data();
        const QList<AppInfo> apps = GetData(kAppList).value<QList<AppInfo>>();
        QList<KRFormItemData> rows;
        for (int i = 0; i < apps.size(); ++i) {
            const AppInfo& app = apps.at(i);
            KRFormItemData row;
            row.type = KRFormItemTrigger;
            row.key = kApp;
            row.index = i;
            row.title = app.GetAppName();
            row.description = KRUnitText::SizeFromText(app.TotalSize());
            row.descriptionBelow = 1;
            const QPixmap icon = AppVerDisplayWidget::DecodeIcon(app.GetAppIcon());
            if (!icon.isNull()) {
                row.icon = icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            } else {
                // An app without an icon shows the program's stand-in, so that the names line up.
                row.icon = NoAppIcon(kIconSize);
            }
            rows.append(row);
        }
        m_form = new KRForm(this);
        m_form->SetTitle(KRLocalization::ShareInstance()->krString(101));
        m_form->SetItems(rows);
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void AppManageSettingsWidget::KRFormToggled(KRForm*, KRFormItem* item) {
    if (item->ItemData().key == kApp) ChangeData(kApp, item->ItemData().index);
}
