#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include "BoxSimulator.h"

// The simulated box takes files of the teacher's computer for casting: a multipart POST to
// /upload on the file service (form fields SingleFile and Position, one part per file). Each
// file goes to a temporary file as it arrives, bounded in size and time, and is stored under its
// plain name (never a path from the request) in <sandbox>/cast-files.
// The answer is {"code", "message", "data": {Position, SingleFile, FileList (stored names)}}.
class BoxScreenFiles : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUploadBytes = 512LL * 1024 * 1024;  // the whole request body
    static constexpr int kMaxFiles = 16;                            // ours: files of one request
    static constexpr int kMaxUploadMs = 600000;                     // ours: an upload's whole time
    static constexpr int kMaxRecords = 100;                         // ours: uploads remembered for tests
    // Results in the answer's "code".
    static constexpr int kResultBadRequest = 1;
    static constexpr int kResultTooLarge = 22;

    struct Upload {
        int position = 0;
        int singleFile = 0;
        QStringList names;  // stored names in cast-files, in request order
    };

    explicit BoxScreenFiles(BoxSimulator* box);
    static BoxScreenFiles* Of(BoxSimulator* box);

    QString Folder() const;
    // The latest uploads (at most kMaxRecords), oldest first.
    QList<Upload> Uploads() const { return m_uploads; }
    // The box's screenshot answered as pictures of the file service: the pictures (one or two
    // screens) are written to <sandbox>/screenshots and the snapshot state becomes {FilePath,
    // FilePathSec} with their paths. Needs the box's sandbox (the file service serves only there);
    // returns the paths, none without a sandbox.
    static QStringList SetSnapshotFiles(BoxSimulator* box, const QByteArray& first, const QByteArray& second = {});
    // Tests: a smaller limit than the box's own.
    void SetMaxUploadBytes(qint64 bytes) { m_maxUpload = bytes; }

signals:
    // A request was stored (uploaded) or refused with this HTTP status.
    void uploaded(const BoxScreenFiles::Upload& upload);
    void refused(int status);

private:
    BoxFileService::Take TakeUpload(const BoxFileService::Head& head);
    BoxFileService::Answer Refuse(int status, int code, const QString& message);
    // Stores the form's files; returns the HTTP status (200 when stored).
    int Store(const BoxFileService::Body& body, Upload* upload, QString* message);

    QTemporaryDir m_ownFolder;
    QString m_root;
    QList<Upload> m_uploads;
    qint64 m_maxUpload = kMaxUploadBytes;
};

void InstallScreenFilesBehaviour(BoxSimulator* box);
