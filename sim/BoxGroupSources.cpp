/*
 * Keeps the list of groups and shared files in the box's "surfaces" state and answers the commands
 * that act on it. SetGroupSources replaces the list; the two installed handlers read it again on
 * each command, so they see the latest one. GroupControl only checks a command against the list,
 * while DeleteDiskFile writes back a shortened list.
 */
#include "BoxGroupSources.h"

#include <QSet>

#include "BoxDisks.h"
#include "BoxSimulator.h"
#include "BoxSources.h"

namespace {
constexpr int kGroupType = 8;
constexpr int kFileType = 7;
constexpr int kFirstOperateType = 1;
constexpr int kLastOperateType = 10;

QJsonObject Lists(BoxSimulator* box) { return box->State("surfaces").value("Data").toObject(); }

BoxSimulator::Reply GroupControl(BoxSimulator* box, const QJsonObject& r) {
    // A missing or non-numeric OperateType reads as 0, which is below the first valid one and is
    // refused.
    const int type = r.value("OperateType").toInt();
    if (type < kFirstOperateType || type > kLastOperateType)
        return {kResultBadGroupCommand, QStringLiteral("unknown group command"), {}};
    QSet<QString> groups;
    for (const QJsonValue& v : Lists(box).value("GroupList").toArray())
        if (v.toObject().value("Type").toInt() == kGroupType) groups.insert(v.toObject().value("UUID").toString());
    // The first unknown id refuses the whole command; an empty list passes.
    for (const QJsonValue& uuid : r.value("GroupUUIDList").toArray())
        if (!groups.contains(uuid.toString())) return {kResultNoSuchGroup, QStringLiteral("no such group"), {}};
    return {};
}

BoxSimulator::Reply DeleteDiskFile(BoxSimulator* box, const QJsonObject& r) {
    // Only the shared-files disk lives in the list here, other ids go to the box's disks first.
    if (r.value("DiskID").toInt() != kSharedFilesDiskId) {
        BoxSimulator::Reply reply;
        if (DeleteBoxDiskFiles(box, r, &reply)) return reply;  // the box's disks
        return {kResultNoSuchDisk, QStringLiteral("no such disk"), {}};
    }
    QSet<QString> paths;
    for (const QJsonValue& v : r.value("PathList").toArray()) paths.insert(v.toString());
    QJsonObject data = Lists(box);
    QJsonArray kept;
    for (const QJsonValue& v : data.value("GroupList").toArray()) {
        const QJsonObject item = v.toObject();
        // Both type and path must match, so a group stays. Paths that match nothing are ignored
        // and the reply is still a success.
        if (item.value("Type").toInt() == kFileType && paths.contains(item.value("FilePath").toString())) continue;
        kept.append(item);
    }
    data.insert("GroupList", kept);
    box->SetState("surfaces", {{"Data", data}});
    return {};
}
}  // namespace

QJsonObject SharedFileJson(int id, const QString& name, const QString& path, int kind) {
    QJsonObject item = SurfaceJson(id, name, kFileType);
    item.insert("SubType", kind);
    item.insert("FilePath", path);
    return item;
}

void SetGroupSources(BoxSimulator* box, const QJsonArray& items) {
    // Starts from the current data, so that its other keys are kept.
    QJsonObject data = Lists(box);
    data.insert("GroupList", items);
    box->SetState("surfaces", {{"Data", data}});
    // Each group's tile shows its screen, as the cast sources do.
    for (const QJsonValue& v : items) PushSourceThumbnail(box, v.toObject());
}

void SetShareState(BoxSimulator* box, int state) { box->SetStatusField("ShareStatus", state); }

void InstallGroupSourcesBehaviour(BoxSimulator* box) {
    // The handlers hold the bare box pointer, so the box has to outlive them.
    box->SetHandler("GroupControl", [box](const QJsonObject& r) { return GroupControl(box, r); });
    box->SetHandler("DeleteDiskFile", [box](const QJsonObject& r) { return DeleteDiskFile(box, r); });
}
