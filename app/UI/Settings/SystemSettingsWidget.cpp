/*
 * Builds the system page from three forms and a row of command buttons, and passes the user's
 * changes on through ChangeData. A kAllKey update rebuilds everything from GetData, while a
 * password update only adjusts the two password rows. Flipping the password switch changes no data
 * by itself: it opens a dialog, whose input is sent on apply and whose fate is settled in
 * OnChangeDataSucceed or OnChangeDataFailed. Restart, shut down and factory reset first ask for
 * confirmation in a box of their own. At most one password dialog and one command box are held at
 * a time.
 */
#include "SystemSettingsWidget.h"

#include <QVBoxLayout>

#include "KRMessageBox.h"
#include "PasswordWidget.h"
#include "SettingsText.h"
#include "SystemCommandWidget.h"

using settings_text::Text;

namespace {
// The upgrade row's badge: 1 shown, 2 there but hidden.
constexpr int kBadgeShown = 1;
constexpr int kBadgeHidden = 2;

// Text ids for the title and the question of a command's confirmation box.
struct CommandTexts {
    int title;
    int message;
};

// Returns false for an unknown command and leaves texts untouched. For example, kRestart fills in
// title 11 and message 313.
bool TextsOf(int command, CommandTexts* texts) {
    switch (command) {
        case SystemCommandWidget::kFactoryReset: *texts = {10, 312}; return true;
        case SystemCommandWidget::kRestart: *texts = {11, 313}; return true;
        case SystemCommandWidget::kShutDown: *texts = {12, 314}; return true;
        default: return false;
    }
}
}  // namespace

SystemSettingsWidget::SystemSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

SystemSettingsWidget::~SystemSettingsWidget() {
    // Both boxes are children of this page, but they are deleted here while the page is still a
    // whole SystemSettingsWidget, not later by the base destructor. Either pointer may be null,
    // which delete accepts.
    delete m_passwordDialog.data();
    delete m_commandBox.data();
}

KRFormItemData SystemSettingsWidget::Row(int key, int type, int title) {
    KRFormItemData row;
    row.key = key;
    row.type = type;
    row.title = Text(title);
    return row;
}

void SystemSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // The old widgets must go before new ones are added, or the page would show each section
        // twice. On the first update all four pointers are null.
        delete m_infoForm.data();
        delete m_upgradeForm.data();
        delete m_passwordForm.data();
        delete m_commandWidget.data();

        QList<KRFormItemData> info;
        const QList<QPair<int, int>> infoRows{
            {kProductModelKey, 148}, {kSystemVersionKey, 149}, {kHardwareVersionKey, 150}};
        for (const auto& r : infoRows) {
            KRFormItemData row = Row(r.first, KRFormItemText, r.second);
            // These rows only display values, so they take no input.
            row.enabled = false;
            row.text = GetData(r.first).toString();
            info.append(row);
        }
        m_infoForm = new KRForm(this);
        m_infoForm->SetTitle(Text(122));
        m_infoForm->SetItems(info);
        AddForm(m_infoForm);

        KRFormItemData upgrade = Row(kUpgradeKey, KRFormItemTrigger, 151);
        upgrade.badge = GetData(kUpgradeAvailableKey).toBool() ? kBadgeShown : kBadgeHidden;
        KRFormItemData autoDownload = Row(kAutoDownloadKey, KRFormItemSwitch, 152);
        autoDownload.on = GetData(kAutoDownloadKey).toBool();
        m_upgradeForm = new KRForm(this);
        m_upgradeForm->SetTitle(Text(123));
        m_upgradeForm->SetItems({upgrade, autoDownload});
        AddForm(m_upgradeForm);

        // The first element of the password value tells whether the password is on. An empty list
        // gives an invalid variant and so false, which leaves the switch off and the "change
        // password" row hidden.
        const bool enabled = GetData(kPasswordKey).toList().value(0).toBool();
        KRFormItemData password = Row(kPasswordKey, KRFormItemSwitch, 153);
        password.on = enabled;
        KRFormItemData change = Row(kChangePasswordKey, KRFormItemTrigger, 154);
        change.hidden = !enabled;
        m_passwordForm = new KRForm(this);
        m_passwordForm->SetTitle(Text(124));
        m_passwordForm->SetItems({password, change});
        AddForm(m_passwordForm);

        m_commandWidget = new SystemCommandWidget(this);
        connect(m_commandWidget, &SystemCommandWidget::onCommand, this, &SystemSettingsWidget::onSystemCommand);
        ContentLayout()->addWidget(m_commandWidget);
        BaseSettingsWidget::UpdateItem(key, value);
        return;
    }
    // Handled without a rebuild: the switch and the row that depends on it are set together, so
    // that "change password" shows only while the password is on.
    if (key == kPasswordKey) {
        const bool enabled = value.toList().value(0).toBool();
        SetItemHidden(kChangePasswordKey, !enabled);
        if (KRFormItem* row = FindItem(kPasswordKey)) row->SetChecked(enabled);
        return;
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void SystemSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    if (row.key == kAutoDownloadKey) {
        ChangeData(kAutoDownloadKey, row.on);
        ShowLoading();
    } else if (row.key == kPasswordKey) {
        // The switch has already moved, but nothing is sent until the dialog is applied;
        // OnPasswordRejected sets the switch again from GetData if the user backs out.
        OpenPasswordDialog(row.on, false);
    } else {
        BaseSettingsWidget::KRFormValueChanged(form, item);
    }
}

void SystemSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key == kChangePasswordKey) {
        OpenPasswordDialog(true, true);
    } else if (key == kUpgradeKey) {
        ChangeData(kUpgradeKey, QVariant());
    } else {
        BaseSettingsWidget::KRFormToggled(form, item);
    }
}

// Replaces a dialog that is still open. Change wins over enable: (true, true) gives kChangeMode,
// (true, false) kSetMode and (false, false) kCheckMode.
void SystemSettingsWidget::OpenPasswordDialog(bool enable, bool change) {
    DeletePasswordDialog();
    const int mode = change ? PasswordWidget::kChangeMode : (enable ? PasswordWidget::kSetMode : PasswordWidget::kCheckMode);
    m_passwordDialog = new PasswordWidget(mode, this);
    // Queued, so that the slots run after the dialog has finished emitting and may then remove it.
    connect(m_passwordDialog, &PasswordWidget::onApply, this, &SystemSettingsWidget::OnPasswordApply,
            Qt::QueuedConnection);
    connect(m_passwordDialog, &KRMessageBox::rejected, this, &SystemSettingsWidget::OnPasswordRejected,
            Qt::QueuedConnection);
    m_passwordDialog->open();
}

void SystemSettingsWidget::OnPasswordApply() {
    PasswordWidget* dialog = m_passwordDialog;
    // The call was queued, so the dialog may have been dropped in the meantime.
    if (!dialog) return;
    QVariantList list;
    // The list starts with the wanted state, followed by the first input. Setting a password has
    // no earlier one to give, so an empty string keeps the later places the same as in a change;
    // switching off sends just two elements.
    switch (dialog->Mode()) {
        case PasswordWidget::kSetMode:
            list = {true, QString(), dialog->SecondInputText(), dialog->FourthInputText()};
            break;
        case PasswordWidget::kChangeMode:
            list = {true, dialog->FirstInputText(), dialog->SecondInputText(), dialog->FourthInputText()};
            break;
        default:
            list = {false, dialog->FirstInputText()};
            break;
    }
    // The dialog stays open until the answer arrives: success removes it, failure writes into it.
    ChangeData(kPasswordKey, list);
}

void SystemSettingsWidget::OnPasswordRejected() {
    DeletePasswordDialog();
    UpdateItem(kPasswordKey, GetData(kPasswordKey));
}

void SystemSettingsWidget::DeletePasswordDialog() {
    if (PasswordWidget* dialog = m_passwordDialog) {
        // The pointer is cleared first, so that the page counts the dialog as gone from here on,
        // and deleteLater puts off the deletion until control is back in the event loop.
        m_passwordDialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
}

void SystemSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    if (key == kPasswordKey) {
        DeletePasswordDialog();
        // The switch and the "Change password" row follow what the box took.
        UpdateItem(kPasswordKey, value);
    }
}

void SystemSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key == kPasswordKey) {
        // A failed password change carries a list, with the error first and the tip second. Both
        // go into the open dialog so that the user can try again; without a dialog only the error
        // is shown, as a toast.
        const QVariantList list = value.toList();
        if (m_passwordDialog) {
            m_passwordDialog->SetError(list.value(0).toString());
            m_passwordDialog->SetTip(list.value(1).toString());
        } else {
            ShowWarningToast(settings_text::FailureText(list.value(0).toString()));
        }
        return;
    }
    // The switch moved before the change was sent, so it is set again from GetData.
    if (key == kAutoDownloadKey) UpdateItem(kAutoDownloadKey, GetData(kAutoDownloadKey));
    ShowWarningToast(settings_text::FailureText(value.toString()));
}

void SystemSettingsWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}

void SystemSettingsWidget::onSystemCommand(int command) {
    CommandTexts texts{};
    // A second command is ignored while a box is still there, as is a command without texts.
    if (!TextsOf(command, &texts) || m_commandBox) return;
    m_commandBox = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    m_commandBox->setTitle(Text(texts.title));
    m_commandBox->setMessage(Text(texts.message));
    // A factory reset erases the box: its confirming button is the danger one.
    if (command == SystemCommandWidget::kFactoryReset)
        m_commandBox->setDestructive();
    connect(m_commandBox, &KRMessageBox::accepted, this, [this, command] {
        // The command number doubles as the data key, so restart is sent as key 87. The loading
        // sign appears only if ChangeData returns true.
        if (ChangeData(command, 0)) ShowLoading();
    });
    // Queued, because the slot deletes the box, which must not happen while the box is still
    // emitting.
    connect(m_commandBox, &KRMessageBox::closed, this, &SystemSettingsWidget::OnCommandBoxClosed, Qt::QueuedConnection);
    m_commandBox->open();
}

// Deleting the box also resets the QPointer to null, which lets onSystemCommand open the next one.
void SystemSettingsWidget::OnCommandBoxClosed() { delete m_commandBox.data(); }
