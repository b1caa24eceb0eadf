/*
 * Runs a send of files to groups, from the choice of groups to the last push. SendToGroups posts
 * the request, and its answer brings the id under which local files are uploaded. Progress comes
 * separately, as pushes through m_notifyManager into the same success callback, which tells the
 * managers apart by pointer. These pushes fill the model, open the dialog, update rows and end the
 * send. Two flags guard the order: m_answered drops pushes until the current request is answered,
 * and m_finished keeps a close after completion from stopping anything.
 */
#include "SendGroupFileWidgetController.h"

#include <QDebug>
#include <QListView>

#include "AppManager.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "OVManager.h"
#include "SendGroupFileModel.h"
#include "SendGroupFileWidget.h"
#include "SendGroupSelectWidgetController.h"
#include "UploadCloudFileManager.h"
#include "UploadToBoxManager.h"

namespace {
// Statuses of a send's pushes.
constexpr int kStatusBegins = 1;
constexpr int kStatusDone = 3;
constexpr int kStatusFailures = 4;

// Prefers the OVManager instance and falls back to the default AppManager; with neither the list
// is empty. Items of other types are still in it, so SendToGroups and RefillModel filter by
// kGroupType.
QList<SurfaceItem> BoxGroups() {
    OVManager* manager = OVManager::ShareInstance();
    AppManager* app = manager ? manager : AppManager::DefaultManager();
    return app ? app->GetDataCenter()->GetSurfaceItemData().GetGroupList() : QList<SurfaceItem>();
}
}  // namespace

SendGroupFileWidgetController::SendGroupFileWidgetController(QWidget* parentWidget)
    : KRWidgetController(nullptr), m_parentWidget(parentWidget) {
    m_model = new SendGroupFileModel(this);
}

SendGroupFileWidgetController::~SendGroupFileWidgetController() {
    delete m_uploadManager;
    delete m_stopManager;
    delete m_notifyManager;
    delete m_sendManager;
    // The pointer is null when no chooser is left, for instance after a choice was made, and
    // deleting null does nothing.
    delete m_chooser.data();
    delete m_widget;
}

// Builds the dialog on the first call and returns the same one later, so its signals are connected
// once. The push handling calls it before using m_widget, which is null until then.
QWidget* SendGroupFileWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new SendGroupFileWidget(m_parentWidget);
        m_widget->ListView()->setModel(m_model);
        SetWidget(m_widget);
        ConnectWidgetSignals();
    }
    return m_widget;
}

void SendGroupFileWidgetController::ConnectWidgetSignals() {
    // Rejecting the dialog counts as cancelling the send unless m_finished is set.
    connect(m_widget, &KRMessageBox::rejected, this, &SendGroupFileWidgetController::Stop);
    connect(m_widget, &SendGroupFileWidget::redo, this, &SendGroupFileWidgetController::SendToGroups);
}

// The first file speaks for the whole list: a local file followed by a cloud file gives 2, and
// UploadLocalFile then leaves the cloud file out. An empty list gives 1.
int SendGroupFileWidgetController::FileFromOf(const QList<PhotoModel>& files) {
    const int loadType = files.isEmpty() ? 0 : files.first().GetLoadType();
    return loadType == kLoadLocal ? 2 : loadType == kLoadCloud ? 3 : 1;
}

