/*
 * Plays the group commands of the box against its stored state, with no group data kept here. A
 * handler checks the status and the request, builds a new member list and hands it to SetMembers,
 * which writes list, PIN and status together; a refused command returns a result code before
 * anything is written. InstallGroupsBehaviour has to run before the set-up functions at the end,
 * since it writes an empty list and status 0 over whatever they stored.
 */
#include "BoxGroups.h"

#include <QJsonObject>
#include <QStringList>

#include "BoxSimulator.h"

namespace {
constexpr int kResultWrongPin = 5;
// Also the answer when a rename or a removal finds no matching member.
constexpr int kResultNoSuchGroup = 6;
// Covers every refusal over the status, such as quitting while not a member, and also a create
// request with an empty name.
constexpr int kResultNotHost = 7;
const char kJoinablePin[] = "1234";
const char kNewGroupPin[] = "4821";

QJsonObject Entry(const QString& name, const QString& uuid, bool self = false) {
    return {{"Name", name}, {"UUID", uuid}, {"IsSelf", self}};
}

// A status never written reads as 0, in no group.
int Status(BoxSimulator* box) { return box->State("groupstatus").value("Status").toInt(); }

QJsonArray Members(BoxSimulator* box) { return box->State("groupmembers").value("List").toArray(); }

// Writes the member list and then the status: both are pushed to their subscribers.
void SetMembers(BoxSimulator* box, const QJsonArray& list, const QString& pin, int status) {
    box->SetState("groupmembers", {{"List", list}, {"AfterList", list}, {"PINCode", pin}});
    // A rename or removal keeps the status, so just the list is written. When the status does
    // change, the members are already stored by then.
    if (Status(box) != status) box->SetState("groupstatus", {{"Status", status}});
}

QJsonArray MemberEntries(const QString& name, const QStringList& members) {
    QJsonArray list{Entry(name, "group-0", true)};
    // Numbering starts at 1 because the group's own entry goes first: "Ann" and "Bob" become
    // member-1 and member-2.
    for (int i = 0; i < members.size(); ++i) list.append(Entry(members.at(i), QStringLiteral("member-%1").arg(i + 1)));
    return list;
}

BoxSimulator::Reply Create(BoxSimulator* box, const QJsonObject& r) {
    const QString name = r.value("GroupName").toString();
    if (Status(box) != 0 || name.isEmpty()) return {kResultNotHost, QStringLiteral("already in a group"), {}};
    SetMembers(box, QJsonArray{Entry(name, "group-0", true)}, kNewGroupPin, 1);
    return {};
}

BoxSimulator::Reply Join(BoxSimulator* box, const QJsonObject& r) {
    const QString uuid = r.value("UUID").toString();
    const QJsonObject pins = box->State("grouppins");
    // This must come before the PIN check: an unknown UUID would read as an empty PIN and match a
    // request that carries none.
    if (!pins.contains(uuid)) return {kResultNoSuchGroup, QStringLiteral("no such group"), {}};
    if (pins.value(uuid).toString() != r.value("PINCode").toString()) return {kResultWrongPin, QStringLiteral("wrong PIN"), {}};
    QString name;
    for (const QJsonValue& g : box->State("grouplist").value("List").toArray())
        if (g.toObject().value("UUID").toString() == uuid) name = g.toObject().value("Name").toString();
    // The group's own entry takes the UUID that was joined, not group-0, and the PIN stays empty
    // for a member.
    SetMembers(box, QJsonArray{Entry(name, uuid, true), Entry("Host", "host-1"), Entry("This box", "self-1")}, QString(), 2);
    return {};
}

BoxSimulator::Reply Rename(BoxSimulator* box, const QJsonObject& r) {
    if (Status(box) != 1) return {kResultNotHost, QStringLiteral("not the host"), {}};
    QJsonArray list = Members(box);
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject e = list.at(i).toObject();
        // The group's own entry can match too, so this renames the group as well as a member.
        if (e.value("UUID").toString() != r.value("UUID").toString()) continue;
        e.insert("Name", r.value("NewName").toString());
        // The entry is a copy, so the change is lost unless it is put back into the list.
        list.replace(i, e);
        // SetMembers writes the PIN along with the list, so the current one is read and passed on.
        SetMembers(box, list, box->State("groupmembers").value("PINCode").toString(), 1);
        return {};
    }
    return {kResultNoSuchGroup, QStringLiteral("no such member"), {}};
}

