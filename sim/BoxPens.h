#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "BoxSimulator.h"

// The smart pens of the simulated box: three receivers (types 1, 2, 3) with their ports, the
// wired and wireless addresses (the network's present ones) with the address-mode flag, an AQ value that each update request
// changes, the teacher pens, and the class import from a template on the U disk of BoxDisks.
//
// WQLBConfigGet answers {ConfigList, WiredIP, WirelessIP, AQ, AddressMode}. WQLBConfigSet with
// SetConfigFlag 1 takes Config (a known type, a port of 1 to 65535) and answers it; with
// UpdateAQFlag 1 it changes the AQ value and answers {UpdateAQ 1, AQ}.
//
// The teacher pens (state "wqlbteachers" {TeacherList}) are read by WQLBTeacherListGet and pushed to
// WQLBTeacherListNotify after every change. WQLBTeacherSet reads only the fields of its Type: 0 adds
// {UUID, Name}, 1 deletes DeleteUUIDList (empty: nothing), 2 changes {UUID, NewUUID, NewName}; ids
// are unique, at most kMaxTeachers pens.
//
// Folders and templates live on the U disk: request paths are the disk's own ("/" its folder) and
// never leave it. WQLBFileListGet lists a folder (FilePath answered without its trailing "/"),
// WQLBClassTempletImport reads a template (a UTF-8 CSV: a header row, then class, name and pen id per
// row) and counts imported and failed rows, WQLBClassTempletSave writes an empty template into the
// folder FilePath names (the disk's folder when empty).
class BoxPens : public QObject {
    Q_OBJECT
public:
    // Refusals of the box.
    static constexpr int kErrorDuplicateId = 61;
    static constexpr int kErrorUnknownPen = 62;
    static constexpr int kErrorListFull = 63;
    static constexpr int kErrorBadFields = 64;
    static constexpr int kErrorBadPort = 65;
    static constexpr int kErrorNoUDisk = 66;
    static constexpr int kErrorBadPath = 67;
    static constexpr int kErrorNotTemplate = 68;
    // Row codes of the import (WQLBImportFailedResult's codes).
    static constexpr int kRowEmptyName = 1;
    static constexpr int kRowBadPenId = 2;
    static constexpr int kRowDuplicatePenId = 3;
    static constexpr int kRowMissingColumns = 4;
    static constexpr int kMaxTeachers = 100;
    // Ours: bounds of a pen's texts, of a template and of one listing.
    static constexpr int kMaxTextLength = 30;
    static constexpr qint64 kMaxTemplateBytes = 256 * 1024;
    static constexpr int kMaxTemplateRows = 2000;
    static constexpr int kMaxEntries = 2000;
    static constexpr const char* kTemplateName = "class-template.csv";

    explicit BoxPens(BoxSimulator* box);
    static BoxPens* Of(BoxSimulator* box);

    // Receivers as {Type, Port} entries, answered as they stand (duplicates and odd types too).
    void SetConfigList(const QJsonArray& list) { m_configs = list; }
    QJsonArray ConfigList() const { return m_configs; }
    // Addresses answered as given from now on; until then they follow the box's network (BoxNetwork's
    // wired and wireless addresses) and the address-mode flag is 0.
    void SetAddresses(const QString& wired, const QString& wireless, int addressMode);
    void FollowNetwork() {
        m_ownAddresses = false;
        m_addressMode = 0;
    }
    int AQ() const { return m_aq; }
    // Replaces the teacher pens ({UUID, Name, State} entries) and pushes them.
    void SetTeachers(const QJsonArray& pens);
    QJsonArray Teachers() const;
    // The pens of the last imported class ({Class, Name, UUID}).
    QJsonArray ClassPens() const { return m_classPens; }
    // The U disk's folder in the sandbox.
    QString UDiskFolder() const;

private:
    BoxSimulator::Reply GetConfig() const;
    BoxSimulator::Reply SetConfig(const QJsonObject& request);
    BoxSimulator::Reply ChangeTeachers(const QJsonObject& request);
    BoxSimulator::Reply ListFiles(const QJsonObject& request) const;
    BoxSimulator::Reply Import(const QJsonObject& request);
    BoxSimulator::Reply SaveTemplate(const QJsonObject& request) const;
    // The canonical path of a disk path on a present U disk, or empty (no disk, missing, outside).
    QString Resolve(const QString& diskPath) const;
    void PushTeachers(const QJsonArray& pens);

    BoxSimulator* m_box;
    QJsonArray m_configs;
    QString m_wired;
    QString m_wireless;
    int m_addressMode = 0;
    bool m_ownAddresses = false;
    int m_aq = 4827;
    QJsonArray m_classPens;
};

void InstallPensBehaviour(BoxSimulator* box);
