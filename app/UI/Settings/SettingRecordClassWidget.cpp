/*
 * Builds the recording-class page as two forms, one for the server address and its test and one
 * for the bound room, and turns clicks on their rows into dialogs and change requests. Both forms
 * are made anew from GetData whenever kAllKey is updated. An accepted dialog calls ChangeData and
 * shows the loading indicator, and the outcome comes back through OnChangeDataSucceed or
 * OnChangeDataFailed. m_dialog holds the one open dialog, and while it is set a click on the
 * address or room row does nothing.
 */
#include "SettingRecordClassWidget.h"

#include "KRMessageBox.h"
#include "DataCenter.h"
#include "OVManager.h"
#include "ServerPageTools.h"
#include "SettingsText.h"

using settings_text::Text;

SettingRecordClassWidget::SettingRecordClassWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    SetSharedColumnTitles(server_page::ColumnTitles());
}

// The QPointer is null here if the dialog has already been deleted after closing.
SettingRecordClassWidget::~SettingRecordClassWidget() { delete m_dialog.data(); }

void SettingRecordClassWidget::UpdateItem(int key, QVariant value) {
    if (key != kAllKey) {
        BaseSettingsWidget::UpdateItem(key, value);
        return;
    }
    // The old forms go first, so repeated updates don't pile up forms. On the first run both
    // pointers are null.
    delete m_serverForm.data();
    delete m_roomForm.data();
    m_serverForm = new KRForm(this);
    m_serverForm->SetTitle(Text(1383));
    m_serverForm->SetItems({server_page::AddressRow(kServerKey, 1384, GetData(kServerKey).toString(), 1150),
                            server_page::TestRow(kTestKey, 1385)});
    AddForm(m_serverForm);

    const QString room = GetData(kRoomKey).toString();
    KRFormItemData row;
    row.key = kRoomKey;
    row.type = KRFormItemAction;
    row.title = Text(1378);
    // The room name decides the whole row: an empty one shows text 1379 with button 1138, a bound
    // one shows its name with button 1139 in the destructive style.
    row.description = room.isEmpty() ? Text(1379) : room;
    row.text = Text(room.isEmpty() ? 1138 : 1139);
    row.destructive = !room.isEmpty();
    m_roomForm = new KRForm(this);
    m_roomForm->SetTitle(Text(1378));
    m_roomForm->SetItems({row});
    AddForm(m_roomForm);
    BaseSettingsWidget::UpdateItem(key, value);
}

bool SettingRecordClassWidget::ClassAllowsChange() {
    // The status is read at the moment of the click, so a class that began after the page was
    // built counts too.
    if (OVManager::ShareInstance()->GetDataCenter()->GetKLStatus().GetStatus() != kClassRunning) return true;
    ShowWarningToast(Text(1386));
    return false;
}

void SettingRecordClassWidget::Keep(KRMessageBox* dialog) {
    m_dialog = dialog;
    // Queued, so the dialog outlives its own signal handling, including the accepted handler that
    // reads its text. Its deletion clears m_dialog, which lets the next dialog open.
    connect(dialog, &KRMessageBox::closed, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    dialog->open();
}

void SettingRecordClassWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key != kServerKey && key != kRoomKey) {
        BaseSettingsWidget::KRFormShowEditWidget(form, item);
        return;
    }
    if (m_dialog) return;
    if (key == kServerKey) {
        if (!ClassAllowsChange()) return;
        KRMessageBox* box = server_page::AddressDialog(this, 1384, 1224, kMaxAddressLength,
                                                       GetData(kServerKey).toString(), QString());
        connect(box, &KRMessageBox::accepted, this, [this, box] {
            // The indicator shows only when ChangeData took the request, since otherwise no answer
            // would follow.
            if (ChangeData(kServerKey, box->text().trimmed())) ShowLoading();
        });
        Keep(box);
        return;
    }
    if (GetData(kRoomKey).toString().isEmpty()) {
        // No room yet: the platform's own login (or room choice) binds one.
        OVManager::ShareInstance()->ShowKLLogin();
        return;
    }
    if (!ClassAllowsChange()) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(1380));
    box->setMessage(Text(1381));
    box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, [this] {
        if (ChangeData(kRoomKey, QVariant())) ShowLoading();
    });
    Keep(box);
}

void SettingRecordClassWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    if (item->ItemData().key == kTestKey) emit showServerTestPop();
}

void SettingRecordClassWidget::KRFormValueChanged(KRForm*, KRFormItem*) { ShowLoading(); }

void SettingRecordClassWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    delete m_dialog.data();
}

void SettingRecordClassWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // A failed unbinding shows the fixed text 1006 whatever the reason; a failed address change
    // shows its reason.
    ShowWarningToast(key == kRoomKey ? Text(1006) : settings_text::FailureText(value.toString()));
}

void SettingRecordClassWidget::ShowFailure(const QString& reason) {
    // Failed reads come here without passing OnChangeDataFailed, so the indicator is hidden on the
    // spot.
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}
