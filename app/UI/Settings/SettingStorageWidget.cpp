/*
 * Turns the disk data supplied by the controller into a form and the clicks on its rows into
 * change requests. Formatting and removing first pass through a question; adding goes through a
 * chooser and then a login dialog, and ChangeData is called from their accept or apply signals.
 * The outcome returns through OnChangeDataSucceed or OnChangeDataFailed. Form and dialogs are held
 * in QPointers, so one that has been deleted reads as null, which is what lets the next one open.
 */
#include "SettingStorageWidget.h"

#include <QVariantMap>

#include "CloudDiskLoginWidget.h"
#include "DataCenter.h"
#include "DiskInfo.h"
#include "DiskListWidget.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "OVManager.h"

using kr::Text;

namespace {
constexpr int kTextForm = 116;
constexpr int kTextNoHardDisk = 276;
constexpr int kTextHardDisk = 277;
constexpr int kTextPreparing = 278;
constexpr int kTextFormat = 279;
constexpr int kTextFormatQuestion = 280;
constexpr int kTextAddCloudDisk = 283;
constexpr int kTextRemoveQuestion = 291;
// The feature bit of a box with a hard disk.
constexpr int kHardDiskFeature = 4;

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }
}  // namespace

SettingStorageWidget::SettingStorageWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

// Runs while the members still exist; left to QWidget's destructor, the children would go only
// after the QPointers and the rest of this class. A pointer that is already null is harmless to
// delete.
SettingStorageWidget::~SettingStorageWidget() {
    delete m_confirmation.data();
    delete m_chooser.data();
    delete m_login.data();
    delete m_form.data();
}

// Both keys replace the whole form, because the number and the type of the rows depend on the
// disks. The old form must go first: BuildForm only creates, so two forms would stand on the page.
// The base class is called once the new form is in place.
void SettingStorageWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey || key == kCloudDiskKey) {
        delete m_form.data();
        BuildForm();
    }
    BaseSettingsWidget::UpdateItem(key, value);
}

void SettingStorageWidget::BuildForm() {
    QList<KRFormItemData> rows;
    if (Center()->GetFeatureSupport().IsFeature1Enable(kHardDiskFeature)) {
        const DiskInfo hard = GetData(kHardDiskKey).value<DiskInfo>();
        KRFormItemData row;
        row.key = kHardDiskKey;
        // A valid disk gets a row that can be clicked to format it; without one the row is only a
        // text.
        if (hard.IsValid()) {
            row.type = KRFormItemEdit;
            row.iconPath = QStringLiteral(":/icon_hard_disk.png");
            row.title = Text(kTextHardDisk);
            row.text = Text(kTextFormat);
            // In a state other than ready or preparing the description stays unset.
            if (hard.GetState() == DiskInfo::kStateReady) row.description = hard.UsedSize();
            else if (hard.GetState() == DiskInfo::kStatePreparing) row.description = Text(kTextPreparing);
        } else {
            row.type = KRFormItemText;
            row.title = Text(kTextNoHardDisk);
        }
        rows.append(row);
    }
    // The cloud row is there with or without a disk. Its value tells KRFormButtonClicked what the
    // button means: 1 removes, 0 adds.
    const DiskInfo cloud = GetData(kCloudDiskKey).value<DiskInfo>();
    KRFormItemData row;
    row.key = kCloudDiskKey;
    row.type = KRFormItemImageButton;
    if (cloud.IsValid()) {
        row.value = kRemoveValue;
        row.iconPath = QStringLiteral(":/icon_cloud_disk.png");
        row.title = cloud.DisplayName();
        row.description = cloud.UsedSize();
        row.normalImage = QStringLiteral(":/icon_delete_blue_normal.png");
        row.hoverImage = QStringLiteral(":/icon_delete_blue_hover.png");
        row.pressedImage = QStringLiteral(":/icon_delete_blue_pressed.png");
    } else {
        row.value = kAddValue;
        row.title = Text(kTextAddCloudDisk);
        row.normalImage = QStringLiteral(":/icon_add_normal.png");
        row.hoverImage = QStringLiteral(":/icon_add_hover.png");
        row.pressedImage = QStringLiteral(":/icon_add_pressed.png");
    }
    rows.append(row);
    m_form = new KRForm(this);
    m_form->setObjectName(QStringLiteral("storage-form"));
    m_form->SetTitle(Text(kTextForm));
    m_form->SetItems(rows);
    AddForm(m_form);
}

