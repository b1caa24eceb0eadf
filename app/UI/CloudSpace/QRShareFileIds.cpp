/*
 * Hashes files piece by piece on a worker thread, testing the interruption flag before each file,
 * each piece and the final signal, so a stopped run reports nothing.
 */
#include "QRShareFileIds.h"

#include <QCryptographicHash>
#include <QFile>

QRShareFileIds::QRShareFileIds(const QStringList& paths, QObject* parent) : QThread(parent), m_paths(paths) {}

QRShareFileIds::~QRShareFileIds() {
    // Must precede the wait, or this thread would block until the whole list was hashed.
    requestInterruption();
    wait();
}

QString QRShareFileIds::CalculateFileId(const QString& path, const QThread* thread) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash md5(QCryptographicHash::Md5);
    const qint64 size = file.size();
    qint64 done = 0;
    while (done < size) {
        if (thread && thread->isInterruptionRequested()) return QString();
        // A file of 25000 bytes is read as 10240, 10240 and 4520.
        const QByteArray piece = file.read(qMin(kPieceBytes, size - done));
        if (piece.isEmpty()) break;
        md5.addData(piece);
        done += piece.size();
    }
    return QString::fromLatin1(md5.result().toHex());
}

void QRShareFileIds::run() {
    QStringList ids;
    for (const QString& path : m_paths) {
        if (isInterruptionRequested()) return;
        // An unreadable file adds an empty id, which keeps ids and paths aligned by index.
        ids << CalculateFileId(path, this);
    }
    if (!isInterruptionRequested()) emit idsReady(ids);
}
