#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "FileInfo.h"
#include "KRWidgetController.h"
#include "QRShareFileInfo.h"
#include "QRShareStatus.h"

class HttpApiResponse;
#include "PhotosWidgetController.h"
class QRShareCheckDuplicateApiManager;
class QRShareFileIds;
class QRShareNetworkModeManager;
class QRShareSetNetworkModeManager;
class QRShareStartManager;
class QRShareStopManager;
class QRShareUploadFilesApiManager;
class QRShareUploadProgressNotifyManager;
class QRShareWidget;

// The program's side of the box's QR-code share: starts, repeats and stops it, lets the teacher
// choose photos, uploads the chosen files of this computer that the share does not hold yet, sets
// the network mode and mirrors the share's state in its dialog.
class QRShareWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 862;
    static constexpr int kMinHeight = 445;

    QRShareWidgetController(QWidget* parentWidget, QObject* parent = nullptr);
    ~QRShareWidgetController() override;

    QWidget* Widget() override;
    void UpdateStatus();
    void StartShare(int shareType);
    void StopShare();
    void ShowDialog();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    // For tests and the owner: the dialog if made, the chooser while open, the files being sent.
    QRShareWidget* Dialog() const { return m_widget; }
    PhotosWidgetController* PhotoChooser() const { return m_photos; }
    QList<QRShareFileInfo> UploadFiles() const { return m_files; }
    QRShareStatus Status() const { return m_status; }

public slots:
    void GetNetworkMode(bool bShowPhoto = false);
    void SetNetworkMode(int mode);
    void ShowPhotos(QString path, int networkMode);

protected:
    virtual void ConnectWidgetSignals();

private:
    void Redo();
    void OnPhotosWidgetClosed();
    void OnSelectQRShare(int source, QList<FileInfo> files);
    void CheckDuplicateFiles(const QStringList& paths);
    void OnFileIdsReady(const QStringList& ids);
    void OnCheckDuplicateSucceed(HttpApiResponse* response);
    void Toast(const QString& text);
    QRShareStartManager* StartManager();

    QPointer<QWidget> m_parentWidget;
    QRShareStatus m_status;
    QList<QRShareFileInfo> m_files;
    QRShareWidget* m_widget = nullptr;
    QPointer<PhotosWidgetController> m_photos;
    QRShareFileIds* m_fileIds = nullptr;
    int m_choice = 0;
    QRShareStartManager* m_startManager = nullptr;
    QRShareStopManager* m_stopManager = nullptr;
    QRShareNetworkModeManager* m_networkModeManager = nullptr;
    QRShareSetNetworkModeManager* m_setNetworkModeManager = nullptr;
    QRShareUploadProgressNotifyManager* m_progressManager = nullptr;
    QRShareCheckDuplicateApiManager* m_checkManager = nullptr;
    QRShareUploadFilesApiManager* m_uploadManager = nullptr;
};