// Opens the question and returns at once; the request goes out from the accepted handler, so key
// and value are captured by copy. The loading indicator starts only if ChangeData took the
// request, since no answer would come to end it otherwise.
void SettingStorageWidget::Confirm(const QString& title, const QString& message, int key, QVariant value) {
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    if (!title.isEmpty()) box->setTitle(title);
    box->setMessage(message);
    connect(box, &KRMessageBox::accepted, this, [this, key, value] {
        if (ChangeData(key, value)) ShowLoading();
    });
    connect(box, &KRMessageBox::closed, box, &QObject::deleteLater);
    m_confirmation = box;
    box->open();
}

void SettingStorageWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormShowEditWidget(form, item);
    // The row carries kHardDiskKey (45), the request kFormatKey (46). A question that still exists
    // blocks a second one.
    if (item->ItemData().key != kHardDiskKey || m_confirmation) return;
    Confirm(Text(kTextFormat), Text(kTextFormatQuestion), kFormatKey, QVariant());
}

void SettingStorageWidget::KRFormButtonClicked(KRForm* form, KRFormItem* item) {
    BaseSettingsWidget::KRFormButtonClicked(form, item);
    if (item->ItemData().key != kCloudDiskKey) return;
    if (item->ItemData().value == kRemoveValue) {
        if (m_confirmation) return;
        // The question names the disk that goes.
        const QString name = GetData(kCloudDiskKey).value<DiskInfo>().DisplayName();
        // The 0 is a filler: for this key the controller looks up the current cloud disk itself.
        Confirm(QString(), Text(kTextRemoveQuestion).arg(name), kRemoveCloudDiskKey, QVariant(0));
    } else {
        OpenChooser();
    }
}

void SettingStorageWidget::OpenChooser() {
    if (Center()->GetCloudDisks().isEmpty()) {
        ShowWarningToast(Text(kTextAddCloudDisk));
        return;
    }
    if (m_chooser) return;
    auto* chooser = new DiskListWidget(this);
    connect(chooser, &KRMessageBox::accepted, this, &SettingStorageWidget::OnChooserAccepted);
    connect(chooser, &KRMessageBox::closed, chooser, &QObject::deleteLater);
    m_chooser = chooser;
    chooser->open();
}

void SettingStorageWidget::OnChooserAccepted() {
    if (!m_chooser) return;
    const DiskInfo disk = m_chooser->CurrentDisk();
    // Accepting without a valid disk ends here, with no login dialog.
    if (!disk.IsValid()) return;
    DropLogin();
    auto* login = new CloudDiskLoginWidget(this);
    login->SetDisk(disk);
    connect(login, &KRMessageBox::rejected, login, &QObject::deleteLater);
    // Queued, so OnLoginApplied runs after the dialog's signal has returned and may drop the
    // dialog.
    connect(login, &CloudDiskLoginWidget::onApply, this, &SettingStorageWidget::OnLoginApplied, Qt::QueuedConnection);
    m_login = login;
    login->open();
}

// Clears m_login at once although the dialog is deleted later, so an answer arriving in between no
// longer finds it.
void SettingStorageWidget::DropLogin() {
    if (!m_login) return;
    m_login->hide();
    m_login->deleteLater();
    m_login = nullptr;
}

// The three map keys must match those the controller's ChangeData reads. When the request is
// taken, the dialog stays open until the answer, so that a failure can be shown in it.
void SettingStorageWidget::OnLoginApplied() {
    if (!m_login) return;
    QVariantMap map;
    map.insert(QStringLiteral("disk"), QVariant::fromValue(m_login->GetDisk()));
    map.insert(QStringLiteral("account"), m_login->Account());
    map.insert(QStringLiteral("password"), m_login->Password());
    if (!ChangeData(kAddCloudDiskKey, map)) DropLogin();
}

void SettingStorageWidget::OnChangeDataSucceed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataSucceed(key, value);
    if (key == kAddCloudDiskKey) DropLogin();
}

// A failed add leaves the login dialog open for another try, with the reason at the password.
void SettingStorageWidget::OnChangeDataFailed(int key, QVariant value) {
    BaseSettingsWidget::OnChangeDataFailed(key, value);
    if (key == kAddCloudDiskKey) {
        if (m_login) m_login->SetPasswordError(value.toString());
        return;
    }
    ShowWarningToast(value.toString());
}
