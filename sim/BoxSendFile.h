#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include "BoxSimulator.h"

// Sending files to member groups: the groups are surface items of type 8 (state 1: cannot receive),
// a send answers its id, files of the program's computer arrive under that id on the file service
// ("PUT /sendfile/upload?id=&name="), and each group's progress and result are pushed
// (SendFileToMemberNotify: 1 begins, 2 a group's news, 3 all done, 4 done with failures).
class BoxSendFile : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxUploadBytes = 512LL * 1024 * 1024;  // ours
    static constexpr int kMaxFiles = 100;
    static constexpr int kMaxGroups = 200;
    static constexpr int kGroupType = 8;

    explicit BoxSendFile(BoxSimulator* box);
    static BoxSendFile* Of(BoxSimulator* box);

    // The member groups (name, state) as type-8 surface items, pushed with the surfaces.
    void SetGroups(const QList<QPair<QString, int>>& groups);
    QString GroupUuid(int index) const { return QStringLiteral("group-%1").arg(index + 1); }
    // A group's result code for the sends that follow (0 success; 110 no room, or any code).
    void SetGroupCode(const QString& uuid, int code) { m_codes.insert(uuid, code); }
    // Uploads are taken but not read (an upload in progress, for tests of stopping).
    void SetHoldUploads(bool hold) { m_hold = hold; }
    int HeldUploads() const;

    // The files kept for a send (names), and the folder they are kept in.
    QStringList Received(int sendId) const;
    QString Folder(int sendId) const;
    bool IsSending(int sendId) const { return m_sends.contains(sendId); }
    int LastSendId() const { return m_nextId - 1; }

private:
    struct Send {
        int id = 0;
        int fileFrom = 1;
        QStringList uuids;
        QStringList names;
        int arrived = 0;
    };
    BoxSimulator::Reply Start(const QJsonObject& request);
    BoxSimulator::Reply Stop(const QJsonObject& request);
    BoxFileService::Take TakeUpload(const BoxFileService::Head& head);
    BoxFileService::Answer Store(int sendId, const QString& name, const BoxFileService::Body& body);
    void Progress(int sendId);
    void Finish(int sendId);
    void PushMember(const Send& send, const QString& uuid, int status, int code, int progress);

    BoxSimulator* m_box = nullptr;
    QTemporaryDir m_ownFolder;
    QString m_folder;
    int m_nextId = 1;
    bool m_hold = false;
    QHash<int, Send> m_sends;
    QHash<QString, int> m_codes;
};

void InstallSendFileBehaviour(BoxSimulator* box);
