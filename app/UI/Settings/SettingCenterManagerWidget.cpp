/*
 * Builds a settings form from the values GetData supplies and runs the dialogs that change them. A
 * click on a row opens a dialog, accepting it sends the change through ChangeData and shows the
 * loading indicator, and the result comes back in OnChangeDataSucceed or OnChangeDataFailed.
 * Binding takes two rounds: the id dialog sends a look-up, its success opens a card, and accepting
 * the card sends the confirmation. These dialogs share m_dialog, which also blocks a second one
 * from opening by a click.
 */
#include "SettingCenterManagerWidget.h"

#include "KRInput.h"
#include "KRMessageBox.h"
#include "ServerPageTools.h"
#include "SettingsText.h"
#include "TallimerIdInfoWidget.h"

using settings_text::Text;

SettingCenterManagerWidget::SettingCenterManagerWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    SetSharedColumnTitles(server_page::ColumnTitles());
}

// A dialog may still be open or waiting for its deferred deletion; if it is already gone the
// QPointer is null and delete does nothing.
SettingCenterManagerWidget::~SettingCenterManagerWidget() { delete m_dialog.data(); }

void SettingCenterManagerWidget::UpdateItem(int key, QVariant value) {
    if (key != kAllKey) {
        BaseSettingsWidget::UpdateItem(key, value);
        return;
    }
    // Deleting the old form also nulls m_form, so with both flags off the page is left without a
    // form. With either flag on, the test row is added as well.
    delete m_form.data();
    const bool binding = GetData(kBindingFlagKey).toBool();
    const bool server = GetData(kServerFlagKey).toBool();
    if (binding || server) {
        QList<KRFormItemData> rows;
        if (binding) {
            // One row serves both states: bound, it shows the account with a destructive action;
            // unbound, it shows a fixed text and the action that starts binding.
            const bool bound = GetData(kBoundKey).toBool();
            KRFormItemData account;
            account.key = kAccountKey;
            account.type = KRFormItemAction;
            account.title = Text(1136);
            account.description = bound ? GetData(kAccountKey).toString() : Text(1137);
            account.text = Text(bound ? 1139 : 1138);
            account.destructive = bound;
            rows.append(account);
        }
        if (server) rows.append(server_page::AddressRow(kServerKey, 1146, GetData(kServerKey).toString(), 1150));
        rows.append(server_page::TestRow(kTestKey, 1335));
        m_form = new KRForm(this);
        m_form->SetTitle(Text(1133));
        m_form->SetItems(rows);
        AddForm(m_form);
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

// Tracks the dialog and deletes it after it closes. The queued connection puts the deletion off,
// so an accepted handler can still read the box's text even if closed is emitted first.
void SettingCenterManagerWidget::Keep(KRMessageBox* dialog) {
    m_dialog = dialog;
    connect(dialog, &KRMessageBox::closed, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    dialog->open();
}

void SettingCenterManagerWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key != kAccountKey && key != kServerKey) {
        BaseSettingsWidget::KRFormShowEditWidget(form, item);
        return;
    }
    // m_dialog stays set until the box is really deleted, so quick repeated clicks cannot stack
    // dialogs.
    if (m_dialog) return;
    if (key == kServerKey) OpenServerDialog();
    else if (GetData(kBoundKey).toBool()) OpenUnbindDialog();
    else OpenIdDialog();
}

void SettingCenterManagerWidget::OpenUnbindDialog() {
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(1143));
    box->setMessage(Text(1144));
    box->setDestructive();
    // No value goes along, because the controller takes the id from the account it holds as bound.
    // The indicator shows only if ChangeData reports that it took the request.
    connect(box, &KRMessageBox::accepted, this, [this] {
        if (ChangeData(kUnbindKey, QVariant())) ShowLoading();
    });
    Keep(box);
}

void SettingCenterManagerWidget::OpenIdDialog() {
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(1140));
    box->textInput()->setTitle(Text(1134));
    box->textInput()->lineEdit()->setMaxLength(kMaxIdLength);
    box->setTextCheckEnable(false);
    // The field starts empty and textChanged has not fired yet, so the button must be disabled by
    // hand. After that it follows the trimmed text: two spaces keep it off, while " ab " enables
    // it and is sent as "ab".
    box->setButtonEnable(QMessageBox::Ok, false);
    connect(box->textInput(), &KRInput::textChanged, box,
            [box](const QString& text) { box->setButtonEnable(QMessageBox::Ok, !text.trimmed().isEmpty()); });
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        if (ChangeData(kLookUpKey, box->text().trimmed())) ShowLoading();
    });
    Keep(box);
}

void SettingCenterManagerWidget::OpenServerDialog() {
    KRMessageBox* box = server_page::AddressDialog(this, 1147, 1148, kMaxAddressLength, GetData(kServerKey).toString(),
                                                   QStringLiteral("192.168.0.1:8019"));
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        if (ChangeData(kServerKey, box->text().trimmed())) ShowLoading();
    });
    Keep(box);
}

void SettingCenterManagerWidget::OpenCard(const TallimerIdBindInfo& candidate) {
    // An earlier dialog has to go at once, since Keep overwrites m_dialog and would leave the old
    // box untracked.
    delete m_dialog.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(1140));
    m_card = new TallimerIdInfoWidget;
    m_card->SetBindInfo(candidate);
    box->setWidget(m_card);
    box->setButtonsCentred(true);
    // The confirmation carries no id: the controller binds the candidate it stored when the
    // look-up succeeded, which is the one shown on this card.
    connect(box, &KRMessageBox::accepted, this, [this] {
        if (ChangeData(kConfirmKey, QVariant())) ShowLoading();
    });
    Keep(box);
}

void SettingCenterManagerWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    if (item->ItemData().key == kTestKey) emit showServerTestPop();
}

void SettingCenterManagerWidget::KRFormValueChanged(KRForm*, KRFormItem*) { ShowLoading(); }

void SettingCenterManagerWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // A look-up leads on to the card, and its value must hold a TallimerIdBindInfo. The other
    // three keys rebuild the form from GetData, so the controller has to update its own state
    // before it reports success.
    if (key == kLookUpKey) {
        OpenCard(value.value<TallimerIdBindInfo>());
    } else if (key == kConfirmKey || key == kUnbindKey || key == kServerKey) {
        UpdateItem(kAllKey, QVariant());
    }
}

void SettingCenterManagerWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    ShowWarningToast(settings_text::FailureText(value.toString()));
}

// Used by the controller for failed reads. Those have no change key and do not pass through
// OnChangeDataFailed, so the indicator is hidden here.
void SettingCenterManagerWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}
