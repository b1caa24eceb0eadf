/*
 * Drives the cloud file page: it turns the page's callback calls into requests to the box and puts
 * the answers back into the page's model. Each kind of request has one manager, made on first use
 * and reused, and answers come back to OnCallApiDidSuccess or OnCallApiDidFailed, where the
 * manager's address tells which request was answered. m_list holds the records on show and is the
 * source for the model, the viewer and lookups by id. A successful change triggers a fresh listing
 * instead of an edit of m_list. An upload takes three steps: digests, registration with the box,
 * then the transfer itself.
 */
#include "CloudStorageWidgetController.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QStandardPaths>

#include "CloudFileTransfers.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageModel.h"
#include "CloudUploadDigests.h"
#include "HttpDownloadFileManager.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "LocalFileDialog.h"
#include "PhotoDetailsWidgetController.h"
#include "UploadCloudFileManager.h"

namespace {
constexpr int kTextDownloadSent = 1624;
constexpr int kTextUploadSent = 1628;
constexpr int kTextTooLarge = 1647;
constexpr int kTextCreated = 1620;
constexpr int kTextDeleted = 1617;
constexpr int kTextRenamed = 1618;
constexpr int kTextMoved = 1619;
constexpr int kTextRequestFailed = 1649;
constexpr int kTextSaveCaption = 91650;
constexpr int kTextSaveFilter = 91651;
constexpr unsigned kToastSeconds = 3;

using kr::Text;

// Built on each call and not kept as a global constant, because a QPixmap may be created only once
// the QGuiApplication exists.
QPixmap WarningIcon() { return QPixmap(QStringLiteral(":/icon_warning.png")); }

// What a refusal says, or a word of ours when it says nothing.
QString MessageOf(const ApiResponse* response) {
    return response->GetMessage().isEmpty() ? Text(kTextRequestFailed) : response->GetMessage();
}
}  // namespace

CloudStorageWidgetController::CloudStorageWidgetController(CloudMenuItemType type)
    : KRWidgetController(nullptr), m_type(type) {}

// Managers are created without a parent, so each one has to be deleted here; a new manager member
// needs its own line. Members never used are still null, and deleting null does nothing.
CloudStorageWidgetController::~CloudStorageWidgetController() {
    delete m_viewer.data();
    delete m_digests.data();
    delete m_download;
    delete m_rename;
    delete m_move;
    delete m_delete;
    delete m_createDir;
    delete m_children;
    delete m_files;
    delete m_search;
    delete m_upScreen;
    delete m_upload;
    delete m_diskCast;
}

// Takes the pointer member by reference so that the new object lands in the member itself, which
// the answer handlers later compare with. Since the object is reused, values from the previous
// request stay in it until a caller sets or resets them.
template <class T> T* CloudStorageWidgetController::Manager(T*& member) {
    if (!member) {
        member = new T();
        member->SetCallback(this);
    }
    return member;
}

// The callback is set before the page is given to the base class, so the page can already reach
// this controller when it is first shown. Later calls return the same page.
QWidget* CloudStorageWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new CloudStorageMainWidget(m_type, nullptr);
        m_widget->SetCallback(this);
        SetWidget(m_widget);
    }
    return m_widget;
}

void CloudStorageWidgetController::SetTitle(const QString& title) { Page()->SetTitle(title); }

// The modes are reset before the listing is requested, so a page left in search or edit mode
// starts again as plain rows.
void CloudStorageWidgetController::Show() {
    KRWidgetController::Show();
    Page()->SetEditMode(false);
    Page()->SetListMode(true);
    Page()->SetSearchMode(false);
    LoadFileList();
}

// The object is used but not deleted here. After a null, the next transfer falls back to an object
// of this controller's own.
void CloudStorageWidgetController::SetTransfers(CloudFileTransfers* transfers) { m_transfers = transfers; }

