#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "WQLBPortSetWidget.h"


// The smart-pen page: the AQ value and the teacher pens, then one form per receiver type with its
// port and the box's addresses.
class WQLBSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kAddressKey = 136;
    static constexpr int kPort1Key = 137;
    static constexpr int kPort2Key = 138;
    static constexpr int kPort3Key = 139;
    static constexpr int kAQKey = 140;
    static constexpr int kTeacherCountKey = 141;
    static constexpr int kTeacherPensKey = 142;

    explicit WQLBSettingsWidget(SettingsWidgetCallback* callback);
    ~WQLBSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    // The forms in page order (empty before the first data).
    QList<KRForm*> Forms() const { return m_forms; }
    WQLBPortSetWidget* PortDialog() const { return m_portDialog; }

private:
    void BuildForms();
    void OpenPortDialog(int key);

    QList<KRForm*> m_forms;
    QPointer<WQLBPortSetWidget> m_portDialog;
};
