/*
 * Compares surface items and carries them through a data stream. Both stream operators must name
 * the same fields in the same order, since the stream holds no field names. Equality leaves out
 * the local flag, although the stream carries it.
 */
#include "SurfaceItemCompare.h"

#include <QDataStream>

#include "SurfaceItem.h"

bool operator==(const SurfaceItem& a, const SurfaceItem& b) {
    return a.GetId() == b.GetId() && a.GetUUID() == b.GetUUID() && a.GetName() == b.GetName() &&
           a.GetType() == b.GetType() && a.GetSubType() == b.GetSubType() && a.GetUIBCBlocked() == b.GetUIBCBlocked() &&
           a.GetFilePath() == b.GetFilePath() && a.GetState() == b.GetState();
}

bool operator!=(const SurfaceItem& a, const SurfaceItem& b) { return !(a == b); }

QDataStream& operator<<(QDataStream& stream, const SurfaceItem& item) {
    // The casts fix each number at 32 bits, matching the qint32 variables that operator>> reads
    // into; changing one side alone would shift the fields after it.
    return stream << qint32(item.GetId()) << item.GetUUID() << item.GetName() << qint32(item.GetType())
                  << qint32(item.GetSubType()) << qint32(item.GetUIBCBlocked()) << item.GetFilePath()
                  << qint32(item.GetState()) << qint32(item.GetLocal());
}

QDataStream& operator>>(QDataStream& stream, SurfaceItem& item) {
    qint32 id = 0, type = 0, subType = 0, blocked = 0, state = 0, local = 0;
    QString uuid, name, path;
    // Reads into local variables first, so that nothing reaches the item before the whole record
    // has arrived.
    stream >> id >> uuid >> name >> type >> subType >> blocked >> path >> state >> local;
    if (stream.status() != QDataStream::Ok) return stream;  // cut short: the item stays as it was
    item.SetId(id);
    item.SetUUID(uuid);
    item.SetName(name);
    item.SetType(type);
    item.SetSubType(subType);
    item.SetUIBCBlocked(blocked);
    item.SetFilePath(path);
    item.SetState(state);
    item.SetLocal(local);
    return stream;
}