// A transfers object that was handed in wins. Otherwise one is made once and remembered in
// m_ownTransfers, so it is found again even if m_transfers is later set to null.
UploadCloudFileManager* CloudStorageWidgetController::UploadHttpManager() {
    if (!m_transfers) {
        if (!m_ownTransfers)
            m_ownTransfers = new CloudFileTransfers(this);
        m_transfers = m_ownTransfers;
    }
    return m_transfers->Upload();
}

HttpDownloadFileManager* CloudStorageWidgetController::DownloadHttpManager() {
    UploadHttpManager();  // makes sure there are transfers to ask
    return m_transfers->Download();
}

void CloudStorageWidgetController::ShowWarning(const QString& text) {
    showOVToastInWidget(nullptr, text, WarningIcon(), kToastSeconds);
}

void CloudStorageWidgetController::ShowWarningOnPage(const QString& text) {
    showOVToastInWidget(m_widget, text, WarningIcon(), kToastSeconds);
}

// Both managers are null until their first listing, hence the checks. A running search by m_search
// does not count as listing.
bool CloudStorageWidgetController::IsListing() const {
    return (m_children && m_children->IsLoading()) || (m_files && m_files->IsLoading());
}

PhotoDetailsWidgetController* CloudStorageWidgetController::Viewer() const { return m_viewer.data(); }

// Looks only in the records now on show. An id that a newer listing or a search has dropped yields
// an empty record, the same as an unknown id.
CloudFileItem CloudStorageWidgetController::FindFileById(const QString& id) const {
    for (const CloudFileItem& item : m_list)
        if (item.GetID() == id)
            return item;
    return CloudFileItem();
}

QString CloudStorageWidgetController::SaveFolder() {
    // The downloads folder while it exists; a dialog given a missing folder opens in the
    // program's working folder instead, so the home folder is the better start.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return QDir::homePath();
}

// The proposed path is split in two: for "/home/u/Downloads/a.txt" the dialog opens in
// "/home/u/Downloads" with "a.txt" filled in. AnyFile lets the user type a name that does not
// exist yet.
QFileDialog* CloudStorageWidgetController::SaveDialog(QWidget* parent, const QString& proposed) {
    QFileDialog* dialog = LocalFileDialog::Make(parent, Text(kTextSaveCaption), QFileInfo(proposed).path());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(Text(kTextSaveFilter) + QStringLiteral(" (*.*)"));
    dialog->selectFile(QFileInfo(proposed).fileName());
    return dialog;
}

// Turns "docs\old/a.txt" into "a.txt". A name that ends in a separator, or is only dots as below,
// comes out empty, so callers must cope with an empty result.
QString CloudStorageWidgetController::SafeFileName(const QString& name) {
    // Only the last part of a name that holds separators; "." and ".." are no names.
    QString plain = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    // Null characters go before the dot test, so that two dots with a null between them are also
    // recognised as "..".
    plain.remove(QChar(0));
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain.clear();
    return plain;
}

// ---- listing ----

void CloudStorageWidgetController::LoadFileList() {
    const QList<CloudFileItem> path = Page()->GetFolderPath();
    // The range test relies on the order of the CloudMenu values. A value added between these two
    // ends would fall into the default branch below and be listed as documents.
    if (m_type >= CloudMenu::kPictures && m_type <= CloudMenu::kDocuments) {
        PageQueryFileManager* request = Manager(m_files);
        // The reset must come before the setters, as the manager still holds the fields of the
        // previous load.
        request->ResetRequest();
        switch (m_type) {
        case CloudMenu::kPictures: request->SetOnlyImage(true); request->OnOnlyImageChanged(); break;
        case CloudMenu::kVideos: request->SetOnlyVideo(true); request->OnOnlyVideoChanged(); break;
        case CloudMenu::kAudio: request->SetOnlyAudio(true); request->OnOnlyAudioChanged(); break;
        default: request->SetOnlyDoc(true); request->OnOnlyDocChanged(); break;
        }
        request->SetSize(kPageSize);
        request->OnSizeChanged();
        request->SetCurrent(1);
        request->OnCurrentChanged();
        request->LoadData();
        return;
    }
    Page()->UpdateFolderBar();
    PageQueryChildrenManager* request = Manager(m_children);
    request->SetSize(kPageSize);
    request->OnSizeChanged();
    request->SetCurrent(1);
    request->OnCurrentChanged();
    // With the path A, B the children of B are listed; with no path the parent id is empty, which
    // asks for the top level.
    request->SetParentId(path.isEmpty() ? QString() : path.last().GetID());
    request->OnParentIdChanged();
    request->LoadData();
}

