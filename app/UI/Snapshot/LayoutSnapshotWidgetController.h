#pragma once

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "ApiManagerCallback.h"
#include "HttpDownloadPair.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class HttpDownloadCacheManager;
class PictureDecoder;
class QImage;
class LayoutSnapshotOperateManager;
class LayoutSnapshotOperateNotifyManager;
class LayoutSnapshotWidget;
class QStandardItemModel;

// The box's layout snapshots: sends the operations, rebuilds the page from each push and keeps the
// thumbnails for the life of the page.
class LayoutSnapshotWidgetController : public KRWidgetController, public ApiManagerCallback,
                                       public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr quint16 kFilePort = 9072;  // the box's file service
    enum Operation { OperationAdd = 1, OperationDelete = 2, OperationRename = 3, OperationOpen = 4,
                     OperationClear = 5, OperationApply = 6 };

    explicit LayoutSnapshotWidgetController(QObject* parent = nullptr);
    ~LayoutSnapshotWidgetController() override;

    QWidget* Widget() override;
    void OpenSnapshots();
    QStandardItemModel* Model();
    // The thumbnail address of a picture path on the connected box.
    static QString ThumbnailUrl(const QString& address, const QString& filePath);
    QMap<QString, QPixmap> ThumbnailCache() const { return m_thumbnails; }

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

signals:
    void closeSnapshot();

private:
    void Subscribe();
    void Operate(int type, int snapshotId, const QString& newName, bool withId, bool withName);
    void Rebuild(ApiResponse* response);
    void OnDownloaded(const HttpDownloadPair& pair);
    void OnDecoded(const QString& key, const QImage& image);
    HttpDownloadCacheManager* Downloader();

    // The home window may hold the page as its sub-page: the page may go before the controller.
    QPointer<LayoutSnapshotWidget> m_widget;
    QStandardItemModel* m_model = nullptr;
    QMap<QString, QPixmap> m_thumbnails;
    QStringList m_keys;
    HttpDownloadCacheManager* m_downloader = nullptr;
    PictureDecoder* m_decoder = nullptr;  // the downloaded thumbnails, off the GUI thread
    LayoutSnapshotOperateManager* m_operate = nullptr;
    LayoutSnapshotOperateNotifyManager* m_notify = nullptr;
};
