#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <functional>
#include <memory>

#include "BoxSimulator.h"

class CloudLink;

// The box's QR-code share: kind 1 or 2, states 0 to 5 pushed, the network mode, and a share on the
// cloud that takes the chosen files: those named by a box path or sent over the file service
// ("POST /qrshare/check", "PUT /qrshare/upload?id=<md5>&name=&exist=").
class BoxShare : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUploadBytes = 512LL * 1024 * 1024;  // ours
    static constexpr int kMaxFiles = 1000;
    static constexpr int kMaxCheckBytes = 64 * 1024;

    explicit BoxShare(BoxSimulator* box);
    ~BoxShare() override;
    static BoxShare* Of(BoxSimulator* box);

    // The kind of the shares the box starts (1 or 2); the screenshot the box offers (a box path).
    void SetKind(int kind) { m_kind = kind; }
    void SetScreenshot(const QString& boxPath) { m_screenshot = boxPath; }
    // Pushes a status as the box would (tests): state, with the current kind and share type.
    void PushState(int state);
    // Ends the share as a stop request would.
    void EndShare() { Stop(); }
    // Faults: the next start finds no network (state 3).
    void FailNextStart() { m_failStart = true; }

    QString ShareId() const { return m_shareId; }
    QString ShareLink() const { return m_shareLink; }
    int NetworkMode() const { return m_networkMode; }
    int State() const { return m_state; }
    // The uploads the file service took, whole (names).
    QStringList Received() const { return m_received; }
    // The screenshot's address on the file service, as the status names it.
    QString ScreenshotUrl() const;

private:
    BoxSimulator::Reply Start(const QJsonObject& request);
    BoxSimulator::Reply Stop();
    BoxFileService::Answer Check(const BoxFileService::Body& body);
    BoxFileService::Answer Upload(const QUrlQuery& query, const BoxFileService::Body& body);
    bool AddToShare(const QJsonObject& body);
    bool ShareStorageFile(const QString& file);
    QString UploadToCloud(const QString& name, const QString& path, qint64 size, const QByteArray& md5);
    bool Awaiting(const QString& share) const;
    void FileArrived();
    void Finish();
    QJsonObject Status() const;

    BoxSimulator* m_box = nullptr;
    std::shared_ptr<CloudLink> m_link;
    QTemporaryDir m_folder;
    int m_kind = 1;
    int m_state = 0;
    int m_shareType = 0;
    int m_networkMode = 1;
    QString m_screenshot;
    bool m_screenshotChosen = false;
    bool m_failStart = false;
    bool m_failed = false;
    QString m_shareId;
    QString m_shareLink;
    int m_expected = 0;
    int m_arrived = 0;
    int m_sharedStorage = 0;  // files of the storage disk put on the share by the last choice
    QJsonArray m_files;
    QStringList m_received;
};

void InstallShareBehaviour(BoxSimulator* box);
