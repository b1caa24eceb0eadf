#pragma once

#include <QStringList>

#include "HttpApiManager.h"
#include "common_export.h"

class QHttpMultiPart;

// Uploads files of this computer to the connected box's file service (port 9072, never the
// cloud) for casting onto one of its windows. Each file is one part of a multipart POST to
// /upload; Position and SingleFile travel as form fields.
class COMMON_EXPORT UploadScreenFileManager : public HttpApiManager {
    Q_OBJECT
public:
    static constexpr int kBoxFilePort = 9072;
    // Ours: a cast file is a document or a picture; the box refuses larger ones anyway.
    static constexpr qint64 kMaxUploadBytes = 512LL * 1024 * 1024;

    explicit UploadScreenFileManager(QObject* parent = nullptr);

    void SetFileList(const QStringList& files) { m_files = files; }
    QStringList GetFileList() const { return m_files; }
    void SetSingleFile(int single) { m_singleFile = single; }
    void SetPosition(int position) { m_position = position; }
    void Clear() override;

protected:
    QString Path() const override { return QStringLiteral("/upload"); }
    QString BaseAddress() const override;
    QNetworkReply* Send(const QUrl& url) override;

private:
    QStringList m_files;
    int m_singleFile = 0;
    int m_position = 0;
};
