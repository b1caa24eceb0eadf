/*
 * Shows the campus radio address with an edit button and a row that starts the server test. The
 * page stores no address: it reads it through GetData whenever it rebuilds its form. A new address
 * goes from the dialog to ChangeData, and the outcome returns through OnChangeDataSucceed or
 * OnChangeDataFailed.
 */
#include "SettingCampusRadioWidget.h"

#include "KRMessageBox.h"
#include "ServerPageTools.h"
#include "SettingsText.h"

using settings_text::Text;

SettingCampusRadioWidget::SettingCampusRadioWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    SetSharedColumnTitles(server_page::ColumnTitles());
}

// Deleted here, so the dialog goes while the page is still whole.
SettingCampusRadioWidget::~SettingCampusRadioWidget() { delete m_addressBox.data(); }

void SettingCampusRadioWidget::UpdateItem(int key, QVariant value) {
    BaseSettingsWidget::UpdateItem(key, value);
    if (key != kAllKey && key != kAddressKey) return;
    // The form is replaced, not edited, for the address key as well as for kAllKey. The value is
    // not used for the rows, so GetData must already return the new address.
    delete m_radioForm.data();
    m_radioForm = new KRForm(this);
    m_radioForm->SetTitle(Text(1336));
    m_radioForm->SetItems({server_page::AddressRow(kAddressKey, 1337, GetData(kAddressKey).toString(), 1339),
                           server_page::TestRow(kTestKey, 1338)});
    AddForm(m_radioForm);
}

void SettingCampusRadioWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    if (item->ItemData().key != kAddressKey) {
        BaseSettingsWidget::KRFormShowEditWidget(form, item);
        return;
    }
    // The pointer stays set until a closed dialog is deleted, so a second click cannot open
    // another.
    if (m_addressBox) return;
    m_addressBox = server_page::AddressDialog(this, 1337, 1224, kMaxAddressLength, GetData(kAddressKey).toString(),
                                              QStringLiteral("http://192.168.10.1"));
    KRMessageBox* box = m_addressBox;
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        // The loading indicator appears only when a request was really started; the answer comes
        // later.
        if (ChangeData(kAddressKey, box->text().trimmed())) ShowLoading();
    });
    connect(box, &KRMessageBox::closed, box, &QObject::deleteLater, Qt::QueuedConnection);
    box->open();
}

void SettingCampusRadioWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    if (item->ItemData().key == kTestKey) emit showServerTestPop();
}

// Nothing to do here: the address is sent from its dialog and the test row acts in KRFormToggled.
void SettingCampusRadioWidget::KRFormValueChanged(KRForm*, KRFormItem*) {}

void SettingCampusRadioWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // The value may be empty; the rebuilt row takes its text from GetData.
    if (key == kAddressKey) UpdateItem(kAddressKey, value);
}

void SettingCampusRadioWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    ShowWarningToast(settings_text::FailureText(value.toString()));
}

void SettingCampusRadioWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}
