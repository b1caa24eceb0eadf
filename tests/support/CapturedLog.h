#pragma once

// The log lines of a test process. Decoder and audio threads log too, so every access is locked.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class CapturedLog {
public:
    void append(const QString& line) {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    }
    void clear() {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }
    // A line that is exactly this.
    bool contains(const QString& line) {
        QMutexLocker lock(&m_mutex);
        return m_lines.contains(line);
    }
    // How many lines are exactly this.
    int count(const QString& line) {
        QMutexLocker lock(&m_mutex);
        return m_lines.count(line);
    }
    // A line that contains this.
    bool containsText(const QString& text) {
        QMutexLocker lock(&m_mutex);
        for (const QString& l : m_lines)
            if (l.contains(text))
                return true;
        return false;
    }

    // Captures every message of the process into log (and passes it on) until Uninstall.
    static void Install(CapturedLog* log) {
        Target() = log;
        Previous() = qInstallMessageHandler(&CapturedLog::Handle);
    }
    static void Uninstall() {
        qInstallMessageHandler(Previous());
        Target() = nullptr;
    }

private:
    static CapturedLog*& Target() {
        static CapturedLog* target = nullptr;
        return target;
    }
    static QtMessageHandler& Previous() {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (CapturedLog* log = Target())
            log->append(message);
        if (QtMessageHandler previous = Previous())
            previous(type, context, message);
    }

    QMutex m_mutex;
    QStringList m_lines;
};
