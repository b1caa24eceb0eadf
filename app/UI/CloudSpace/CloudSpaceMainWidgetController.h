#pragma once

#include <QList>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CloudMenuItemType.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"

class CloudFileTransfers;
class CloudGetDiskUsageManager;
class CloudSpaceMainWidget;
class CloudStorageWidgetController;
class CloudTransmitWidgetController;

// The cloud space window: the menu of categories with the used space on the left, and on the
// right a file page of the chosen category (built anew on every choice) or the transfer lists
// (built once and kept).
class CloudSpaceMainWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 960;
    static constexpr int kMinHeight = 660;

    explicit CloudSpaceMainWidgetController(QObject* parent = nullptr);
    ~CloudSpaceMainWidgetController() override;

    QWidget* Widget() override;
    CloudSpaceMainWidget* Window();
    void ShowMain();
    CloudTransmitWidgetController* TransmitController();
    // The current file page's controller (none before the first choice of a file category).
    CloudStorageWidgetController* StorageController() const { return m_storage; }
    bool IsListMode() const { return m_listMode; }
    // This computer's uploads and saves of the window: they outlive a category's page; closing the
    // window cancels them.
    CloudFileTransfers* Transfers();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;

public slots:
    void OnSelectCloudSpaceMenu(CloudMenuItemType type, QString title);

signals:
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    void OnUploadFinished();

    CloudSpaceMainWidget* m_widget = nullptr;
    CloudGetDiskUsageManager* m_usage = nullptr;
    CloudStorageWidgetController* m_storage = nullptr;
    CloudTransmitWidgetController* m_transmit = nullptr;
    bool m_listMode = true;
    CloudFileTransfers* m_transfers = nullptr;
};