// For all files the box searches and its answer replaces the list later, in OnCallApiDidSuccess.
// The other categories are filtered here at once, by a case-sensitive match on the name; an empty
// key keeps every record. The kept records replace m_list, and the full category returns with the
// next LoadFileList.
void CloudStorageWidgetController::SearchFile(const QString& key) {
    if (m_type == CloudMenu::kAllFiles) {
        PageSearchAllManager* request = Manager(m_search);
        request->ResetRequest();
        request->SetKey(key);
        request->OnKeyChanged();
        request->SetSize(kPageSize);
        request->OnSizeChanged();
        request->SetCurrent(1);
        request->OnCurrentChanged();
        request->LoadData();
        return;
    }
    QList<CloudFileItem> kept;
    for (const CloudFileItem& item : m_list)
        if (item.GetName().indexOf(key) != -1)
            kept << item;
    m_list = kept;
    RebuildModel();
}

// Rows are appended in the order of m_list, so row n shows m_list.at(n). The ticks live in the
// model's items, so clearing it drops them as well.
void CloudStorageWidgetController::RebuildModel() {
    CloudStorageModel* model = Page()->GetModel();
    model->clear();
    for (const CloudFileItem& item : m_list)
        model->AppendRecord(item);
    Page()->UpdateEmptyView(m_list.isEmpty());
}

void CloudStorageWidgetController::TakeListing(const QList<CloudFileItem>& list) {
    m_list = list;
    RebuildModel();
}

// ---- changes ----

void CloudStorageWidgetController::CreateFolder(const QString& parentId, const QString& name) {
    // Nothing changes on the page yet. The answer goes to OnChangeAnswered, which reloads the
    // listing on success; renaming, deleting and moving work the same way.
    CloudCreateDirManager* request = Manager(m_createDir);
    request->SetParentId(parentId);
    request->OnParentIdChanged();
    request->SetName(name);
    request->OnNameChanged();
    request->LoadData();
}

void CloudStorageWidgetController::RenameFile(const QString& id, const QString& name) {
    CloudRenameManager* request = Manager(m_rename);
    request->SetID(id);
    request->OnIDChanged();
    request->SetName(name);
    request->OnNameChanged();
    request->LoadData();
}

void CloudStorageWidgetController::DeleteFiles(const QStringList& ids) {
    CloudDeleteManager* request = Manager(m_delete);
    // The records are named by the list alone, even when it holds one id, as when the viewer
    // deletes a file. The single id is therefore blanked.
    request->SetID(QString());
    request->OnIDChanged();
    request->SetIds(ids);
    request->SetRecursive(true);
    request->OnRecursiveChanged();
    request->LoadData();
}

void CloudStorageWidgetController::MoveFiles(const QStringList& ids, const QString& destDirId) {
    CloudMoveManager* request = Manager(m_move);
    // Filled like a delete request, with the target folder added.
    request->SetID(QString());
    request->OnIDChanged();
    request->SetIds(ids);
    request->SetDestDirId(destDirId);
    request->OnDestDirIdChanged();
    request->SetRecursive(true);
    request->OnRecursiveChanged();
    request->LoadData();
}

// ---- box transfers and casting ----

