/*
 * Builds the two forms of the personal page from the callback's data and turns edits in their rows
 * into ChangeData calls. Results come back through OnChangeDataSucceed and OnChangeDataFailed,
 * which both bring the row up to date through UpdateItem. The name is edited in a separate message
 * box, and the home layout row only emits a signal for a selection view.
 */
#include "PersonalSettingsWidget.h"

#include <QDebug>

#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"

namespace {
using kr::Text;
}  // namespace

PersonalSettingsWidget::PersonalSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

// A description id of 0 means none. A value that is not there yet reads as off.
KRFormItemData PersonalSettingsWidget::SwitchRow(int key, int title, int description) {
    KRFormItemData row;
    row.key = key;
    row.type = KRFormItemSwitch;
    row.title = Text(title);
    if (description) {
        row.description = Text(description);
        row.descriptionBelow = 1;
    }
    row.on = GetData(key).toBool();
    return row;
}

void PersonalSettingsWidget::BuildForms() {
    auto row = [](int key, int type, int title, const QString& text) {
        KRFormItemData data;
        data.key = key;
        data.type = type;
        data.title = Text(title);
        data.text = text;
        return data;
    };
    const KRFormItemData name = row(kNameKey, KRFormItemEdit, 128, GetData(kNameKey).toString());
    const KRFormItemData wallpaper = row(kWallpaperKey, KRFormItemTrigger, 129, QString());
    const KRFormItemData layout = row(kHomeLayoutKey, KRFormItemTrigger, 155, GetData(kHomeLayoutKey).toString());

    KRFormItemData font;
    font.key = kFontSizeKey;
    font.type = KRFormItemCombo;
    font.title = Text(163);
    font.options = GetData(kFontSizeNamesKey).toStringList();
    // The stored size counts from 1 and the combo from 0: size 2 selects index 1. A missing size
    // gives -1, for which value() returns an empty text.
    font.index = GetData(kFontSizeKey).toInt() - 1;
    font.text = font.options.value(font.index);

    m_personalForm = new KRForm(this);
    m_personalForm->SetItems({name, wallpaper, layout, SwitchRow(kHelpControlKey, 160, 0),
                              SwitchRow(kQRCodeKey, 161, 162), font});
    m_labelForm = new KRForm(this);
    m_labelForm->SetTitle(Text(173));
    m_labelForm->SetItems({SwitchRow(kDeviceNamesKey, 174, 175), SwitchRow(kFileNamesKey, 176, 177),
                           SwitchRow(kPenNamesKey, 178, 179), SwitchRow(kShowIpKey, 180, 181)});
    AddForm(m_personalForm);
    AddForm(m_labelForm);
}

void PersonalSettingsWidget::UpdateItem(int key, QVariant value) {
    // Rebuilds everything from GetData, so the data must be up to date before this key is sent.
    // Form and row pointers taken earlier are invalid afterwards.
    if (key == kAllKey) {
        delete m_personalForm;
        m_personalForm = nullptr;
        delete m_labelForm;
        m_labelForm = nullptr;
        BuildForms();
    } else if (key == kHomeLayoutKey) {
        // The layout's name is the row's text, not its description.
        if (KRFormItem* item = FindItem(key)) item->SetText(value.toString());
        // Returning here keeps the base class from handling the name as well.
        return;
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void PersonalSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    UpdateItem(key, value);
}

// Here value is the message to show, not the setting, so the row is put back from GetData.
// Otherwise a switch whose change failed would stay in the position the user gave it.
void PersonalSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    UpdateItem(key, GetData(key));
    ShowWarningToast(value.toString());
}

void PersonalSettingsWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormShowEditWidget(form, item);
    // One name box at a time; other rows stop here after the base class has had its turn.
    if (m_nameBox || item->ItemData().key != kNameKey) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(183));
    auto* validator = new DeviceNameValidator(box);
    validator->setRange(1, kNameMaxLength);
    box->textInput()->lineEdit()->setValidator(validator);
    box->textInput()->lineEdit()->setMaxLength(kNameMaxLength);
    box->textInput()->setText(item->ItemData().text);
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        // The name is sent without outer spaces, and the loading indicator appears only if
        // ChangeData returns true.
        if (ChangeData(kNameKey, box->text().trimmed())) ShowLoading();
    });
    connect(
        box, &KRMessageBox::closed, this,
        [this, box] {
            // Cleared at once because deleteLater leaves the box alive for a while, and the row
            // could not open a new one until then. The comparison protects a different box that
            // may be stored by now.
            if (m_nameBox == box) m_nameBox = nullptr;
            box->deleteLater();
        },
        Qt::QueuedConnection);
    // The connection above is queued so that the box is handled after it has finished emitting
    // closed.
    m_nameBox = box;
    box->open();
}

void PersonalSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    if (row.key == kFontSizeKey) {
        // Back to counting from 1: the third option sends 3, and a text not among the options
        // sends 0.
        ChangeData(kFontSizeKey, row.options.indexOf(row.text) + 1);
    } else if (row.key >= kDeviceNamesKey && row.key <= kQRCodeKey) {
        if (ChangeData(row.key, row.on)) ShowLoading();
    }
    BaseSettingsWidget::KRFormValueChanged(form, item);
}

void PersonalSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    // The empty value carries nothing: the key alone is the request. The layout row changes no
    // data here; its text follows later through UpdateItem.
    if (item->ItemData().key == kWallpaperKey) ChangeData(kWallpaperKey, QVariant());
    else if (item->ItemData().key == kHomeLayoutKey) emit showLayoutSelectView();
}