BoxSimulator::Reply DeleteMember(BoxSimulator* box, const QJsonObject& r) {
    if (Status(box) != 1) return {kResultNotHost, QStringLiteral("not the host"), {}};
    QJsonArray list = Members(box);
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject e = list.at(i).toObject();
        // The group's own entry is skipped, so asking to remove it ends in "no such member"; a
        // host ends the group with DismissGroup.
        if (e.value("UUID").toString() != r.value("UUID").toString() || e.value("IsSelf").toBool()) continue;
        list.removeAt(i);
        SetMembers(box, list, box->State("groupmembers").value("PINCode").toString(), 1);
        return {};
    }
    return {kResultNoSuchGroup, QStringLiteral("no such member"), {}};
}

// Dismissing (host) or quitting (member) leaves the box in no group.
BoxSimulator::Reply Leave(BoxSimulator* box, int from) {
    // The status must equal from: 1 to dismiss, 2 to quit.
    if (Status(box) != from) return {kResultNotHost, QStringLiteral("not allowed"), {}};
    SetMembers(box, QJsonArray(), QString(), 0);
    return {};
}
}  // namespace

void InstallGroupsBehaviour(BoxSimulator* box) {
    box->SetState("groupstatus", {{"Status", 0}}, false);
    box->SetState("grouplist", {{"List", QJsonArray()}, {"AfterList", QJsonArray()}}, false);
    box->SetState("groupmembers", {{"List", QJsonArray()}, {"AfterList", QJsonArray()}, {"PINCode", ""}}, false);
    box->SetState("relay", {{"PowerOnRelay", 0}}, false);
    box->SetHandler("CreateGroup", [box](const QJsonObject& r) { return Create(box, r); });
    box->SetHandler("JoinGroup", [box](const QJsonObject& r) { return Join(box, r); });
    box->SetHandler("RenameGroup", [box](const QJsonObject& r) { return Rename(box, r); });
    box->SetHandler("DeleteGroupMember", [box](const QJsonObject& r) { return DeleteMember(box, r); });
    box->SetHandler("DismissGroup", [box](const QJsonObject&) { return Leave(box, 1); });
    box->SetHandler("QuitGroup", [box](const QJsonObject&) { return Leave(box, 2); });
    box->SetHandler("PowerOnRelaySet", [box](const QJsonObject& r) {
        // Only a JSON true switches the relay on; a number 1 reads as false and stores 0.
        const QJsonObject relay{{"PowerOnRelay", r.value("PowerOnRelay").toBool() ? 1 : 0}};
        box->SetState("relay", relay);
        return BoxSimulator::Reply{0, QString(), relay};
    });
}

void SetGroupHost(BoxSimulator* box, const QString& name, const QStringList& members, const QString& pin) {
    SetMembers(box, MemberEntries(name, members), pin, 1);
}

void SetGroupMember(BoxSimulator* box, const QString& name, const QStringList& members) {
    SetMembers(box, MemberEntries(name, members), QString(), 2);
}

void SetJoinableGroups(BoxSimulator* box, const QStringList& names) {
    QJsonArray list;
    QJsonObject pins;
    for (int i = 0; i < names.size(); ++i) {
        // UUIDs come from the position, so two groups of the same name stay distinct.
        const QString uuid = QStringLiteral("joinable-%1").arg(i + 1);
        list.append(Entry(names.at(i), uuid));
        pins.insert(uuid, QString::fromLatin1(kJoinablePin));
    }
    // Stored ahead of the list, so that a listed group already has its PIN when a join arrives.
    box->SetState("grouppins", pins, false);
    box->SetState("grouplist", {{"List", list}, {"AfterList", list}});
    if (Status(box) != 0) SetMembers(box, QJsonArray(), QString(), 0);
}
