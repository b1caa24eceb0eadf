/*
 * Builds the language, date and time, and time zone forms from the values GetData returns, and
 * sends the user's choices back through ChangeData. An update with kAllKey deletes and rebuilds
 * the forms; another key refreshes its own row and the rows that depend on it. Switches and combos
 * report through KRFormValueChanged, while the date and time rows open a dialog whose accepted
 * value takes the same ChangeData path. The outcome arrives in OnChangeDataSucceed or
 * OnChangeDataFailed, which set the affected rows again. Forms and dialog are held by guarded
 * pointers, so deleting one that is already gone does nothing.
 */
#include "TimeSettingsWidget.h"

#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include "KRFormItem.h"
#include "KRMessageBox.h"
#include "KRTheme.h"
#include "SettingsText.h"

using settings_text::Text;

namespace {
// Room around the time edit in its dialog.
constexpr int kTimeEditMarginX = 44;
constexpr int kTimeEditMarginTop = 20;
}  // namespace

TimeSettingsWidget::TimeSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

TimeSettingsWidget::~TimeSettingsWidget() { delete m_editDialog.data(); }

QString TimeSettingsWidget::DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The AP mark makes Qt count the hours from 1 to 12: 15:05 reads "15:05" with hour24 and "03:05"
// plus the afternoon mark without it.
QString TimeSettingsWidget::TimeText(const QTime& time, bool hour24) {
    return time.toString(hour24 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm AP"));
}

KRFormItemData TimeSettingsWidget::Row(int key, int type, int title) {
    KRFormItemData row;
    row.key = key;
    row.type = type;
    row.title = Text(title);
    return row;
}

KRFormItemData TimeSettingsWidget::ComboRow(int key, int title, int optionsKey) {
    KRFormItemData row = Row(key, KRFormItemCombo, title);
    row.options = GetData(optionsKey).toStringList();
    row.text = GetData(key).toString();
    // Looked up by text, so the index is -1 when the current value is not among the options, as
    // with an empty list.
    row.index = row.options.indexOf(row.text);
    return row;
}

void TimeSettingsWidget::DeleteForms() {
    delete m_languageForm.data();
    // The inner date and time form sits in a row of the outer one and goes with it.
    delete m_dateTimeForm.data();
    // Already null if the outer form took the rows along; this delete matters only for rows that
    // never got into it.
    delete m_dateTimeRows.data();
    delete m_zoneForm.data();
}

void TimeSettingsWidget::AlignEditButtons() {
    // showEvent and eventFilter can come here before the first build, when there are no rows yet.
    if (!m_dateTimeRows) return;
    QList<QPushButton*> buttons;
    for (KRFormItem* item : m_dateTimeRows->Items())
        if (item->EditButton()) buttons << item->EditButton();
    KRTheme::ShareWidth(buttons);
}

// The buttons learn their style's width only once they are polished: line them up again then.
void TimeSettingsWidget::showEvent(QShowEvent* event) {
    BaseSettingsWidget::showEvent(event);
    AlignEditButtons();
}

bool TimeSettingsWidget::eventFilter(QObject* watched, QEvent* event) {
    // The base class decides whether the event is handled; lining up the buttons is a side effect
    // that must not change that answer.
    const bool handled = BaseSettingsWidget::eventFilter(watched, event);
    if (event->type() == QEvent::LayoutRequest) AlignEditButtons();
    return handled;
}

void TimeSettingsWidget::UpdateItem(int key, QVariant value) {
    // In a rebuild the rows are filled from GetData, not from value, so the data must be complete
    // before kAllKey is sent.
    if (key == kAllKey) {
        DeleteForms();
        m_languageForm = new KRForm(this);
        m_languageForm->SetTitle(Text(130));
        m_languageForm->SetItems({ComboRow(kLanguageKey, 130, kLanguagesKey)});
        AddForm(m_languageForm);

        const bool automatic = GetData(kAutoDateTimeKey).toBool();
        m_dateTimeRows = new KRForm(this);
        m_dateTimeRows->SetSpacing(0);
        KRFormItemData date = Row(kDateKey, KRFormItemEdit, 144);
        date.text = DateText(GetData(kDateKey).toDate());
        // Date and time can be edited only while the box does not set them itself; UpdateItem
        // keeps this rule when the switch changes later.
        date.enabled = !automatic;
        KRFormItemData time = Row(kTimeKey, KRFormItemEdit, 145);
        time.text = TimeText(GetData(kTimeKey).toTime(), GetData(kHour24Key).toBool());
        time.enabled = !automatic;
        m_dateTimeRows->SetItems({date, time});
        AlignEditButtons();

        KRFormItemData autoRow = Row(kAutoDateTimeKey, KRFormItemSwitch, 143);
        autoRow.on = automatic;
        // This row has no key of its own: it only carries the inner form between the two switches.
        KRFormItemData holder;
        holder.type = KRFormItemRowWidget;
        holder.widget = m_dateTimeRows;
        KRFormItemData hour24 = Row(kHour24Key, KRFormItemSwitch, 146);
        hour24.on = GetData(kHour24Key).toBool();
        m_dateTimeForm = new KRForm(this);
        m_dateTimeForm->SetTitle(Text(120));
        m_dateTimeForm->SetItems({autoRow, holder, hour24});
        AddForm(m_dateTimeForm);

        m_zoneForm = new KRForm(this);
        m_zoneForm->SetTitle(Text(121));
        m_zoneForm->SetItems({ComboRow(kZoneKey, 147, kZonesKey)});
        AddForm(m_zoneForm);
        BaseSettingsWidget::UpdateItem(key, value);
        return;
    }
    // The rows hold text, so a QDate or QTime is turned into it before the base class gets the
    // value.
    if (key == kDateKey) value = DateText(value.toDate());
    if (key == kTimeKey) value = TimeText(value.toTime(), GetData(kHour24Key).toBool());
    BaseSettingsWidget::UpdateItem(key, value);
    if (key == kDateKey || key == kTimeKey) AlignEditButtons();
    if (key == kAutoDateTimeKey) {
        const bool automatic = GetData(kAutoDateTimeKey).toBool();
        SetItemEnabled(kDateKey, !automatic);
        SetItemEnabled(kTimeKey, !automatic);
    } else if (key == kHour24Key) {
        // The clock format changes how the time reads, not the time itself. The nested call has
        // kTimeKey, so it does not come back here.
        UpdateItem(kTimeKey, GetData(kTimeKey));
    }
}

void TimeSettingsWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    switch (key) {
        case kAutoDateTimeKey:
            // The box set its own date and time: show them.
            UpdateItem(kAutoDateTimeKey, GetData(kAutoDateTimeKey));
            UpdateItem(kTimeKey, GetData(kTimeKey));
            UpdateItem(kDateKey, GetData(kDateKey));
            break;
        case kDateKey:
        case kTimeKey:
            UpdateItem(key, value);
            break;
        case kHour24Key:
            UpdateItem(kTimeKey, GetData(kTimeKey));
            break;
        default:
            break;
    }
}

