#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"

#include "KRMessageBox.h"

// The campus radio page: the server's address and the way to its test.
class SettingCampusRadioWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kAddressKey = 148;
    static constexpr int kTestKey = 149;
    static constexpr int kMaxAddressLength = 255;

    explicit SettingCampusRadioWidget(SettingsWidgetCallback* callback);
    ~SettingCampusRadioWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    // The indicator goes and the box's reason shows (value: the reason).
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    // A read that got no answer: the indicator goes and the reason shows.
    void ShowFailure(const QString& reason);

    KRForm* RadioForm() const { return m_radioForm; }
    KRMessageBox* AddressBox() const { return m_addressBox; }

signals:
    void showServerTestPop();

private:
    QPointer<KRForm> m_radioForm;
    QPointer<KRMessageBox> m_addressBox;
};
