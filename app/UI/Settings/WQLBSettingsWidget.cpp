/*
 * Shows the pen settings as forms built from GetData() and passes user actions on through
 * ChangeData(). An update for kAllKey throws the forms away and builds new ones, so the page keeps
 * no copy of the values. Edit buttons either start the AQ request or open the port dialog, and the
 * trigger row asks for the teacher list. The loading display starts only when ChangeData() returns
 * true, which means that a request is under way.
 */
#include "WQLBSettingsWidget.h"

#include "CommonApi.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "WQLBPortSetWidget.h"

namespace {
constexpr int kTextAQForm = 859;
constexpr int kTextAQTitle = 797;
constexpr int kTextAQValue = 805;
constexpr int kTextAQButton = 806;
constexpr int kTextTeachersTitle = 812;
constexpr int kTextTeachersCount = 813;
constexpr int kTextPortForm = 1341;
constexpr int kTextPortTitle = 795;
constexpr int kTextPort = 801;
constexpr int kTextPortButton = 1340;

// descriptionBelow is set here for each row, so the rows of all forms are laid out alike.
KRFormItemData Row(int key, int type, const QString& title, const QString& description, const QString& text) {
    KRFormItemData row;
    row.key = key;
    row.type = type;
    row.title = title;
    row.description = description;
    row.text = text;
    row.descriptionBelow = 1;
    return row;
}
}  // namespace

WQLBSettingsWidget::WQLBSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

// The dialog may already be gone; the pointer is then null and delete does nothing. Deleting a
// live one also removes it from this widget's children, so it isn't deleted twice.
WQLBSettingsWidget::~WQLBSettingsWidget() { delete m_portDialog.data(); }

void WQLBSettingsWidget::BuildForms() {
    // The old forms are destroyed at once, so a pointer taken from Forms() must not be kept across
    // an update for kAllKey.
    qDeleteAll(m_forms);
    m_forms.clear();
    auto* first = new KRForm(this);
    first->SetTitle(kr::Text(kTextAQForm));
    KRFormItemData aq = Row(kAQKey, KRFormItemEdit, kr::Text(kTextAQTitle),
                            kr::Text(kTextAQValue).arg(GetData(kAQKey).toInt()), kr::Text(kTextAQButton));
    KRFormItemData teachers = Row(kTeacherPensKey, KRFormItemTrigger, kr::Text(kTextTeachersTitle),
                                  kr::Text(kTextTeachersCount).arg(GetData(kTeacherCountKey).toInt()), QString());
    teachers.value = 1;
    first->SetItems({aq, teachers});
    m_forms.append(first);
    const QString address = GetData(kAddressKey).toString();
    // The order of the keys sets the form numbers: kPort2Key is at index 1 and gets the title
    // ending in "2".
    const int keys[] = {kPort1Key, kPort2Key, kPort3Key};
    for (int i = 0; i < 3; ++i) {
        const WQLBConfigModel config = GetData(keys[i]).value<WQLBConfigModel>();
        auto* form = new KRForm(this);
        form->SetTitle(QStringLiteral("%1%2").arg(kr::Text(kTextPortForm)).arg(i + 1));
        const QString description = address + QStringLiteral(", ") + kr::Text(kTextPort) + QString::number(config.GetPort());
        form->SetItems({Row(keys[i], KRFormItemEdit, kr::Text(kTextPortTitle), description, kr::Text(kTextPortButton))});
        m_forms.append(form);
    }
    for (KRForm* form : m_forms) AddForm(form);
}

void WQLBSettingsWidget::UpdateItem(int key, QVariant value) {
    // The forms must exist before the base class handles the update, so they are rebuilt first.
    if (key == kAllKey) BuildForms();
    BaseSettingsWidget::UpdateItem(key, value);
}

void WQLBSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // A request of the page that failed or was refused says why; the values shown stay.
    if (key == kAllKey && !value.toString().isEmpty()) ShowWarningToast(value.toString());
}

void WQLBSettingsWidget::KRFormShowEditWidget(KRForm*, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key == kAQKey) {
        // The AQ request needs no input, hence the empty value.
        if (ChangeData(kAQKey, QVariant())) ShowLoading();
    } else if (key == kPort1Key || key == kPort2Key || key == kPort3Key) {
        OpenPortDialog(key);
    }
}

void WQLBSettingsWidget::OpenPortDialog(int key) {
    // One dialog at a time: while one exists, a further click on any port row is ignored.
    if (m_portDialog) return;
    auto* dialog = new WQLBPortSetWidget(this);
    const WQLBConfigModel config = GetData(key).value<WQLBConfigModel>();
    dialog->SetConfig(config.GetPort(), config.GetType());
    m_portDialog = dialog;
    connect(dialog, &KRMessageBox::accepted, this, [this, key, dialog]() {
        // A port that is invalid or unchanged makes ChangeData() return false, and then no loading
        // display is started that no reply would end.
        if (ChangeData(key, QVariant(dialog->PortText()))) ShowLoading();
    });
    // Queued, so the dialog isn't cleaned up while it is still emitting closed. It can be
    // destroyed before the slot runs, which is why the slot holds a QPointer and tests it.
    connect(dialog, &KRFrame::closed, this, [this, dialog = QPointer<WQLBPortSetWidget>(dialog)]() {
        if (m_portDialog == dialog) m_portDialog = nullptr;
        if (dialog) dialog->deleteLater();
    }, Qt::QueuedConnection);
    dialog->open();
}

void WQLBSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    // The result is ignored, because opening the teacher list gives this page nothing to wait for.
    if (item->ItemData().key == kTeacherPensKey) ChangeData(kTeacherPensKey, QVariant());
    BaseSettingsWidget::KRFormToggled(form, item);
}

void WQLBSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormValueChanged(form, item);
}