void CloudStorageWidgetController::DownloadFiles(QList<CloudFileItem> items) {
    // This hands the files to the box's own download queue; saving a file through a dialog is the
    // job of OpenFile.
    QList<CloudDownloadModel> files;
    for (const CloudFileItem& item : items) {
        CloudDownloadModel file;
        file.SetID(item.GetID());
        file.SetName(item.GetName());
        file.SetSize(item.GetSize());
        file.SetType(item.GetFileType());
        file.OnTypeChanged();
        file.SetPriority(kDownloadPriority);
        file.OnPriorityChanged();
        files << file;
    }
    CloudDownloadOptManager* request = Manager(m_download);
    request->SetFiles(files);
    request->SetAction(kActionAdd);
    request->OnActionChanged();
    request->LoadData();
    // Shown as soon as the request is sent, before any answer. That is why a successful answer
    // stays silent and only a refusal brings another toast.
    ShowWarning(Text(kTextDownloadSent));
}

void CloudStorageWidgetController::CastFilesToScreen(QList<CloudFileItem> items) {
    // The two lists are read by position, so names and addresses must be added in the same pass
    // and never be skipped singly.
    QStringList names;
    QStringList urls;
    for (const CloudFileItem& item : items) {
        names << item.GetName();
        urls << item.GetUrl();
    }
    UpScreenFileApiManager* request = Manager(m_upScreen);
    request->SetCount(items.size());
    request->OnCountChanged();
    request->SetUploadPathList(urls);
    request->SetNameList(names);
    request->SetLocation(kCastLocation);
    request->OnLocationChanged();
    request->LoadData();
}

void CloudStorageWidgetController::CastFileToScreen(const CloudFileItem& item) {
    // Uses a different manager from CastFilesToScreen, so the two requests do not overwrite each
    // other's fields.
    DiskFileCastManager* request = Manager(m_diskCast);
    request->SetPosition(0);
    request->OnPositionChanged();
    request->SetLocation(kCastLocation);
    request->OnLocationChanged();
    request->SetPath(item.GetUrl());
    request->OnPathChanged();
    request->SetName(item.GetName());
    request->OnNameChanged();
    request->LoadData();
}

// ---- uploads ----

void CloudStorageWidgetController::UploadFiles(QStringList paths, const QString& directoryId) {
    QList<CloudUploadDigests::Choice> choices;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // All sizes are checked before any work starts, so one file that is too large turns down
        // the whole choice. A file of exactly kMaxUploadBytes still passes.
        if (info.size() > kMaxUploadBytes) {
            ShowWarningOnPage(Text(kTextTooLarge));
            return;
        }
        choices << CloudUploadDigests::Choice{path, info.fileName(), info.size()};
    }
    if (choices.isEmpty())
        return;
    // The digests take seconds for large files: the registration goes out once all are ready.
    delete m_digests.data();
    auto* digests = new CloudUploadDigests(choices, this);
    m_digests = digests;
    // The folder id is captured by value because the user may have moved to another folder by the
    // time the digests are ready.
    connect(digests, &CloudUploadDigests::ready, this, [this, digests, directoryId](QList<CloudUploadModel> files) {
        // Deleting directly would destroy the object while it is still emitting this signal, so it
        // is left to the event loop.
        digests->deleteLater();
        SendUploadRegistration(files, directoryId);
    });
    // Nothing is registered on this path, so the readable files of the same choice are not sent
    // either.
    connect(digests, &CloudUploadDigests::failed, this, [this, digests](QString path) {
        qWarning() << "[CloudStorageWidgetController] cannot read" << path;
        digests->deleteLater();
        ShowWarningOnPage(Text(kTextRequestFailed));
    });
    digests->Start();
}

void CloudStorageWidgetController::SendUploadRegistration(const QList<CloudUploadModel>& files,
                                                          const QString& directoryId) {
    CloudUploadOptManager* request = Manager(m_upload);
    request->SetAction(kActionAdd);
    request->OnActionChanged();
    // The request also serves as memory: OnUploadRegistered reads these records back from m_upload
    // to find the local path for each id.
    request->SetFiles(files);
    request->SetDirectoryId(directoryId);
    request->OnDirectoryIdChanged();
    request->LoadData();
    ShowWarningOnPage(Text(kTextUploadSent));
}