void SendGroupFileWidgetController::SendGroupFile(QList<PhotoModel> list, bool allGroups) {
    // A fresh send starts with id 0, whereas redo enters at SendToGroups and so passes on the id
    // of the last answer.
    m_sendId = 0;
    m_groups.clear();
    m_files = list;
    if (allGroups) {
        m_groups = BoxGroups();
        SendToGroups();
        return;
    }
    // A chooser dismissed without a choice is kept and shown again; after a choice it is dropped,
    // and the next call builds a new one.
    if (!m_chooser) {
        m_chooser = new SendGroupSelectWidgetController(m_parentWidget);
        connect(m_chooser, &KRWidgetController::widgetClosed, this, &KRWidgetController::widgetClosed,
                Qt::QueuedConnection);
        // Queued, so the slot runs after the chooser's emit has returned and not in the middle of
        // its dialog's OK handling.
        connect(m_chooser, &SendGroupSelectWidgetController::selectGroup, this,
                [this](QList<SurfaceItem> groups) {
                    m_groups = groups;
                    SendToGroups();
                    if (m_chooser) {
                        // Chosen: the chooser goes without counting as closed.
                        m_chooser->disconnect(this);
                        m_chooser->deleteLater();
                        // Deletion happens later in the event loop; clearing the pointer now keeps
                        // the next SendGroupFile from reusing a chooser about to go.
                        m_chooser = nullptr;
                    }
                },
                Qt::QueuedConnection);
    }
    m_chooser->ShowChooser();
}

// Serves both the first attempt and the retry, with the files and groups kept in the members.
// Without files it returns before any state changes.
void SendGroupFileWidgetController::SendToGroups() {
    if (m_files.isEmpty()) return;
    m_finished = false;
    // From here until the answer pushes are ignored, as they may still tell of the send before.
    m_answered = false;
    m_fileFrom = FileFromOf(m_files);
    // Listening starts before the first request goes out and is set up once, so retries share the
    // same notify manager.
    if (!m_notifyManager) {
        m_notifyManager = new SendFileToMemberNotifyManager;
        m_notifyManager->SetCallback(this);
        m_notifyManager->LoadData();
    }
    if (!m_sendManager) {
        m_sendManager = new SendFileToMemberManager;
        m_sendManager->SetCallback(this);
    }
    QStringList uuids, paths, names;
    for (const SurfaceItem& group : m_groups)
        if (group.GetType() == kGroupType) uuids << group.GetUUID();
    // Paths and names are filled in step, so the same index in both lists means the same file.
    for (const PhotoModel& file : m_files) {
        paths << file.GetFilePath();
        names << file.GetFileName();
    }
    // The managers are kept between sends, so every field is set again; LoadData comes last, when
    // they all hold this send's values.
    m_sendManager->SetUUIDList(uuids);
    m_sendManager->OnUUIDListChanged();
    m_sendManager->SetFileFrom(m_fileFrom);
    m_sendManager->OnFileFromChanged();
    m_sendManager->SetFileCount(m_files.size());
    m_sendManager->OnFileCountChanged();
    m_sendManager->SetPathList(paths);
    m_sendManager->OnPathListChanged();
    m_sendManager->SetNameList(names);
    m_sendManager->OnNameListChanged();
    m_sendManager->SetSendFileToMemberId(m_sendId);
    m_sendManager->OnSendFileToMemberIdChanged();
    m_sendManager->LoadData();
}

// Needs the id from the send's answer, which is why the success callback starts it and
// SendToGroups does not.
void SendGroupFileWidgetController::UploadLocalFile() {
    // The signals are connected only when the manager is created; connecting on each retry would
    // show a failure's toast several times.
    if (!m_uploadManager) {
        m_uploadManager = new UploadGroupFileManager(this);
        connect(m_uploadManager, &HttpApiManager::callApiSucceed, this, [](HttpApiResponse* response) {
            if (auto* answer = qobject_cast<UploadToBoxResponse*>(response))
                qDebug() << "upload success, file path: " << answer->GetData().GetFilePath();
        });
        connect(m_uploadManager, &HttpApiManager::callApiFailed, this,
                [this](int, const QString& message) { WarningToast(message); });
    }
    // Only files chosen on this computer are read here: a path of the box or the cloud that
    // happens to name a local file is not ours to send.
    QStringList paths;
    for (const PhotoModel& file : m_files)
        if (file.GetLoadType() == kLoadLocal) paths << file.GetFilePath();
    m_uploadManager->SetFileList(paths);
    m_uploadManager->SetUploadId(m_sendId);
    m_uploadManager->OnUploadIdChanged();
    m_uploadManager->LoadData();
}

