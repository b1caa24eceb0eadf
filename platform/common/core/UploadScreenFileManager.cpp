/*
 * Sends the chosen files to the box in one multipart POST. BaseAddress builds the address from the
 * current box, and Send puts the two form fields first, adds one part per file and posts the whole
 * through the shared network manager.
 */
#include "UploadScreenFileManager.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "AppManager.h"
#include "DataCenter.h"
#include "HttpNetworkManager.h"

namespace {
// Ours: an upload that has moved nothing for this long is given up.
constexpr int kUploadTimeoutMs = 120000;

QHttpPart FormField(const QString& name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    return part;
}
}  // namespace

UploadScreenFileManager::UploadScreenFileManager(QObject* parent) : HttpApiManager(parent) {}

void UploadScreenFileManager::Clear() {
    m_files.clear();
    m_singleFile = 0;
    m_position = 0;
}

// Without an app or a box address the result is an empty string, not an address that lacks its
// host.
QString UploadScreenFileManager::BaseAddress() const {
    AppManager* app = AppManager::DefaultManager();
    const QString ip = app ? app->GetDataCenter()->GetDevice().GetIpv4() : QString();
    if (ip.isEmpty()) return QString();
    return QStringLiteral("http://%1:%2").arg(ip, QString::number(kBoxFilePort));
}

QNetworkReply* UploadScreenFileManager::Send(const QUrl& url) {
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multi->append(FormField(QStringLiteral("SingleFile"), QByteArray::number(m_singleFile)));
    multi->append(FormField(QStringLiteral("Position"), QByteArray::number(m_position)));
    for (const QString& path : m_files) {
        // The part reads from the open file while sending, so the file must live as long as the
        // multipart. As its child it is also closed when the multipart is deleted.
        auto* file = new QFile(path, multi);
        // One file that cannot be opened or exceeds the limit gives up the whole upload; null
        // means that no request was sent.
        if (!file->open(QIODevice::ReadOnly) || file->size() > kMaxUploadBytes) {
            delete multi;
            return nullptr;
        }
        QHttpPart part;
        // A quote would end the quoted filename value early, so a"b.txt is sent as ab.txt.
        const QString name = QFileInfo(path).fileName().remove(QLatin1Char('"'));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setBodyDevice(file);
        multi->append(part);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kUploadTimeoutMs);
    QNetworkReply* reply = HttpNetworkManager::Network()->post(request, multi);
    // The body is read after this method returns; owned by the reply, the multipart stays until
    // the reply is deleted.
    multi->setParent(reply);
    return reply;
}