void CloudStorageWidgetController::OnUploadRegistered(CloudUploadOptResponse* response) {
    // The box may list other uploads, and in its own order: each answer record goes with the
    // request record of the same MarkId and name, and a record without a partner gets nothing.
    QList<CloudUploadModel> asked = m_upload->GetFiles();
    QStringList paths;
    QStringList ids;
    // If a and b were asked for and the answer lists b with id 7, then a with id 5, paths becomes
    // b, a and ids becomes 7, 5. The lists stay aligned by position.
    for (const CloudUploadModel& answer : response->GetUploadingList()) {
        for (int i = 0; i < asked.size(); ++i) {
            if (asked.at(i).GetMarkId() == answer.GetMarkId() && asked.at(i).GetName() == answer.GetName() &&
                !answer.GetID().isEmpty()) {
                paths << asked.at(i).GetPath();
                ids << answer.GetID();
                // A matched record leaves the working copy, so two files with equal MarkId and
                // name are paired with separate answers. The loop must stop here, since the
                // removal shifts the positions.
                asked.removeAt(i);
                break;
            }
        }
    }
    if (ids.isEmpty())
        return;
    UploadCloudFileManager* upload = UploadHttpManager();
    upload->SetFileModuleId(kFileModuleCloud);
    upload->OnFileModuleIdChanged();
    upload->SetFileList(paths);
    upload->SetIDList(ids);
    upload->LoadData();
}

// ---- opening ----

void CloudStorageWidgetController::OpenFile(const CloudFileItem& item) {
    // Pictures, videos and audio open in the viewer; anything else, such as a document, is offered
    // for saving to disk.
    const bool media = item.GetIsPicture() || item.GetIsVideo() || item.GetIsAudio();
    if (media) {
        QList<CloudFileItem> collected;
        int index = 0;
        for (const CloudFileItem& listed : m_list) {
            if (!(listed.GetIsPicture() || listed.GetIsVideo() || listed.GetIsAudio()))
                continue;
            // The position is taken before the append, when the size equals the index the record
            // will get. For a folder, a picture, a document and a video, opening the video gives
            // index 1 out of two collected records.
            if (listed.GetID() == item.GetID())
                index = collected.size();
            collected << listed;
        }
        // A viewer that is still open is reused, so the signals are connected only when it is
        // created; otherwise each opening would add another connection and repeat the action.
        if (!m_viewer) {
            m_viewer = new PhotoDetailsWidgetController(true);
            // Over the cloud window, which is modal: a window of its own would take no input.
            m_viewer->SetOwner(m_widget ? m_widget->window() : nullptr);
            // The viewer knows only ids, so the record is looked up when the signal arrives, in
            // the list on show at that moment.
            connect(m_viewer, &PhotoDetailsWidgetController::downloadCloudFile, this,
                    [this](QString id) { DownloadFiles({FindFileById(id)}); });
            connect(m_viewer, &PhotoDetailsWidgetController::deleteCloudFile, this,
                    [this](QString id) { DeleteFiles({id}); });
            connect(m_viewer, &PhotoDetailsWidgetController::castCloudFile, this,
                    [this](QString id) { CastFileToScreen(FindFileById(id)); });
            connect(m_viewer, &PhotoDetailsWidgetController::sendGroupFile, Page(),
                    &CloudStorageMainWidget::sendGroupFile);
            connect(m_viewer, &PhotoDetailsWidgetController::widgetClosed, this, [this] {
                if (m_viewer)
                    m_viewer->deleteLater();
                // deleteLater leaves the object alive for a while, and the QPointer would still
                // point to it. Clearing it now makes the next opening build a new viewer and not
                // reuse the dying one.
                m_viewer = nullptr;
            }, Qt::QueuedConnection);
        }
        m_viewer->SetCloudData(collected, index);
        m_viewer->Show();
        return;
    }
    // The cleaned name keeps the proposal inside the save folder: a record called "../x.txt" is
    // proposed as "x.txt".
    const QString proposed = SaveFolder() + QLatin1Char('/') + SafeFileName(item.GetName());
    QString target;
    if (m_saveChooser) {
        target = m_saveChooser(m_widget, proposed);
    } else {
        // The dialog runs its own loop: the window, and this controller with it, may close meanwhile.
        QPointer<CloudStorageWidgetController> self(this);
        // The dialog is a child of the page and dies with it if the page is destroyed during exec,
        // hence the guarded pointer and the check before it is read.
        QPointer<QFileDialog> dialog = SaveDialog(m_widget, proposed);
        const bool chosen = dialog->exec() == QDialog::Accepted;
        if (dialog) {
            if (chosen && !dialog->selectedFiles().isEmpty())
                target = dialog->selectedFiles().first();
            delete dialog.data();
        }
        // From here on members are used, so this check has to come before them; the lines above
        // touch only local variables.
        if (!self)
            return;
    }
    // A cancelled dialog and a chooser that returns nothing both end here.
    if (target.isEmpty())
        return;
    HttpDownloadPair pair;
    // The chosen local path doubles as the id of the download.
    pair.SetDownloadId(target);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(item.GetUrl());
    pair.OnDownloadUrlChanged();
    HttpDownloadFileManager* download = DownloadHttpManager();
    download->AddDownloadPair(pair);
    download->LoadData();
}

