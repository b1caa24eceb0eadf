#pragma once

#include <QStringList>
#include <QThread>

// Computes the ids (lower-case MD5) of local files one after another, in list order, on a thread
// of its own, and reports them all at once. Deleting it stops it within one piece of a file.
class QRShareFileIds : public QThread {
    Q_OBJECT
public:
    // A file is read in pieces of at most this many bytes.
    static constexpr qint64 kPieceBytes = 10240;

    explicit QRShareFileIds(const QStringList& paths, QObject* parent = nullptr);
    ~QRShareFileIds() override;

    // The MD5 of a file as 32 lower-case hexadecimal digits; empty when it cannot be read (or the
    // thread was asked to stop).
    static QString CalculateFileId(const QString& path, const QThread* thread = nullptr);

signals:
    // Emitted on the worker thread; one id per path, in order.
    void idsReady(QStringList ids);

protected:
    void run() override;

private:
    const QStringList m_paths;
};
