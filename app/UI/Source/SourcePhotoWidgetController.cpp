/*
 * Fills the photo list from PhotosManager and keeps it in step with the disk, the edit mode and
 * what is on screen. RefreshList() fixes m_storage and m_kind, then Load() shows the photos the
 * manager already has and asks it for more; its answer comes back through OnPhotosLoaded() and
 * fills the list again. A deletion goes to the same manager, and its success leads back to Load().
 * Widget, model and manager are created on first use.
 */
#include "SourcePhotoWidgetController.h"

#include <QPushButton>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "SourceBaseModel.h"
#include "SourcePhotoWidget.h"
#include "SourceRoles.h"

namespace {
const char* const kObserved[] = {"surface screen mode changed", "surface item data changed", "source photos update",
                                 "screen edit mode status changed"};
constexpr int kDeleteFailed = 422;
constexpr int kDisplayByDate = 1;
}  // namespace

SourcePhotoWidgetController::SourcePhotoWidgetController(QObject* parent) : SourceDiskWidgetController(parent) {
    for (const char* name : kObserved) KRNotificationCenter::DefaultCenter()->AddObserver(this, name);
}

SourcePhotoWidgetController::~SourcePhotoWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // The manager is created without a parent, so no QObject parent would delete it.
    delete m_photos;
}

PhotosManager* SourcePhotoWidgetController::Photos() {
    if (!m_photos) {
        m_photos = new PhotosManager;
        m_photos->SetPhotosManagerDelegate(this);
    }
    return m_photos;
}

SourceDiskWidget* SourcePhotoWidgetController::CreateDiskWidget() { return new SourcePhotoWidget; }

// The cast relies on m_diskWidget being the widget CreateDiskWidget() makes; null stays null
// before that.
SourcePhotoWidget* SourcePhotoWidgetController::PhotoWidget() const { return static_cast<SourcePhotoWidget*>(m_diskWidget); }

QStandardItemModel* SourcePhotoWidgetController::ListModel() {
    if (!m_model) m_model = new SourceBaseModel(this);
    return m_model;
}

QWidget* SourcePhotoWidgetController::Widget() {
    // Read before the base call, which creates the widget. A new widget needs the current edit
    // mode once; later changes come as notifications.
    const bool first = !m_diskWidget;
    QWidget* widget = SourceDiskWidgetController::Widget();
    if (first) ApplyEditMode();
    return widget;
}

void SourcePhotoWidgetController::WidgetConnect() {
    SourceDiskWidgetController::WidgetConnect();
    SourcePhotoWidget* w = PhotoWidget();
    connect(w, &SourceBaseWidget::clicked, this, &SourceBaseWidgetController::sourceClicked);
    connect(w, &SourcePhotoWidget::showAllPhotos, this, &SourcePhotoWidgetController::showAllPhotos);
    connect(w, &SourcePhotoWidget::deletePhotos, this, &SourcePhotoWidgetController::OnDeletePhotos);
}

void SourcePhotoWidgetController::ApplyEditMode() {
    DataCenter* data = Data();
    if (m_diskWidget) PhotoWidget()->ShowAllButton()->setHidden(data && data->GetSubScreenEditStatus());
}

void SourcePhotoWidgetController::RefreshList() {
    DataCenter* data = Data();
    m_storage = data ? data->GetStorageDisk() : StorageDisk();
    // The first match decides. Kind 0, none of the three, still loads below if the box supports a
    // file source; otherwise the list shows as empty.
    m_kind = m_storage.IsUsbDisk() ? 1 : m_storage.IsCloudDisk() ? 2 : m_storage.IsHardDisk() ? 3 : 0;
    // Both branches below use m_diskWidget, so it must exist by now.
    Widget();
    if ((data && data->GetFeatureSupport().GetFileSource()) || m_kind != 0) Load();
    else m_diskWidget->ShowEmpty(true);
}

void SourcePhotoWidgetController::Load() {
    // Filling first shows the photos already held while the manager fetches.
    Fill();
    if (Photos()->LoadPhotos(m_kind)) m_diskWidget->ShowLoading();
}

void SourcePhotoWidgetController::Fill() {
    PhotosManager* photos = Photos();
    photos->SetPhotosDisplayType(kDisplayByDate);
    photos->SetPhotosSourceType(m_kind);
    QList<PhotoDateModel*>* dates = photos->PhotoDates();
    QMap<QString, QList<PhotoModel*>*>* byDate = photos->Photos();
    // Without data from the manager the rows of the last fill stay.
    if (!dates || !byDate) return;
    QStandardItemModel* model = ListModel();
    // Fill() runs repeatedly for one load, so the old rows go first or the photos would appear
    // twice.
    model->removeRows(0, model->rowCount());
    for (PhotoDateModel* date : qAsConst(*dates)) {
        QList<PhotoModel*>* list = byDate->value(date->GetDate());
        // A date without a list adds no rows: three dates with 3, no and 2 photos give 5 rows, in
        // the order of the dates.
        if (!list) continue;
        for (PhotoModel* photo : qAsConst(*list)) {
            // The disk id must be set before the copies below are made, since the row stores
            // copies of the photo and of the item built from it.
            photo->SetDiskID(m_storage.GetId());
            photo->OnDiskIDChanged();
            const SurfaceItem item(*photo);
            auto* row = new QStandardItem(QString::number(item.GetId()));
            row->setData(QVariant::fromValue(*photo), SourceRole::Photo);
            row->setData(QVariant::fromValue(item), SourceRole::Surface);
            model->appendRow(row);
        }
    }
    Widget();
    if (model->rowCount() > 0) {
        m_diskWidget->ShowEmpty(false);
        // The rows are new and carry no on-screen mark yet.
        UpdateShownState();
    } else {
        m_diskWidget->ShowEmpty(true);
    }
}

void SourcePhotoWidgetController::UpdateShownState() { MarkShownFiles(); }

// The loading display stays until OnPhotosDeleted() or OnPhotosError() hides it.
void SourcePhotoWidgetController::OnDeletePhotos(QList<PhotoModel*>* photos) {
    Widget();
    m_diskWidget->ShowLoading();
    Photos()->DeletePhotos(photos);
}

void SourcePhotoWidgetController::OnPhotosLoaded(int sourceType, bool ok) {
    if (m_diskWidget) m_diskWidget->HideLoading();
    // An answer for another kind is not shown: if the disk changed from kind 1 to 2 during a load,
    // the late answer for 1 fills nothing.
    if (sourceType == m_kind && ok) Fill();
}

void SourcePhotoWidgetController::OnPhotosDeleted(bool ok) {
    if (m_diskWidget) m_diskWidget->HideLoading();
    if (ok) {
        // The selection is reset before the reload, which keeps the disk and kind of the last
        // refresh.
        Photos()->SetPhotosSelectState(false);
        Load();
    } else if (m_diskWidget) {
        m_diskWidget->ShowWarning(kr::Text(kDeleteFailed));
    }
}

void SourcePhotoWidgetController::OnPhotosError(bool ok, QString message) {
    if (ok || !m_diskWidget) return;
    m_diskWidget->HideLoading();
    m_diskWidget->ShowWarning(message);
}

void SourcePhotoWidgetController::OnStorageDiskChanged() { RefreshList(); }

void SourcePhotoWidgetController::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    if (name == "surface screen mode changed" || name == "surface item data changed") UpdateShownState();
    else if (name == "source photos update" && m_diskWidget && m_diskWidget->isVisible()) RefreshList();
    else if (name == "screen edit mode status changed") ApplyEditMode();
}
