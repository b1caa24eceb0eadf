#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class HttpDownloadFileManager;
class UploadCloudFileManager;

// The cloud space window's HTTP transfers of this computer: the upload of local files to the box
// and the save of a cloud file to this computer. They belong to the window, not to a file page, so
// that choosing another category never stops a transfer; closing the window cancels them. The
// transfers report their own end (toasts), since the page that started one may be gone by then.
class CloudFileTransfers : public QObject {
    Q_OBJECT
public:
    explicit CloudFileTransfers(QObject* parent = nullptr);
    ~CloudFileTransfers() override;

    // Where the ends of the transfers are told: the window that started them (none: the window
    // the user works in).
    void SetNoticeWidget(QWidget* widget) { m_notices = widget; }

    UploadCloudFileManager* Upload();
    HttpDownloadFileManager* Download();
    // Stops both without a report; nothing half written stays behind.
    void CancelAll();

private:
    QPointer<UploadCloudFileManager> m_upload;
    QPointer<HttpDownloadFileManager> m_download;
    QPointer<QWidget> m_notices;
};
