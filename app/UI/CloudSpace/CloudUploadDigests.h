#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>

#include "api_cloudspace.h"

// Computes the MD5 of each chosen file on a worker thread (a 500 MiB file takes seconds), once per
// file, and hands the upload records back on the GUI thread as ready(). Deleting it stops the
// worker at the next piece and waits for it.
class CloudUploadDigests : public QObject {
    Q_OBJECT
public:
    struct Choice {
        QString path;
        QString name;
        qint64 size = 0;
    };

    explicit CloudUploadDigests(const QList<Choice>& choices, QObject* parent = nullptr);
    ~CloudUploadDigests() override;
    void Start();

signals:
    // Records in the order of the choices: Name, Size, Md5, MarkId (the same digest) and Path.
    void ready(QList<CloudUploadModel> files);
    // A file could not be read.
    void failed(QString path);

private:
    QList<Choice> m_choices;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
};
