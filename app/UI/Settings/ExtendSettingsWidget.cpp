/*
 * Shows two forms: one with the add row and the tiles of the stored receivers, one with the three
 * receive types. An update for kAllKey throws both away and rebuilds them from m_authed and the
 * current type, so the receivers must be set before it. A tile's menu leads to a rename or delete
 * dialog, and an accepted dialog calls the extend callback, which does the work. Showing and
 * hiding the page is reported by loadData, which starts and stops the loading behind it.
 */
#include "ExtendSettingsWidget.h"

#include <QCursor>
#include <QLineEdit>

#include "BaseValidator.h"
#include "ButtonMenuPopupWidget.h"
#include "ExtendSettingsWidgetCallback.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "SettingExtendListWidget.h"

namespace {
using kr::Text;

constexpr int kItemsPerRow = 3;
constexpr int kRowHeight = 112 + 10;  // tile and spacing
constexpr int kListExtraHeight = 27;
constexpr int kMenuButtons = 2;
constexpr int kMenuRename = 0;
constexpr int kMenuDelete = 1;
constexpr int kMenuDirection = 2;
}  // namespace

ExtendSettingsWidget::ExtendSettingsWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {
    setObjectName(QStringLiteral("ExtendSettingsWidget"));
    // Appended to the sheet the base class set, so its rules stay in force.
    setStyleSheet(styleSheet() +
                  KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("extend_settings_widget.qss")));
}

ExtendSettingsWidget::~ExtendSettingsWidget() {
    // Cleared first, so nothing that runs while the dialog and menu are torn down reaches the
    // callback.
    m_extendCallback = nullptr;
    delete m_dialog.data();
    delete m_menu;
}

void ExtendSettingsWidget::SetAuthedExtendScreens(QList<ExtendDisplayInfo> value) {
    // Lists that already share their data need no assignment; the signal goes out in either case.
    if (!m_authed.isSharedWith(value)) m_authed = value;
    emit OnAuthedExtendScreensChanged();
}

// A value of another type is ignored. Unlike SetAuthedExtendScreens, this does not emit the change
// signal.
void ExtendSettingsWidget::AppendAuthedExtendScreens(QVariant v) {
    if (v.canConvert<ExtendDisplayInfo>()) m_authed.append(v.value<ExtendDisplayInfo>());
}

void ExtendSettingsWidget::BeforeAppendAuthedExtendScreens() { m_authed.clear(); }

// Rounds up to whole rows of three. 3 receivers give one row, 1 * 122 + 27 = 149 pixels; 4 give 4
// / 3 = 1 plus 1 for the remainder, so 2 * 122 + 27 = 271.
int ExtendSettingsWidget::ListHeight(int receivers) {
    const int rows = receivers / kItemsPerRow + (receivers % kItemsPerRow ? 1 : 0);
    return rows * kRowHeight + kListExtraHeight;
}

// Rebuilds and reconnects the list after UpdateItem has deleted it and reset the pointer.
SettingExtendListWidget* ExtendSettingsWidget::ListWidgetBuilt() {
    if (!m_list) {
        m_list = new SettingExtendListWidget;
        connect(m_list, &SettingExtendListWidget::menuClicked, this,
                [this](ExtendDisplayInfo extend, int) { OnHandShowExtendMenu(extend); });
    }
    return m_list;
}

KRForm* ExtendSettingsWidget::BuildStoredForm() {
    KRFormItemData add;
    add.key = kAddKey;
    add.type = KRFormItemImageButton;
    add.title = Text(1317);
    add.description = Text(967);
    add.descriptionBelow = 1;
    add.normalImage = QStringLiteral(":/icon_add_normal.png");
    add.hoverImage = QStringLiteral(":/icon_add_hover.png");
    add.pressedImage = QStringLiteral(":/icon_add_pressed.png");
    QList<KRFormItemData> rows{add};
    // With no receivers the form holds just the add row, and no list widget is made.
    if (!m_authed.isEmpty()) {
        SettingExtendListWidget* list = ListWidgetBuilt();
        list->setFixedHeight(ListHeight(m_authed.size()));
        list->SetList(m_authed);
        KRFormItemData row;
        row.type = KRFormItemRowWidget;
        row.widget = list;
        rows.append(row);
    }
    auto* form = new KRForm(this);
    form->SetTitle(Text(89));
    form->SetSpacing(0);
    form->SetItems(rows);
    return form;
}

KRForm* ExtendSettingsWidget::BuildReceiveTypeForm() {
    const int current = GetData(kReceiveTypeKey).toInt();
    QList<KRFormItemData> rows;
    const struct { int value; int title; int description; } kinds[] = {{1, 167, 170}, {2, 168, 171}, {3, 169, 172}};
    for (const auto& kind : kinds) {
        KRFormItemData row;
        // All three rows share one key; what tells them apart is the value, which
        // KRFormCurrentItemChanged reads back.
        row.key = kReceiveTypeKey;
        row.type = KRFormItemCheck;
        row.value = kind.value;
        row.title = Text(kind.title);
        row.description = Text(kind.description);
        row.descriptionBelow = 1;
        // A current type outside 1 to 3, such as the initial 0, leaves every row unchecked.
        row.on = kind.value == current;
        rows.append(row);
    }
    auto* form = new KRForm(this);
    form->SetTitle(Text(127));
    form->SetItems(rows);
    return form;
}

