#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"

class KRMessageBox;

// The personal page: the box's name, wallpaper, home default layout, help control, QR code and
// this program's font size, and a form of the four name labels.
class PersonalSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kNameKey = 1;
    static constexpr int kWallpaperKey = 4;
    static constexpr int kWallpaperListKey = 5;
    // No row: the access point's name mode has arrived (only the loading indicator goes).
    static constexpr int kNameCheckedKey = 6;
    static constexpr int kHomeLayoutKey = 7;
    static constexpr int kDeviceNamesKey = 8;
    static constexpr int kFileNamesKey = 9;
    static constexpr int kPenNamesKey = 10;
    static constexpr int kShowIpKey = 11;
    static constexpr int kHelpControlKey = 12;
    static constexpr int kQRCodeKey = 13;
    static constexpr int kFontSizeKey = 14;
    static constexpr int kFontSizeNamesKey = 15;
    // The name's length on the box.
    static constexpr int kNameMaxLength = 30;

    explicit PersonalSettingsWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    KRForm* PersonalForm() const { return m_personalForm; }
    KRForm* LabelForm() const { return m_labelForm; }
    KRMessageBox* NameBox() const { return m_nameBox; }

signals:
    void showLayoutSelectView();

private:
    void BuildForms();
    KRFormItemData SwitchRow(int key, int title, int description);

    KRForm* m_personalForm = nullptr;
    KRForm* m_labelForm = nullptr;
    QPointer<KRMessageBox> m_nameBox;
};
