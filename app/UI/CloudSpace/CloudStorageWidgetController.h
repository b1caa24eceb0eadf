#pragma once

#include <QList>
#include <QPointer>
#include <functional>

#include "ApiManagerCallback.h"
#include "CloudMenuItemType.h"
#include "CloudWidgetCallBack.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"
#include "DiskFileCastManager.h"
#include "api_cloudspace.h"

class CloudFileTransfers;
class CloudStorageMainWidget;
class HttpApiResponse;
class HttpDownloadFileManager;
class PhotoDetailsWidgetController;
class UploadCloudFileManager;
class CloudUploadDigests;
class QFileDialog;

// One category of the cloud space (all files by folder, or one kind of file): builds the file
// page, turns its requests into box requests and puts the answers back.
class CloudStorageWidgetController : public KRWidgetController, public ApiManagerCallback, public CloudWidgetCallBack {
    Q_OBJECT
public:
    // 500 MiB: the largest file the box takes as an upload.
    static constexpr qint64 kMaxUploadBytes = 524288000;
    static constexpr int kPageSize = 10000;
    static constexpr int kDownloadPriority = 3;
    static constexpr int kCastLocation = 2;
    static constexpr int kFileModuleCloud = 1;
    static constexpr int kActionAdd = 1;

    // Chooses where a cloud file is saved; an empty result cancels. Tests put a path in place of
    // the modal dialog.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

    explicit CloudStorageWidgetController(CloudMenuItemType type);
    ~CloudStorageWidgetController() override;

    QWidget* Widget() override;
    CloudStorageMainWidget* Page() { Widget(); return m_widget; }
    void SetTitle(const QString& title);
    void Show();
    // The window's transfers; without them the controller keeps its own (tests of one page).
    void SetTransfers(CloudFileTransfers* transfers);
    UploadCloudFileManager* UploadHttpManager();
    HttpDownloadFileManager* DownloadHttpManager();
    void SetSaveChooser(SaveChooser chooser) { m_saveChooser = std::move(chooser); }

    QList<CloudFileItem> Listing() const { return m_list; }
    // A listing request is on its way.
    bool IsListing() const;
    CloudFileItem FindFileById(const QString& id) const;
    PhotoDetailsWidgetController* Viewer() const;
    // The name proposed for saving: the item's name as a plain file name.
    static QString SafeFileName(const QString& name);
    // The folder the save dialog starts in: the downloads folder, else the home folder.
    static QString SaveFolder();
    // The save dialog, not yet shown: titled by its text, in the proposed folder with the
    // proposed name. Owned by parent.
    static QFileDialog* SaveDialog(QWidget* parent, const QString& proposed);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void LoadFileList() override;
    void CreateFolder(const QString& parentId, const QString& name) override;
    void RenameFile(const QString& id, const QString& name) override;
    void SearchFile(const QString& key) override;
    void DeleteFiles(const QStringList& ids) override;
    void MoveFiles(const QStringList& ids, const QString& destDirId) override;
    void DownloadFiles(QList<CloudFileItem> items) override;
    void CastFilesToScreen(QList<CloudFileItem> items) override;
    void UploadFiles(QStringList paths, const QString& directoryId) override;
    void OpenFile(const CloudFileItem& item) override;
    void CastFileToScreen(const CloudFileItem& item);

signals:
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

private:
    template <class T> T* Manager(T*& member);
    void RebuildModel();
    void TakeListing(const QList<CloudFileItem>& list);
    void OnChangeAnswered(ApiManager* manager, ApiResponse* response);
    void OnUploadRegistered(CloudUploadOptResponse* response);
    void SendUploadRegistration(const QList<CloudUploadModel>& files, const QString& directoryId);
    void ShowWarning(const QString& text);
    void ShowWarningOnPage(const QString& text);

    CloudMenuItemType m_type;
    CloudStorageMainWidget* m_widget = nullptr;
    QPointer<PhotoDetailsWidgetController> m_viewer;
    QPointer<CloudFileTransfers> m_transfers;
    CloudFileTransfers* m_ownTransfers = nullptr;
    QPointer<CloudUploadDigests> m_digests;
    SaveChooser m_saveChooser;
    QList<CloudFileItem> m_list;

    CloudDownloadOptManager* m_download = nullptr;
    CloudRenameManager* m_rename = nullptr;
    CloudMoveManager* m_move = nullptr;
    CloudDeleteManager* m_delete = nullptr;
    CloudCreateDirManager* m_createDir = nullptr;
    PageQueryChildrenManager* m_children = nullptr;
    PageQueryFileManager* m_files = nullptr;
    PageSearchAllManager* m_search = nullptr;
    UpScreenFileApiManager* m_upScreen = nullptr;
    CloudUploadOptManager* m_upload = nullptr;
    DiskFileCastManager* m_diskCast = nullptr;
};
