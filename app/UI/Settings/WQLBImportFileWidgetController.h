#pragma once

#include <QPointer>
#include <QString>

#include "ApiManagerCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "WQLBImportFileWidgetCallback.h"
#include "WQLBImportFileWidget.h"

class WQLBClassTempletImportManager;
class WQLBClassTempletSaveManager;
class WQLBFileListGetManager;
class WQLBImportFileModel;

// The class import from a template on the box's USB disk: every step is a request to the box
// (list a folder, import a file, save an empty template); the program never reads the file.
class WQLBImportFileWidgetController : public KRWidgetController,
                                       public WQLBImportFileWidgetCallback,
                                       public ApiManagerCallback,
                                       public KRNotificationCallback {
    Q_OBJECT
public:
    WQLBImportFileWidgetController();
    ~WQLBImportFileWidgetController() override;

    QWidget* Widget() override;
    void OpenWindow();

    // The folder last listed, ending in "/" (empty before the first listing).
    QString CurrentPath() const { return m_currentPath; }
    WQLBImportFileModel* Model() const { return m_model; }

    void SaveTemplate(QString folder) override;
    void CancelImport() override;
    void OpenFolder(QString path) override;
    void ImportFile(QString path) override;
    void FinishImport() override;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

private:
    // Lists the current folder when the box has a USB disk, else shows the empty page.
    void FollowDisk(const QString& path);
    void TakeListing(class WQLBFileListGetResponse* response);
    void TakeImport(class WQLBClassTempletImportResponse* response);
    void ShowLoading();

    QString m_currentPath;
    QPointer<WQLBImportFileWidget> m_window;
    WQLBImportFileModel* m_model = nullptr;
    WQLBClassTempletSaveManager* m_saveManager = nullptr;
    WQLBFileListGetManager* m_listManager = nullptr;
    WQLBClassTempletImportManager* m_importManager = nullptr;
};
