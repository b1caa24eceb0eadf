#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"

#include "KRMessageBox.h"

// The school platform's recording-class page: the recording-class server's address, its test, and
// the platform room the box is bound to.
class SettingRecordClassWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kServerKey = 150;
    static constexpr int kTestKey = 151;
    static constexpr int kRoomKey = 152;
    static constexpr int kMaxAddressLength = 255;
    // The platform's class status while a class is under way: nothing may change then.
    static constexpr int kClassRunning = 4;

    explicit SettingRecordClassWidget(SettingsWidgetCallback* callback);
    ~SettingRecordClassWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    // The indicator goes and the box's reason shows (value: the reason).
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    void ShowFailure(const QString& reason);

    KRForm* ServerForm() const { return m_serverForm; }
    KRForm* RoomForm() const { return m_roomForm; }
    KRMessageBox* Dialog() const { return m_dialog; }

signals:
    void showServerTestPop();

private:
    // False (after a toast) while the platform's class is under way.
    bool ClassAllowsChange();
    void Keep(KRMessageBox* dialog);

    QPointer<KRForm> m_serverForm;
    QPointer<KRForm> m_roomForm;
    QPointer<KRMessageBox> m_dialog;
};