// ---- answers ----

void CloudStorageWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // A manager that was never created is null and cannot match the sender. Search answers share
    // this branch because they arrive as the same response type as listings.
    if (manager == m_children || manager == m_files || manager == m_search) {
        auto* page = qobject_cast<PageQueryChildrenResponse*>(response);
        if (!page)
            return;
        // A refusal keeps what is shown: an empty error listing is no listing.
        if (page->GetResult() != 0) {
            ShowWarning(MessageOf(page));
            return;
        }
        // Category listings arrive in a different field of the answer from folder listings and
        // search results.
        TakeListing(manager == m_files ? page->GetData().GetList() : page->GetData().GetBoxSupportList());
        return;
    }
    if (manager == m_createDir || manager == m_delete || manager == m_rename || manager == m_move) {
        OnChangeAnswered(manager, response);
        return;
    }
    if (manager == m_upload) {
        auto* answer = qobject_cast<CloudUploadOptResponse*>(response);
        if (!answer)
            return;
        if (answer->GetResult() != 0) {
            ShowWarningOnPage(MessageOf(answer));
            return;
        }
        OnUploadRegistered(answer);
        return;
    }
    if ((manager == m_download || manager == m_upScreen || manager == m_diskCast) && response->GetResult() != 0)
        ShowWarning(MessageOf(response));
}

// On refusal the listing is left alone and only the message is shown. On success the reload is
// requested first, and its records arrive later in their own answer.
void CloudStorageWidgetController::OnChangeAnswered(ApiManager* manager, ApiResponse* response) {
    auto* answer = qobject_cast<CloudSpaceResponse*>(response);
    if (!answer)
        return;
    QString text;
    if (answer->GetResult() != 0) {
        text = MessageOf(answer);
    } else {
        LoadFileList();
        // The last case needs no test because the caller passes on only these four managers.
        const int id = manager == m_createDir ? kTextCreated
                       : manager == m_delete  ? kTextDeleted
                       : manager == m_rename  ? kTextRenamed
                                              : kTextMoved;
        text = Text(id);
    }
    ShowWarning(text);
}

// Reached when no usable answer came, while a refusal by the box arrives as a success with a
// non-zero result. The response may be null, which is reported like any other failure.
void CloudStorageWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A time-out or a lost connection is worth a word; a cancel is ours.
    if (response && response->isCanceled())
        return;
    qWarning() << "[CloudStorageWidgetController] request failed" << (response ? response->GetMessage() : QString());
    Q_UNUSED(manager);
    ShowWarning(Text(kTextRequestFailed));
}
