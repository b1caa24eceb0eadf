/*
 * Hashes the chosen files on one worker thread and builds an upload record for each. Results
 * return through queued calls, so the signals are emitted in this object's own thread. The
 * destructor joins the worker, which uses this object's stop flag.
 */
#include "CloudUploadDigests.h"

#include "CommonTool.h"

CloudUploadDigests::CloudUploadDigests(const QList<Choice>& choices, QObject* parent)
    : QObject(parent), m_choices(choices) {}

CloudUploadDigests::~CloudUploadDigests() {
    // Set before wait(), which would otherwise last until all remaining files were hashed.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void CloudUploadDigests::Start() {
    // The thread pointer is never reset, so one object does one run.
    if (m_thread)
        return;
    const QList<Choice> choices = m_choices;
    m_thread = QThread::create([this, choices] {
        QList<CloudUploadModel> files;
        for (const Choice& choice : choices) {
            const QString md5 = CommonTool::GetFileMD5(choice.path, &m_stop);
            // Tested before the empty digest, so that a stopped run is not reported as an
            // unreadable file.
            if (m_stop)
                return;
            if (md5.isEmpty()) {
                // The first unreadable file ends the run: if the second of three fails, failed()
                // comes once and ready() does not come.
                QMetaObject::invokeMethod(this, [this, choice] { emit failed(choice.path); }, Qt::QueuedConnection);
                return;
            }
            CloudUploadModel file;
            file.SetName(choice.name);
            file.OnNameChanged();
            file.SetSize(choice.size);
            file.OnSizeChanged();
            file.SetMd5(md5);
            file.OnMd5Changed();
            file.SetMarkId(md5);
            file.OnMarkIdChanged();
            file.SetPath(choice.path);
            file.OnPathChanged();
            files << file;
        }
        QMetaObject::invokeMethod(this, [this, files] { emit ready(files); }, Qt::QueuedConnection);
    });
    m_thread->start();
}
