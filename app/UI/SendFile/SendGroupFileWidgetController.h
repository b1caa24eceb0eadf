#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "PhotoModel.h"
#include "SurfaceItem.h"

class SendFileStopManager;
class SendFileToMemberManager;
class SendFileToMemberNotifyManager;
class SendGroupFileModel;
class SendGroupFileWidget;
#include "SendGroupSelectWidgetController.h"
class UploadGroupFileManager;

// Sends files to the box's member groups (all of them, or those chosen in the group chooser),
// uploads those of this computer under the send's id, and shows each group's progress with a
// retry for the groups that failed.
class SendGroupFileWidgetController : public KRWidgetController,
                                      public ApiManagerCallback,
                                      public KRNotificationCallback {
    Q_OBJECT
public:
    static constexpr int kGroupType = 8;
    // Load types of a file and what the box is told of where the files are.
    static constexpr int kLoadLocal = 1;
    static constexpr int kLoadCloud = 4;

    explicit SendGroupFileWidgetController(QWidget* parentWidget);
    ~SendGroupFileWidgetController() override;

    QWidget* Widget() override;
    void SendGroupFile(QList<PhotoModel> list, bool allGroups);
    void SendToGroups();
    void UploadLocalFile();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}
    void OnReceiveNotification(const KRNotification&) override {}

    // FileFrom of a list: by the first file's load type (1 → 2, 4 → 3, other → 1).
    static int FileFromOf(const QList<PhotoModel>& files);

    QWidget* ParentWindow() const { return m_parentWidget; }
    SendGroupFileWidget* Dialog() const { return m_widget; }
    SendGroupFileModel* Model() const { return m_model; }
    SendGroupSelectWidgetController* Chooser() const { return m_chooser; }
    int SendId() const { return m_sendId; }
    UploadGroupFileManager* UploadManager() const { return m_uploadManager; }

protected:
    virtual void ConnectWidgetSignals();

private:
    void RefillModel();
    void Stop();
    void WarningToast(const QString& text);

    QPointer<QWidget> m_parentWidget;
    SendGroupFileWidget* m_widget = nullptr;
    SendGroupFileModel* m_model = nullptr;
    QPointer<SendGroupSelectWidgetController> m_chooser;
    QList<PhotoModel> m_files;
    QList<SurfaceItem> m_groups;
    int m_fileFrom = 1;
    int m_sendId = 0;
    bool m_finished = false;
    // The box names a send by its answer and reports on it only after that: a push that comes
    // while the send request is unanswered is still about an earlier send.
    bool m_answered = false;
    SendFileToMemberManager* m_sendManager = nullptr;
    SendFileToMemberNotifyManager* m_notifyManager = nullptr;
    SendFileStopManager* m_stopManager = nullptr;
    UploadGroupFileManager* m_uploadManager = nullptr;
};
