#pragma once

#include <QJsonArray>
#include <QString>

class BoxSimulator;

// The device groups of the simulated box: its own status (0 in no group, 1 host, 2 member), the
// groups it may join with their PINs, the members of its group (the group's own entry first, with
// IsSelf), and the power-on relay. Every change pushes the status and the list as a box does.
//
// State keys: "groupstatus" {Status}; "grouplist" {List, AfterList: joinable groups};
// "groupmembers" {List, AfterList, PINCode}; "grouppins" {uuid: PIN of a joinable group};
// "relay" {PowerOnRelay: 0 or 1}. Error codes on demand through RefuseRequest.
void InstallGroupsBehaviour(BoxSimulator* box);

// Test and picture set-ups: the box as host of name with these member names, or in no group with
// these joinable groups (each PIN "1234").
void SetGroupHost(BoxSimulator* box, const QString& name, const QStringList& members, const QString& pin = "4821");
void SetGroupMember(BoxSimulator* box, const QString& name, const QStringList& members);
void SetJoinableGroups(BoxSimulator* box, const QStringList& names);
