/*
 * Declares the photo variant of the disk list controller, which is also the delegate that
 * PhotosManager reports to. Loading and deleting start here and end in the OnPhotos callbacks.
 */
#pragma once

#include "PhotosManager.h"
#include "SourceDiskWidgetController.h"

class SourceBaseModel;
class SourcePhotoWidget;

// The photos of the box's storage disk, date by date as PhotosManager gives them.
class SourcePhotoWidgetController : public SourceDiskWidgetController, public PhotosManagerDelegate {
    Q_OBJECT
public:
    explicit SourcePhotoWidgetController(QObject* parent = nullptr);
    ~SourcePhotoWidgetController() override;

    QWidget* Widget() override;
    void WidgetConnect() override;
    void RefreshList() override;
    QStandardItemModel* ListModel() override;
    void UpdateShownState() override;
    int StorageKind() const { return m_kind; }
    PhotosManager* Photos();
    SourcePhotoWidget* PhotoWidget() const;

    void OnPhotosLoaded(int sourceType, bool ok) override;
    void OnPhotosDeleted(bool ok) override;
    void OnPhotosError(bool ok, QString message) override;
    void OnStorageDiskChanged() override;
    void OnReceiveNotification(const KRNotification& notification) override;

public slots:
    void OnDeletePhotos(QList<PhotoModel*>* photos);

signals:
    void showAllPhotos();

protected:
    SourceDiskWidget* CreateDiskWidget() override;

private:
    void Load();
    void Fill();
    void ApplyEditMode();

    // Created by Photos() and deleted in the destructor; use Photos() rather than this pointer,
    // which may still be null.
    PhotosManager* m_photos = nullptr;
    // A child of this controller, so Qt deletes it.
    SourceBaseModel* m_model = nullptr;
    // -1 until the first RefreshList(), then 1 USB, 2 cloud, 3 hard disk or 0 for none of them.
    int m_kind = -1;
    // The disk as of the last RefreshList(); Fill() stamps its id on the photos.
    StorageDisk m_storage;
};
