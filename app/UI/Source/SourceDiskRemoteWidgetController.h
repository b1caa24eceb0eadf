#pragma once

#include <QStandardItem>

#include "SourceDiskWidgetController.h"

class SourceBaseModel;

// The folders and files of one storage area of the box (U disk, cloud disk, hard disk, files cast
// to the box, files downloaded from the cloud), listed by the box folder by folder; the two areas
// of the box's own may be grouped by day and deleted from.
class SourceDiskRemoteWidgetController : public SourceDiskWidgetController {
    Q_OBJECT
public:
    enum Kind { KindUDisk = 0, KindCloudDisk = 1, KindHardDisk = 2, KindCastFiles = 3, KindCloudDownloads = 5 };

    explicit SourceDiskRemoteWidgetController(QObject* parent = nullptr);
    ~SourceDiskRemoteWidgetController() override;

    void SetDiskType(int kind) override;
    int DiskType() const { return m_kind; }
    DiskInfo Disk() const { return m_disk; }
    QString HomePath() override { return QStringLiteral("/"); }
    QStandardItemModel* ListModel() override;
    void RefreshList() override;
    void WidgetConnect() override;
    void UpdateShownState() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

public slots:
    void OnRequestDiskFilesWithPath(QString path) override;

private:
    static DiskInfo DiskOfKind(int kind);
    void ShowFiles(const QList<FileInfo>& files);
    QStandardItem* FileRow(const FileInfo& file) const;
    void DeleteFiles(const QStringList& paths);
    void OnClear();

    int m_kind = -1;
    DiskInfo m_disk;
    SourceBaseModel* m_model = nullptr;
    DiskPathManager* m_pathManager = nullptr;
    DeleteDiskFileManager* m_deleteManager = nullptr;
};