// Here value carries the reason of the failure, not a setting, which is why the row takes its
// content from GetData.
void TimeSettingsWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    // The box kept its value: every row shows it again, not the refused choice.
    UpdateItem(key, GetData(key));
    ShowWarningToast(settings_text::FailureText(value.toString()));
}

void TimeSettingsWidget::ShowFailure(const QString& reason) {
    HideLoading();
    ShowWarningToast(settings_text::FailureText(reason));
}

void TimeSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    const KRFormItemData& row = item->ItemData();
    QVariant value;
    // ChangeData expects the language as its text, the zone as its index in the list and the
    // switches as a bool.
    switch (row.key) {
        case kLanguageKey: value = row.text; break;
        case kAutoDateTimeKey:
        case kHour24Key: value = row.on; break;
        case kZoneKey: value = row.index; break;
        default: BaseSettingsWidget::KRFormValueChanged(form, item); return;
    }
    if (ChangeData(row.key, value)) {
        ShowLoading();
    } else {
        // Nothing was sent (the same value, or one the box does not take now): show the box's.
        UpdateItem(row.key, GetData(row.key));
    }
}

void TimeSettingsWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key == kDateKey || key == kTimeKey) {
        OpenEditDialog(key);
    } else {
        BaseSettingsWidget::KRFormShowEditWidget(form, item);
    }
}

void TimeSettingsWidget::OpenEditDialog(int key) {
    // One dialog at a time: the pointer stays set until OnEditDialogClosed deletes the dialog.
    if (m_editDialog) return;
    auto* dialog = new KRMessageBox(KRMessageBox::TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, this);
    if (key == kDateKey) {
        auto* calendar = new QCalendarWidget;
        calendar->setObjectName(QStringLiteral("date-calendar"));
        calendar->setSelectedDate(GetData(kDateKey).toDate());
        dialog->setTitle(Text(144));
        dialog->setWidget(calendar);
        m_editWidget = calendar;
        // Guarded because OnEditDialogClosed deletes the calendar apart from the dialog, and the
        // handler must not touch a deleted one.
        QPointer<QCalendarWidget> picked = calendar;
        connect(dialog, &KRMessageBox::accepted, this, [this, picked] {
            // Picking the date already set makes ChangeData return false: nothing is sent, so no
            // loading indicator may appear.
            if (picked && ChangeData(kDateKey, picked->selectedDate())) ShowLoading();
        });
    } else {
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(kTimeEditMarginX, kTimeEditMarginTop, kTimeEditMarginX, 0);
        auto* edit = new QTimeEdit(GetData(kTimeKey).toTime(), holder);
        edit->setObjectName(QStringLiteral("time-edit"));
        // "HH" runs from 0 to 23, "hh" with AP from 1 to 12. The edit gives a full QTime either
        // way, so the handler below need not know the format.
        edit->setDisplayFormat(GetData(kHour24Key).toBool() ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP"));
        layout->addWidget(edit);
        dialog->setTitle(Text(145));
        dialog->setWidget(holder);
        edit->setFocus();
        m_editWidget = holder;
        QPointer<QTimeEdit> picked = edit;
        connect(dialog, &KRMessageBox::accepted, this, [this, picked] {
            if (picked && ChangeData(kTimeKey, picked->time())) ShowLoading();
        });
    }
    // Queued because the slot deletes the dialog, which must not happen while the dialog is still
    // emitting closed.
    connect(dialog, &KRMessageBox::closed, this, &TimeSettingsWidget::OnEditDialogClosed, Qt::QueuedConnection);
    m_editDialog = dialog;
    dialog->open();
}

void TimeSettingsWidget::OnEditDialogClosed() {
    // The content goes first, then the dialog. Both guarded pointers are null afterwards, which
    // lets OpenEditDialog open the next one.
    delete m_editWidget.data();
    delete m_editDialog.data();
}
