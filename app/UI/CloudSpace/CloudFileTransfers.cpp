#include "CloudFileTransfers.h"

#include <QDebug>

#include "HttpDownloadFileManager.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "UploadCloudFileManager.h"

namespace {
constexpr int kTextSaved = 1645;
constexpr int kTextSaveFailed = 1646;
constexpr int kTextUploadFailed = 1648;
constexpr unsigned kToastSeconds = 3;
// Ours: a cloud file saved to this computer may be large; the box's own file limit is 500 MiB,
// the cloud keeps larger ones.
constexpr qint64 kMaxSaveBytes = 8LL * 1024 * 1024 * 1024;
// Ours: an hour for the largest file on a slow link; the idle limit catches a dead peer first.
constexpr int kSaveTimeoutMs = 3600 * 1000;

void Notice(QWidget* widget, int textId, ToastKind kind) {
    // Over the window while it shows; a hidden one would hide the notice with it.
    QWidget* over = widget && widget->isVisible() ? widget : nullptr;
    showOVToastInWidget(over, KRLocalization::ShareInstance()->krString(textId), ToastIcon(kind), kToastSeconds);
}
}  // namespace

CloudFileTransfers::CloudFileTransfers(QObject* parent) : QObject(parent) {}

CloudFileTransfers::~CloudFileTransfers() { CancelAll(); }

UploadCloudFileManager* CloudFileTransfers::Upload() {
    if (!m_upload) {
        m_upload = new UploadCloudFileManager(this);
        connect(m_upload, &UploadCloudFileManager::callApiSucceed, this, [](HttpApiResponse* response) {
            if (auto* answer = qobject_cast<UploadToBoxResponse*>(response))
                qDebug() << "upload success, file path: " << answer->GetData().GetFilePath();
        });
        connect(m_upload, &UploadCloudFileManager::callApiFailed, this,
                [this] { Notice(m_notices, kTextUploadFailed, ToastKind::Warning); });
    }
    return m_upload;
}

HttpDownloadFileManager* CloudFileTransfers::Download() {
    if (!m_download) {
        m_download = new HttpDownloadFileManager(this);
        m_download->SetMaxSize(kMaxSaveBytes);
        m_download->SetTotalTimeout(kSaveTimeoutMs);
        connect(m_download, &HttpDownloadFileManager::finishedOne, this,
                [this] { Notice(m_notices, kTextSaved, ToastKind::Success); });
        connect(m_download, &HttpDownloadFileManager::error, this,
                [this] { Notice(m_notices, kTextSaveFailed, ToastKind::Warning); });
    }
    return m_download;
}

void CloudFileTransfers::CancelAll() {
    if (m_upload)
        m_upload->Cancel();
    if (m_download)
        m_download->Cancel();
}