// Shows the toast over the dialog while that is visible, otherwise over the parent window.
void SendGroupFileWidgetController::WarningToast(const QString& text) {
    QWidget* where = m_widget && m_widget->isVisible() ? m_widget : m_parentWidget.data();
    showOVToastInWidget(where, text, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}

// Starts the rows over, one per group that SendToGroups also puts in its uuid list. Status 1 makes
// the delegate draw a progress bar from the start.
void SendGroupFileWidgetController::RefillModel() {
    m_model->clear();
    for (const SurfaceItem& group : m_groups) {
        if (group.GetType() != kGroupType) continue;
        SendFileMemberInfo info;
        info.SetUUID(group.GetUUID());
        info.SetStatus(1);
        QList<SendFileProgress> progress;
        for (const PhotoModel& file : m_files) {
            SendFileProgress one;
            one.SetFileName(file.GetFileName());
            progress << one;
        }
        info.SetFileList(progress);
        // The uuid is the item's display text because the push handling finds the row by searching
        // for that text.
        auto* row = new QStandardItem(group.GetUUID());
        row->setData(group.GetName(), SendGroupFileModel::NameRole);
        row->setData(QVariant::fromValue(info), SendGroupFileModel::MemberRole);
        m_model->appendRow(row);
    }
}

void SendGroupFileWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_sendManager) {
        m_answered = true;
        m_sendId = static_cast<SendFileToMemberResponse*>(response)->GetData();
        // An answered call can still carry a refusal: a nonzero result opens the dialog in its
        // retry look with the box's message.
        if (response->GetResult() == 0) {
            if (m_fileFrom == 2) UploadLocalFile();
            return;
        }
        Widget();
        m_widget->SetSendingLook(false);
        WarningToast(response->GetMessage());
        return;
    }
    // Answers of the stop manager also end here, since they need no handling.
    if (manager != m_notifyManager || !m_answered) return;
    auto* push = static_cast<SendFileToMemberNotifyResponse*>(response);
    Widget();
    if (push->GetStatus() == kStatusBegins) {
        // When the dialog is already open, as on a retry, the rows stay, so groups already served
        // keep their result.
        if (!m_widget->isVisible()) {
            RefillModel();
            Show();
            m_widget->SetSendingLook(true);
            m_widget->show();
        }
        return;
    }
    const SendFileMemberInfo info = push->GetMemberInfo();
    // A push may carry a status without a member; a uuid that matches no row is passed over.
    if (!info.GetUUID().isEmpty()) {
        const QList<QStandardItem*> rows = m_model->findItems(info.GetUUID(), Qt::MatchExactly, 0);
        if (!rows.isEmpty()) rows.first()->setData(QVariant::fromValue(info), SendGroupFileModel::MemberRole);
    }
    // The member's row is updated before the status is looked at, so the push that ends the send
    // still leaves its result in the list.
    if (push->GetStatus() == kStatusDone) {
        showOVToastInWidget(m_parentWidget, kr::Text(1208), QPixmap(QStringLiteral(":/icon_warning.png")), 3);
        // Everything arrived: closing now is no cancel.
        m_finished = true;
        Close();
    } else if (push->GetStatus() == kStatusFailures) {
        m_widget->SetSendingLook(false);
    }
}

// Cancels a running upload first, then asks for the send itself to be stopped by its id.
void SendGroupFileWidgetController::Stop() {
    if (m_finished) return;
    if (m_uploadManager) m_uploadManager->Cancle();
    if (!m_stopManager) {
        m_stopManager = new SendFileStopManager;
        m_stopManager->SetCallback(this);
    }
    m_stopManager->SetSendFileToMemberId(m_sendId);
    m_stopManager->OnSendFileToMemberIdChanged();
    m_stopManager->LoadData();
}
