/*
 * Holds work back until a window of the program is exposed, with one event filter on the
 * application object that queues the waiting work and then removes itself.
 */
#include "FirstWindowShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {
bool g_shown = false;
FirstWindowShown* g_watcher = nullptr;
}  // namespace

void FirstWindowShown::Run(QObject* context, std::function<void()> work) {
    // Without an application object there is nothing to filter, so the work is queued directly.
    if (g_shown || !QCoreApplication::instance()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    if (!g_watcher) {
        g_watcher = new FirstWindowShown(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g_watcher);
    }
    g_watcher->m_waiting.append({context, std::move(work)});
}

bool FirstWindowShown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose || !watched->isWindowType() || !static_cast<QWindow*>(watched)->isExposed())
        return false;
    g_shown = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // Queued: the window paints while its expose event is handled.
    for (Work& work : m_waiting) {
        if (work.context) QTimer::singleShot(0, work.context, std::move(work.run));
    }
    m_waiting.clear();
    g_watcher = nullptr;
    // Deleted later because its own eventFilter is still running; returning false lets the window
    // have the event.
    deleteLater();
    return false;
}
