/*
 * Shows the access-point settings as a form of rows and passes each edit to the controller by key.
 * The form is first built by a full refresh (kAllKey), and every later one deletes it and builds
 * it anew from GetData. Combo edits send the chosen index, while the name and the password are
 * typed in an input dialog. Edits made here stay in the controller until its dialog's apply button
 * sends them.
 */
#include "RouterSettingsWidget.h"

#include <QRegularExpressionValidator>

#include "KRFormItem.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"
#include "RouterSettingsWidgetController.h"

using kr::Text;
using C = RouterSettingsWidgetController;

namespace {
constexpr int kRowSpacing = 0;  // ours: the compact rows touch, parted by their bottom lines
}  // namespace

RouterSettingsWidget::RouterSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
}

// The input dialog is held by a QPointer and may already be gone, in which case this deletes null.
RouterSettingsWidget::~RouterSettingsWidget() {
    delete m_input.data();
    delete m_form;
}

KRFormItemData RouterSettingsWidget::ComboRow(int key, int titleId, int optionsKey) {
    KRFormItemData row;
    row.key = key;
    row.type = KRFormItemCombo;
    row.title = Text(titleId);
    row.options = GetData(optionsKey).toStringList();
    row.text = GetData(key).toString();
    // The index is -1 when the current text is not among the options, for example while the option
    // lists are still empty. The row keeps its text in that case.
    row.index = row.options.indexOf(row.text);
    return row;
}

void RouterSettingsWidget::BuildForm() {
    KRFormItemData band = ComboRow(C::kBand, 233, C::kBands);
    KRFormItemData workMode = ComboRow(C::kWorkMode, 236, C::kWorkModes);
    // The work mode row is hidden while the first band of the list is chosen, so the order of the
    // controller's list matters here.
    workMode.hidden = !band.options.isEmpty() && band.text == band.options.first();
    KRFormItemData name = ComboRow(C::kName, 242, C::kNameModes);
    // The name row shows the network name itself, which is normally not one of the options, so the
    // index comes from the name mode instead of the text lookup.
    name.index = GetData(C::kNameMode).toInt();
    KRFormItemData encryption = ComboRow(C::kEncryption, 245, C::kEncryptions);
    KRFormItemData password;
    password.key = C::kPassword;
    password.type = KRFormItemTrigger;
    password.title = Text(249);
    password.hidden = !encryption.options.isEmpty() && encryption.text == encryption.options.first();
    QList<KRFormItemData> rows{band, workMode, ComboRow(C::kChannel, 239, C::kChannels),
                               ComboRow(C::kBandwidth, 241, C::kBandwidths), name, encryption, password};
    if (GetData(C::kCanHideName).toBool()) rows.append(ComboRow(C::kBroadcast, 250, C::kBroadcastModes));
    m_form = new KRForm(this);
    // Up to eight rows in a dialog of a fixed size: compact rows (settings_widget.qss) without gaps,
    // so that none of them hides behind a scroll.
    m_form->SetSpacing(kRowSpacing);
    m_form->SetItems(rows);
    AddForm(m_form);
}

void RouterSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // The old form is destroyed here, so a full refresh must not run inside one of that form's
        // own callbacks. The controller delays its refreshes after a combo edit accordingly.
        delete m_form;
        m_form = nullptr;
        BuildForm();
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void RouterSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    HideLoading();
    if (key == C::kEncryption) {
        // For this key the value is the raw mode, such as "none", not the row's display text.
        // Hence the return: UpdateItem would be given the raw word for the row.
        SetItemHidden(C::kPassword, value.toString() == QLatin1String("none"));
        return;
    }
    UpdateItem(key, value);
}

void RouterSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // The box's word on a refused or failed apply or load; the edits stay.
    ShowWarningToast(value.toString());
}

void RouterSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormValueChanged(form, item);
    const KRFormItemData& data = item->ItemData();
    if (data.type != KRFormItemCombo) return;
    if (data.key != C::kName) {
        // The controller returns false for these combo keys, since it just records the edit, and
        // so no indicator appears.
        if (ChangeData(data.key, data.index)) ShowLoading();
        return;
    }
    // The first name option needs no input and takes effect directly. Any other one asks for a
    // name first, and its index is stored when that dialog is accepted.
    if (data.index == 0) ChangeData(C::kNameMode, 0);
    else OpenNameDialog(data.index);
}

void RouterSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormToggled(form, item);
    if (item->ItemData().key == C::kPassword) OpenPasswordDialog();
}

void RouterSettingsWidget::KRFormActivated(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormActivated(form, item);
}

void RouterSettingsWidget::OpenNameDialog(int index) {
    // Deleting the previous dialog keeps at most one open; the QPointer makes this a no-op if it
    // is already gone.
    delete m_input.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(244));
    box->textInput()->lineEdit()->setMaxLength(kMaxNameLength);
    box->textInput()->setText(GetData(C::kSsid).toString());
    connect(box, &KRMessageBox::accepted, this, [this, box, index] {
        // The typed name loses its outer blanks: " Home " is stored as "Home".
        ChangeData(C::kSsid, box->text().trimmed());
        ChangeData(C::kNameMode, index);
        box->deleteLater();
    }, Qt::QueuedConnection);
    connect(box, &KRMessageBox::rejected, this, [this, box] {
        // The combo already shows the option just picked, so on cancel the row's text is set back
        // from the controller's unchanged configuration.
        UpdateItem(C::kName, GetData(C::kName));
        box->deleteLater();
    }, Qt::QueuedConnection);
    m_input = box;
    box->open();
}

void RouterSettingsWidget::OpenPasswordDialog() {
    delete m_input.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(249));
    KRInput* input = box->textInput();
    input->setEchoMode(QLineEdit::Password);
    input->lineEdit()->setMaxLength(C::kMaxPassword);
    // Only 7-bit characters can be typed.
    input->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x00-\\x7F]+$")), input));
    // Accepting starts disabled because setting an empty text on an empty input need not emit
    // textChanged. The connection comes before setText, so that a stored password of sufficient
    // length enables the buttons right away.
    box->disableAcceptButtons(true);
    connect(input, &KRInput::textChanged, box,
            [box](const QString& text) { box->disableAcceptButtons(text.size() < C::kMinPassword); });
    input->setText(GetData(C::kPassword).toString());
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        if (!ChangeData(C::kPassword, box->text())) box->deleteLater();
    }, Qt::QueuedConnection);
    connect(box, &KRFrame::closed, this, [this, box] {
        // This runs queued, when a newer dialog may already be in m_input; the pointer is cleared
        // just when it still refers to this one.
        if (m_input == box) m_input = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    m_input = box;
    box->open();
}
