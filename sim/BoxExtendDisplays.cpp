/*
 * Keeps the stored and the discovered receivers as two lists in the box's state and answers
 * requests to add, rename, delete and discover them. Add copies an entry from the discovered list
 * to the stored one, while Change edits the stored list. Both answer at once and queue a push with
 * the outcome, so a client sees the answer before the notice. Receivers are matched by HWID
 * throughout.
 */
#include "BoxExtendDisplays.h"

#include <QJsonObject>

#include "BoxSimulator.h"

namespace {
constexpr int kPushAdded = 1;
constexpr int kPushRenamed = 2;
constexpr int kPushDeleted = 3;
constexpr int kPushDiscovered = 4;
constexpr int kPushStoredChanged = 5;
constexpr int kResultNoSuchReceiver = 2;
constexpr int kResultBadType = 3;
constexpr int kFirstReceiveType = 1;
constexpr int kLastReceiveType = 3;
const char kNotify[] = "EDActionNotify";

// Gives a copy, so a changed list must be written back with SetState.
QJsonArray Stored(BoxSimulator* box) { return box->State("edstored").value("EDList").toArray(); }

int IndexOf(const QJsonArray& list, const QString& hwid) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value("HWID").toString() == hwid) return i;
    return -1;
}

// The list is read when the push runs, not when it was queued, so it also shows changes made in
// between.
void PushList(BoxSimulator* box, int type, int result = 0) {
    box->Push(kNotify, {{"Type", type}, {"Result", result}, {"EDList", Stored(box)}});
}

// An HWID must be in the discovered list, or the add is refused with no push.
BoxSimulator::Reply Add(BoxSimulator* box, const QJsonObject& r) {
    const QString hwid = r.value("HWID").toString();
    const QJsonArray found = box->State("eddiscovered").value("EDList").toArray();
    const int at = IndexOf(found, hwid);
    if (at < 0) return {kResultNoSuchReceiver, QStringLiteral("no such receiver"), {}};
    const int result = box->State("edaddresult").value("Result").toInt();
    // A failure set in "edaddresult" leaves the list alone and reaches the client through the
    // push, not the answer. An HWID already stored is not added twice, yet its push still reports
    // 0.
    if (result == 0 && IndexOf(Stored(box), hwid) < 0) {
        QJsonArray stored = Stored(box);
        stored.append(found.at(at));
        box->SetState("edstored", {{"EDList", stored}}, false);
    }
    // The outcome follows the answer as a push.
    QMetaObject::invokeMethod(box, [box, result] { PushList(box, kPushAdded, result); }, Qt::QueuedConnection);
    return {};
}

// Renames the receiver, or deletes it when rename is false. An unknown HWID is refused and nothing
// is pushed.
BoxSimulator::Reply Change(BoxSimulator* box, const QJsonObject& r, bool rename) {
    QJsonArray stored = Stored(box);
    const int at = IndexOf(stored, r.value("HWID").toString());
    if (at < 0) return {kResultNoSuchReceiver, QStringLiteral("no such receiver"), {}};
    if (rename) {
        QJsonObject e = stored.at(at).toObject();
        e.insert("Name", r.value("Name").toString());
        stored.replace(at, e);
    } else {
        stored.removeAt(at);
    }
    box->SetState("edstored", {{"EDList", stored}}, false);
    // The queued call waits for the event loop and so runs after this handler has returned. With
    // the box as its context it is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(box, [box, rename] { PushList(box, rename ? kPushRenamed : kPushDeleted); },
                              Qt::QueuedConnection);
    return {};
}
}  // namespace

QJsonObject Receiver(const QString& hwid, const QString& name, const QString& ipv4, bool online) {
    return {{"HWID", hwid}, {"Name", name}, {"IPv4", ipv4}, {"Online", online ? 1 : 0}};
}

// Unlike the display behaviour, this overwrites any earlier state, so receivers have to be set
// after the installation.
void InstallExtendDisplayBehaviour(BoxSimulator* box) {
    box->SetState("edstored", {{"EDList", QJsonArray()}}, false);
    box->SetState("eddiscovered", {{"EDList", QJsonArray()}}, false);
    box->SetState("edreceive", {{"ReceiveType", kFirstReceiveType}}, false);
    box->SetState("edaddresult", {{"Result", 0}}, false);
    box->SetHandler("EDAdd", [box](const QJsonObject& r) { return Add(box, r); });
    box->SetHandler("EDSetName", [box](const QJsonObject& r) { return Change(box, r, true); });
    box->SetHandler("EDDelete", [box](const QJsonObject& r) { return Change(box, r, false); });
    box->SetHandler("EDDiscoveredDevices", [box](const QJsonObject&) {
        const QJsonObject found = box->State("eddiscovered");
        // The list is captured by value, so the push carries the same receivers as the answer even
        // if the state changes in between.
        QMetaObject::invokeMethod(box, [box, found] {
            box->Push(kNotify, {{"Type", kPushDiscovered}, {"EDDiscoveryList", found.value("EDList")}});
        }, Qt::QueuedConnection);
        return BoxSimulator::Reply{0, QString(), found};
    });
    box->SetHandler("EDSetReceiveType", [box](const QJsonObject& r) {
        const int type = r.value("ReceiveType").toInt();
        // A missing or non-numeric type reads as 0 and is refused as well.
        if (type < kFirstReceiveType || type > kLastReceiveType)
            return BoxSimulator::Reply{kResultBadType, QStringLiteral("unknown receive type"), {}};
        const QJsonObject state{{"ReceiveType", type}};
        box->SetState("edreceive", state);
        return BoxSimulator::Reply{0, QString(), state};
    });
}

// Pushes directly, without queueing, once the new list is stored.
void SetStoredReceivers(BoxSimulator* box, const QJsonArray& list) {
    box->SetState("edstored", {{"EDList", list}}, false);
    PushList(box, kPushStoredChanged);
}

// Nothing is pushed; clients see the new list at their next discovery request.
void SetDiscoveredReceivers(BoxSimulator* box, const QJsonArray& list) {
    box->SetState("eddiscovered", {{"EDList", list}}, false);
}
