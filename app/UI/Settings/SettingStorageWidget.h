/*
 * Shows the disks as form rows and sends a change only after the user has confirmed it or filled
 * in the login. The page holds no disk data of its own: it fetches that by key and gets results
 * back under the same kind of key.
 */
#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CloudDiskLoginWidget.h"
#include "DiskListWidget.h"
#include "KRMessageBox.h"

// The storage page: the box's hard disk (format) and its cloud disk (add after logging in, remove).
class SettingStorageWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    // 45 and 47 name both the data and the form rows; 46, 48 and 49 name requests. The controller
    // switches on the same constants.
    static constexpr int kHardDiskKey = 45;
    static constexpr int kFormatKey = 46;
    static constexpr int kCloudDiskKey = 47;
    static constexpr int kAddCloudDiskKey = 48;
    static constexpr int kRemoveCloudDiskKey = 49;
    // The image button of the cloud disk row: 1 removes the current disk, 0 adds one.
    static constexpr int kRemoveValue = 1;
    static constexpr int kAddValue = 0;

    explicit SettingStorageWidget(SettingsWidgetCallback* callback);
    ~SettingStorageWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormButtonClicked(KRForm* form, KRFormItem* item) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;

    KRForm* Form() const { return m_form; }
    KRMessageBox* Confirmation() const { return m_confirmation; }
    DiskListWidget* Chooser() const { return m_chooser; }
    CloudDiskLoginWidget* Login() const { return m_login; }

private:
    void BuildForm();
    void Confirm(const QString& title, const QString& message, int key, QVariant value);
    void OpenChooser();
    void OnChooserAccepted();
    void OnLoginApplied();
    void DropLogin();

    // Each becomes null by itself when its object is deleted, so check before use.
    QPointer<KRForm> m_form;
    QPointer<KRMessageBox> m_confirmation;
    QPointer<DiskListWidget> m_chooser;
    QPointer<CloudDiskLoginWidget> m_login;
};
