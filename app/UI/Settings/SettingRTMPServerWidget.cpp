/*
 * Shows the push and pull servers in two forms and runs the dialogs that add, edit and delete
 * them. Both kinds share the same code, with a flag or a key choosing between them. A confirmed
 * dialog passes an RTMPInfo to ChangeData, and the result comes back in OnChangeDataSucceed or
 * OnChangeDataFailed, which decide whether the edit dialog stays. m_editDialog and m_deleteBox
 * track the dialogs and become null when these are destroyed.
 */
#include "SettingRTMPServerWidget.h"

#include "KRMessageBox.h"
#include "KRToast.h"
#include "RtmpEditWidget.h"
#include "SettingsText.h"

using settings_text::Text;

SettingRTMPServerWidget::SettingRTMPServerWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

SettingRTMPServerWidget::~SettingRTMPServerWidget() {
    // Either dialog may still be open when the page goes; a null pointer makes its delete do
    // nothing.
    delete m_deleteBox.data();
    delete m_editDialog.data();
}

KRForm* SettingRTMPServerWidget::BuildForm(int listKey, int addKey, int addTitle, int formTitle) {
    QList<KRFormItemData> rows;
    // A value of another type converts to an empty list, and the form then holds just the add row.
    const QList<RTMPInfo> servers = GetData(listKey).value<QList<RTMPInfo>>();
    for (int i = 0; i < servers.size(); ++i) {
        KRFormItemData row;
        row.type = KRFormItemImageButton;
        row.key = listKey;
        row.title = servers.at(i).GetName();
        row.description = servers.at(i).GetAddress();
        row.descriptionBelow = 1;
        // All servers of a form share one key, so the index is what tells the rows apart. The
        // handlers use it to find the server in the list again.
        row.index = i;
        row.normalImage = QStringLiteral(":/icon_delete_blue_normal.png");
        row.hoverImage = QStringLiteral(":/icon_delete_blue_hover.png");
        row.pressedImage = QStringLiteral(":/icon_delete_blue_pressed.png");
        rows.append(row);
    }
    KRFormItemData add;
    add.type = KRFormItemImageButton;
    add.key = addKey;
    add.title = Text(addTitle);
    add.normalImage = QStringLiteral(":/icon_add_normal.png");
    add.hoverImage = QStringLiteral(":/icon_add_hover.png");
    add.pressedImage = QStringLiteral(":/icon_add_pressed.png");
    rows.append(add);
    auto* form = new KRForm(this);
    form->SetTitle(Text(formTitle));
    form->SetItems(rows);
    AddForm(form);
    return form;
}

void SettingRTMPServerWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // Both forms go before the feature is checked, so switching it off leaves the page without
        // them.
        delete m_pushForm.data();
        delete m_pullForm.data();
        if (GetData(kFeatureKey).toBool()) {
            m_pushForm = BuildForm(kPushKey, kPushAddKey, 1225, 125);
            m_pullForm = BuildForm(kPullKey, kPullAddKey, 1226, 126);
        }
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

RtmpEditWidget* SettingRTMPServerWidget::OpenEditDialog(bool pull) {
    // A new edit dialog replaces the earlier one, so m_editDialog refers to the latest.
    delete m_editDialog.data();
    auto* dialog = new RtmpEditWidget(this);
    if (pull) dialog->setTitle(Text(1222));
    m_editDialog = dialog;
    // Only a rejected dialog is deleted through this connection. After an apply it is kept for the
    // result, and DropEditDialog removes it.
    connect(dialog, &KRMessageBox::rejected, dialog, &QObject::deleteLater, Qt::QueuedConnection);
    return dialog;
}

