#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The simulated box's group list and group control.
//
// The group list lives in the surfaces state ("GroupList"): groups (type 8, with their State, 10
// while the box broadcasts to them) and other sources, among them the files the groups shared
// (type 7, with a FilePath) while the box is a guest (share state 2).
// GroupControl checks the operate type (1 to 10) and that every UUID of GroupUUIDList names a
// group of the list (kResultNoSuchGroup); it is logged and answered, nothing else changes.
// DeleteDiskFile with disk id kSharedFilesDiskId takes the shared files of PathList out of the
// group list and pushes it; the ids of the box's disks go to BoxDisks; another disk id is refused
// with kResultNoSuchDisk.
constexpr int kResultNoSuchGroup = 31;
constexpr int kResultBadGroupCommand = 32;
constexpr int kResultNoSuchDisk = 33;
constexpr int kSharedFilesDiskId = 90010;
void InstallGroupSourcesBehaviour(BoxSimulator* box);

// A shared file of the group list (type 7, its kind as sub type: 2 picture, 3 video).
QJsonObject SharedFileJson(int id, const QString& name, const QString& path, int kind);
// Sets the group list and pushes the lists.
void SetGroupSources(BoxSimulator* box, const QJsonArray& items);
// Sets the share state of the box's status (1 sharing to the groups, 2 guest of another share).
void SetShareState(BoxSimulator* box, int state);
