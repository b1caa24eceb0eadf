/*
 * Joins three roles in one object: it owns the page's data, receives the answers of the request
 * managers, and serves the page's calls. Show() or LoadTransmitLists() starts the flow; answers
 * and pushes then update the lists, and the signals tell other parts about the running count and
 * finished uploads. The lists are kept even when no page exists, so the count can be followed
 * without building the widget.
 */
#pragma once

#include <QList>
#include <QMap>

#include "ApiManagerCallback.h"
#include "CloudMenuItemType.h"
#include "CloudTransmitWidgetCallBack.h"
#include "KRWidgetController.h"
#include "api_cloudspace.h"

class CloudTransmitMainWidget;

// The box's downloads and uploads for the cloud space: loads both lists, follows the box's
// per-record pushes, keeps the selection and sends the transfer operations; fills the transfer
// page's model, which calls back through CloudTransmitWidgetCallBack.
class CloudTransmitWidgetController : public KRWidgetController,
                                      public ApiManagerCallback,
                                      public CloudTransmitWidgetCallBack {
    Q_OBJECT
public:
    // Option request actions as this controller sends them.
    static constexpr int kActionDelete = 0;
    static constexpr int kActionResume = 1;
    static constexpr int kActionPause = 2;
    static constexpr int kActionResumeAll = 3;
    static constexpr int kActionPauseAll = 4;
    static constexpr int kActionClearFinished = 5;
    // A record's status, not a group's. Besides these two values, every status is treated as
    // running and not paused.
    static constexpr int kStatusPaused = 3;
    static constexpr int kStatusFinished = 5;

    explicit CloudTransmitWidgetController(CloudMenuItemType type);
    ~CloudTransmitWidgetController() override;

    QWidget* Widget() override;
    CloudTransmitMainWidget* Page();
    void LoadTransmitLists();
    void SetTitle(const QString& title) { m_title = title; }
    QString Title() const { return m_title; }
    // Shows the page and then reloads both lists and reopens both subscriptions.
    void Show();

    // The number of running downloads plus running uploads.
    int TransmitCount() const { return m_downloading.size() + m_uploading.size(); }
    // These getters return the lists by value, so a caller's copy does not change with later
    // pushes.
    QList<CloudDownloadModel> RunningDownloads() const { return m_downloading; }
    QList<CloudDownloadModel> FinishedDownloads() const { return m_downloaded; }
    QList<CloudUploadModel> RunningUploads() const { return m_uploading; }
    QList<CloudUploadModel> FinishedUploads() const { return m_uploaded; }
    // For both arguments 0 selects the first choice, downloads or running; callers here use 1 for
    // uploads or finished.
    const CloudTransmitDataModel& Header(int downOrUpload, int status) const;
    // Covers both tabs, though switching the tab clears both selections.
    QStringList SelectedIds() const;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    void SwitchTransmitType() override;
    void FoldGroup(const CloudTransmitDataModel& group) override;
    void OperateGroup(const CloudTransmitDataModel& group) override;
    void PauseOrResumeDownload(const CloudDownloadModel& download) override;
    void SelectDownload(const CloudDownloadModel& download) override;
    void SelectUpload(const CloudUploadModel& upload) override;
    void SelectAll() override;
    void ClearSelection() override;
    void DeleteSelected() override;
    void DeleteDownload(const CloudDownloadModel& download) override;
    void DeleteUpload(const CloudUploadModel& upload) override;

signals:
    void transmitListChanged(int count);
    // A running upload reached the cloud: the file is there to be listed now.
    void uploadFinished();

private:
    template <class T> T* Manager(T*& member);
    bool IsDownloadTab();
    CloudTransmitDataModel& HeaderOf(int downOrUpload, int status);
    // withFiles is false for actions on a whole group, which name no single records.
    void SendDownloadOpt(const QList<CloudDownloadModel>& files, int action, bool withFiles = true);
    void SendUploadOpt(const QList<CloudUploadModel>& files, int action, bool withFiles = true);
    void UpdateDownloadItem(const CloudDownloadModel& download);
    void UpdateUploadItem(const CloudUploadModel& upload);
    void UpdateHasTransmitting();
    void UpdateSelectionState();
    void UpdateTransmitModel();
    void MarkSelected(const QString& id, bool selected);
    void Warn(const QString& text);

    QString m_title;
    // Null until Widget() or Page() is first called; code that runs on answers and pushes has to
    // check it.
    CloudTransmitMainWidget* m_widget = nullptr;
    CloudMenuItemType m_type;

    // Each manager is created by Manager() on first use and deleted by the destructor. Their
    // addresses identify the answers, so two members must not share one manager.
    CloudDownloadsGetManager* m_downloadsGet = nullptr;
    CloudUploadsGetManager* m_uploadsGet = nullptr;
    CloudDownloadOptManager* m_downloadOpt = nullptr;
    CloudUploadOptManager* m_uploadOpt = nullptr;
    CloudDownloadNotifyManager* m_downloadNotify = nullptr;
    CloudUploadNotifyManager* m_uploadNotify = nullptr;

    // These are the authoritative headers; rows hold copies. Fold state, counts and the
    // transmitting flag belong here, since rows are thrown away at each rebuild.
    CloudTransmitDataModel m_downloadingHeader;
    CloudTransmitDataModel m_downloadedHeader;
    CloudTransmitDataModel m_uploadingHeader;
    CloudTransmitDataModel m_uploadedHeader;

    // The running lists hold whatever is not finished, paused records included, so TransmitCount()
    // counts those as well.
    QList<CloudDownloadModel> m_downloading;
    QList<CloudDownloadModel> m_downloaded;
    QList<CloudUploadModel> m_uploading;
    QList<CloudUploadModel> m_uploaded;

    // Keyed by record id, which gives quick lookups during a rebuild and a fixed order when the
    // records are sent.
    QMap<QString, CloudDownloadModel> m_selectedDownloads;
    QMap<QString, CloudUploadModel> m_selectedUploads;
};