void SettingRTMPServerWidget::DropEditDialog() {
    if (RtmpEditWidget* dialog = m_editDialog) {
        // Cleared first, so code that runs during hide() no longer finds the dialog. The deletion
        // is deferred because this can be called from the dialog's own onApply handler.
        m_editDialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
}

void SettingRTMPServerWidget::KRFormButtonClicked(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    if (row.key == kPushKey || row.key == kPullKey) {
        // One question at a time: the pointer stays set until the closed box is deleted.
        if (m_deleteBox) return;
        const bool pull = row.key == kPullKey;
        // The question keeps the server it is about: a list read again meanwhile never turns it
        // into another one.
        const RTMPInfo server = GetData(row.key).value<QList<RTMPInfo>>().value(row.index);
        auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
        box->setTitle(Text(pull ? 1243 : 1241));
        box->setMessage(Text(pull ? 1244 : 1242));
        connect(box, &KRMessageBox::accepted, this, [this, pull, server] {
            if (ChangeData(pull ? kPullDeleteKey : kPushDeleteKey, QVariant::fromValue(server))) ShowLoading();
        });
        // Queued, so the box outlives the signal it is emitting.
        connect(box, &KRMessageBox::closed, box, &QObject::deleteLater, Qt::QueuedConnection);
        m_deleteBox = box;
        box->open();
        return;
    }
    if (row.key == kPushAddKey || row.key == kPullAddKey) {
        const bool pull = row.key == kPullAddKey;
        RtmpEditWidget* dialog = OpenEditDialog(pull);
        // The dialog is the context object, so a queued apply is dropped if the dialog is
        // destroyed before it is delivered.
        connect(dialog, &RtmpEditWidget::onApply, dialog, [this, dialog, pull] {
            RTMPInfo server;
            server.SetName(dialog->Name());
            server.OnNameChanged();
            server.SetAddress(dialog->Address());
            server.OnAddressChanged();
            // On true the dialog stays open under the indicator until the result arrives; on false
            // it is dropped at once.
            if (ChangeData(pull ? kPullAddKey : kPushAddKey, QVariant::fromValue(server))) ShowLoading();
            else DropEditDialog();
        }, Qt::QueuedConnection);
        dialog->open();
        return;
    }
    BaseSettingsWidget::KRFormButtonClicked(form, item);
}

void SettingRTMPServerWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    if (row.key == kPushKey || row.key == kPullKey) {
        const bool pull = row.key == kPullKey;
        const QList<RTMPInfo> servers = GetData(row.key).value<QList<RTMPInfo>>();
        // The list may have become shorter since the form was built. Index 2 with two servers left
        // fails this test and opens no dialog.
        if (row.index >= 0 && row.index < servers.size()) {
            const RTMPInfo server = servers.at(row.index);
            RtmpEditWidget* dialog = OpenEditDialog(pull);
            dialog->SetData(server.GetName(), server.GetAddress());
            // The whole record travels with the dialog. On apply only name and address are
            // replaced, so its other fields go back as they were, and a list read again meanwhile
            // does not change which server is edited.
            dialog->setUserData(QVariant::fromValue(server));
            connect(dialog, &RtmpEditWidget::onApply, dialog, [this, dialog, pull] {
                RTMPInfo changed = dialog->userData().value<RTMPInfo>();
                changed.SetName(dialog->Name());
                changed.OnNameChanged();
                changed.SetAddress(dialog->Address());
                changed.OnAddressChanged();
                if (ChangeData(pull ? kPullKey : kPushKey, QVariant::fromValue(changed))) ShowLoading();
                else DropEditDialog();
            }, Qt::QueuedConnection);
            dialog->open();
        }
    }
    // Unlike the button handler, this one passes the event to the base class for server rows too.
    BaseSettingsWidget::KRFormToggled(form, item);
}

void SettingRTMPServerWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    // Deletions are left out because their question box closes and deletes itself.
    if (key == kPushChangedKey || key == kPushAddKey || key == kPullChangedKey || key == kPullAddKey) DropEditDialog();
}

void SettingRTMPServerWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    const QString text = settings_text::FailureText(value.toString());
    // Needs a dialog that is still there: if the user has cancelled it meanwhile, the reason shows
    // on the page instead.
    if ((key == kPushAddKey || key == kPullAddKey) && m_editDialog) {
        // The input stays: the box's reason shows over the dialog, which the user corrects.
        showOVToastInWidget(m_editDialog, text, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
        return;
    }
    // A failed edit closes its dialog, unlike a failed add, and the reason then shows on the page.
    if (key == kPushChangedKey || key == kPullChangedKey) DropEditDialog();
    ShowWarningToast(text);
}

// Hides the indicator itself, as it serves failures reported outside OnChangeDataFailed.
void SettingRTMPServerWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}
