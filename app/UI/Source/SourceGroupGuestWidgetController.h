#pragma once

#include <QVariant>

#include "SourceBaseWidgetController.h"

class ImageLoaderManager;
class SourceBaseModel;
class SourceGroupGuestWidget;

// The group guest list (share state 2): the groups under one name and the files they shared,
// which are deleted on the box under kDeleteDiskId.
class SourceGroupGuestWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    static constexpr int kGroupType = 8;
    static constexpr int kFileType = 7;
    // Disk of the shared files' thumbnails, and disk of their deletion (the box's numbers).
    static constexpr int kThumbnailDiskId = 90000;
    static constexpr int kDeleteDiskId = 90010;

    explicit SourceGroupGuestWidgetController(QObject* parent = nullptr);
    ~SourceGroupGuestWidgetController() override;

    QWidget* Widget() override;
    void WidgetConnect() override;
    void RefreshList() override;
    QStandardItemModel* Model() override;
    SourceGroupGuestWidget* GuestWidget() const { return m_guestWidget; }
    ImageLoaderManager* ImageLoader() const { return m_imageLoader; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

public slots:
    void OnImageLoaderTaskFinished(ImageLoaderManager* manager, QVariant variant);

private:
    // Role 263 (and the shown entry) of the rows on the box's display now.
    void UpdateShownState();
    void DeleteFiles(const QStringList& paths);
    void OnClear();

    SourceGroupGuestWidget* m_guestWidget = nullptr;
    SourceBaseModel* m_model = nullptr;
    ImageLoaderManager* m_imageLoader = nullptr;
    DeleteDiskFileManager* m_deleteManager = nullptr;
};
