/*
 * Writes one warning per distinct name of a shortened list; a mutex guards the set of names, which
 * lasts as long as the process.
 */
#include "ListBound.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

namespace list_bound {

void LogLeftOut(const char* what, int kept, int total) {
    static QMutex mutex;
    static QSet<QByteArray> logged;
    QMutexLocker lock(&mutex);
    if (logged.contains(what)) return;
    logged.insert(what);
    qWarning().noquote() << QStringLiteral("%1: %2 of %3 shown, the rest left out").arg(QLatin1String(what)).arg(kept).arg(total);
}

}  // namespace list_bound