void ExtendSettingsWidget::UpdateItem(int key, QVariant) {
    // Updates for a single key are ignored; only a full update rebuilds the page.
    if (key != kAllKey) return;
    // The list sits in the stored-list form as a row: it goes first so the form does not take it along.
    delete m_list;
    m_list = nullptr;
    delete m_storedForm;
    m_storedForm = nullptr;
    delete m_typeForm;
    m_typeForm = nullptr;
    m_storedForm = BuildStoredForm();
    AddForm(m_storedForm);
    m_typeForm = BuildReceiveTypeForm();
    AddForm(m_typeForm);
}

void ExtendSettingsWidget::ShowStoredReceiveType() {
    if (!m_typeForm) return;
    // Check ids follow the rows, which list the types 1, 2 and 3 in order.
    m_typeForm->SetCheckedId(GetData(kReceiveTypeKey).toInt() - 1);
}

void ExtendSettingsWidget::OnAddBtnClicked() {
    if (m_extendCallback) m_extendCallback->StartDiscover();
}

void ExtendSettingsWidget::KRFormButtonClicked(KRForm*, KRFormItem*) { OnAddBtnClicked(); }

void ExtendSettingsWidget::KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) {
    if (!form || form != m_typeForm || !item) return;
    // Loading starts only when ChangeData reports true; otherwise there would be no answer to end
    // it.
    if (ChangeData(kReceiveTypeKey, item->ItemData().value)) ShowLoading();
}

void ExtendSettingsWidget::OnHandShowExtendMenu(ExtendDisplayInfo extend) {
    // The menu reports only which entry was clicked, so the receiver it was opened for is
    // remembered here.
    m_menuExtend = extend;
    if (!m_menu) {
        m_menu = new ButtonMenuPopupWidget(kMenuButtons, this, nullptr);
        m_menu->SetButtonText(kMenuRename, Text(974));
        m_menu->SetButtonText(kMenuDelete, Text(975));
    }
    // The anchor is a single pixel at the cursor, and the second rectangle is this page in global
    // coordinates.
    m_menu->Popup(QRect(QCursor::pos(), QSize(1, 1)), QRect(mapToGlobal(QPoint(0, 0)), size()), kMenuDirection);
}

void ExtendSettingsWidget::OnButtonMenuClicked(QWidget*, int entry) {
    if (entry == kMenuRename) OnRenameBtnClicked(m_menuExtend);
    else if (entry == kMenuDelete) OnDelBtnClicked(m_menuExtend);
}

void ExtendSettingsWidget::OpenDialog(KRMessageBox* dialog) {
    m_dialog = dialog;
    // Queued, so the dialog is deleted after its own closing code has returned.
    connect(dialog, &KRMessageBox::closed, this, &ExtendSettingsWidget::OnDialogClosed, Qt::QueuedConnection);
    dialog->open();
}

void ExtendSettingsWidget::OnDialogClosed() {
    // Only the dialog that is still ours; a newer one replaced an older one already.
    auto* closed = qobject_cast<KRMessageBox*>(sender());
    if (closed && closed != m_dialog) {
        closed->deleteLater();
        return;
    }
    delete m_dialog.data();
    m_dialog = nullptr;
}

void ExtendSettingsWidget::OnRenameBtnClicked(ExtendDisplayInfo extend) {
    // One dialog at a time: an earlier one is deleted together with its pending calls, and
    // deleting null does nothing.
    delete m_dialog.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(969));
    box->textInput()->setPlaceholderText(Text(970));
    box->textInput()->setText(extend.GetName());
    box->textInput()->lineEdit()->selectAll();
    auto* validator = new BaseValidator(this);
    validator->setRange(1, kNameMaxLength);
    box->textInput()->lineEdit()->setValidator(validator);
    // A name of blanks only would be sent empty: the Ok button waits for a real one.
    box->setTextCheckEnable(true);
    // Copied now, because m_menuExtend may name another receiver by the time the dialog is
    // accepted.
    const QString hwid = extend.GetHWID();
    // Queued on the box itself: a dialog replaced meanwhile takes its pending call along.
    connect(box, &KRMessageBox::accepted, box, [this, box, hwid] {
        // Blanks around the name are cut: "  Hall " is passed on as "Hall", and nothing is sent if
        // no text remains.
        const QString name = box->text().trimmed();
        if (m_extendCallback && !name.isEmpty()) m_extendCallback->RenameExtendDisplay(hwid, name);
    }, Qt::QueuedConnection);
    OpenDialog(box);
}

void ExtendSettingsWidget::OnDelBtnClicked(ExtendDisplayInfo extend) {
    delete m_dialog.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(971));
    box->setMessage(Text(972));
    box->setDestructive();
    const QString hwid = extend.GetHWID();
    // As with renaming, the call is queued on the box and captures the id by value, so it is
    // dropped if the box is deleted first.
    connect(box, &KRMessageBox::accepted, box, [this, hwid] {
        if (m_extendCallback) m_extendCallback->DeleteExtendDisplay(hwid);
    }, Qt::QueuedConnection);
    OpenDialog(box);
}

void ExtendSettingsWidget::showEvent(QShowEvent* event) {
    // This page reports its showing by loadData, not by the framework's shown call.
    KRContainer::showEvent(event);
    // Emitted on each show, so returning to the page reloads it and subscribes again.
    emit loadData(true);
}

void ExtendSettingsWidget::hideEvent(QHideEvent* event) {
    KRContainer::hideEvent(event);
    // The counterpart of showEvent: the controller cancels its push subscription on it.
    emit loadData(false);
}
