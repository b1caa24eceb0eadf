#pragma once

#include <QList>
#include <QPointer>

#include "BaseSettingsWidget.h"
#include "ButtonMenuWidgetCallback.h"
#include "ExtendDisplayInfo.h"

class ButtonMenuPopupWidget;
class ExtendSettingsWidgetCallback;
class KRMessageBox;
class SettingExtendListWidget;

// The extension displays page: the stored receivers with an add row, and the receive type.
class ExtendSettingsWidget : public BaseSettingsWidget, public ButtonMenuWidgetCallback {
    Q_OBJECT
    Q_PROPERTY(QList<ExtendDisplayInfo> AuthedExtendScreens READ GetAuthedExtendScreens WRITE SetAuthedExtendScreens
                   NOTIFY OnAuthedExtendScreensChanged)
public:
    static constexpr int kAddKey = 146;
    static constexpr int kReceiveTypeKey = 147;
    // Longest receiver name the rename dialog takes.
    static constexpr int kNameMaxLength = 20;

    explicit ExtendSettingsWidget(SettingsWidgetCallback* callback);
    ~ExtendSettingsWidget() override;

    void SetExtendCallback(ExtendSettingsWidgetCallback* callback) { m_extendCallback = callback; }

    QList<ExtendDisplayInfo> GetAuthedExtendScreens() const { return m_authed; }
    void SetAuthedExtendScreens(QList<ExtendDisplayInfo> value);
    void AppendAuthedExtendScreens(QVariant v);
    void BeforeAppendAuthedExtendScreens();

    void UpdateItem(int key, QVariant value) override;
    // Puts the receive-type selection back on the type the box holds.
    void ShowStoredReceiveType();
    void KRFormButtonClicked(KRForm* form, KRFormItem* item) override;
    void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) override;
    void OnButtonMenuClicked(QWidget* menu, int entry) override;

    SettingExtendListWidget* ListWidget() const { return m_list; }
    KRForm* StoredForm() const { return m_storedForm; }
    KRForm* ReceiveTypeForm() const { return m_typeForm; }
    ButtonMenuPopupWidget* Menu() const { return m_menu; }
    KRMessageBox* Dialog() const { return m_dialog; }
    // Height of the list for this many stored receivers (three per row).
    static int ListHeight(int receivers);

public slots:
    void OnAddBtnClicked();
    void OnHandShowExtendMenu(ExtendDisplayInfo extend);
    void OnRenameBtnClicked(ExtendDisplayInfo extend);
    void OnDelBtnClicked(ExtendDisplayInfo extend);

signals:
    void loadData(bool load);
    void OnAuthedExtendScreensChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SettingExtendListWidget* ListWidgetBuilt();
    KRForm* BuildStoredForm();
    KRForm* BuildReceiveTypeForm();
    void OpenDialog(KRMessageBox* dialog);
    void OnDialogClosed();

    QList<ExtendDisplayInfo> m_authed;
    SettingExtendListWidget* m_list = nullptr;
    KRForm* m_storedForm = nullptr;
    KRForm* m_typeForm = nullptr;
    QPointer<KRMessageBox> m_dialog;
    ButtonMenuPopupWidget* m_menu = nullptr;
    ExtendDisplayInfo m_menuExtend;
    ExtendSettingsWidgetCallback* m_extendCallback = nullptr;
};
