#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "KRMessageBox.h"


// The access-point dialog's page: one form of rows, rebuilt at every full refresh, and at most one
// input dialog (the name or the password) at a time.
class RouterSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 32;

    explicit RouterSettingsWidget(SettingsWidgetCallback* callback);
    ~RouterSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormActivated(KRForm* form, KRFormItem* item) override;

    KRForm* Form() const { return m_form; }
    KRMessageBox* InputDialog() const { return m_input; }

private:
    void BuildForm();
    KRFormItemData ComboRow(int key, int titleId, int optionsKey);
    void OpenNameDialog(int index);
    void OpenPasswordDialog();

    KRForm* m_form = nullptr;
    QPointer<KRMessageBox> m_input;
};
