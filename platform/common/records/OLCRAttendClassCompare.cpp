/*
 * Gives class members value equality, a stream form and a lookup by teacher. Equality and
 * streaming both go through JsonObject(), so a property missing from that form is neither compared
 * nor carried.
 */
#include "OLCRAttendClassCompare.h"

#include <QJsonDocument>

#include "CommonApi.h"

namespace {
// A member is a few classes; anything larger in a stream is not one of ours.
constexpr int kMaxStreamBytes = 1024 * 1024;
}  // namespace

bool operator==(const OLCRAttendClass& a, const OLCRAttendClass& b) {
    // The generated getters are not const; compare the JSON forms.
    return const_cast<OLCRAttendClass&>(a).JsonObject() == const_cast<OLCRAttendClass&>(b).JsonObject();
}

bool operator!=(const OLCRAttendClass& a, const OLCRAttendClass& b) { return !(a == b); }

QDataStream& operator<<(QDataStream& out, const OLCRAttendClass& member) {
    // Written as one QByteArray of compact JSON, which operator>> reads back as a single block.
    out << QJsonDocument(const_cast<OLCRAttendClass&>(member).JsonObject()).toJson(QJsonDocument::Compact);
    return out;
}

QDataStream& operator>>(QDataStream& in, OLCRAttendClass& member) {
    QByteArray bytes;
    in >> bytes;
    // Cleared before the checks, so a failed read leaves an empty member, not the caller's old
    // one.
    member = OLCRAttendClass();
    if (in.status() != QDataStream::Ok || bytes.size() > kMaxStreamBytes) {
        // Marking the stream corrupt is how the caller learns that the member was not read.
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    member.SetPropertyWithJsonObject(doc.object());
    return in;
}

OLCRAttendClass OLCRRoom::GetMyClassroom(const QString& teacherAccountId) const {
    // An empty id would otherwise match the first member that has no teacher id.
    if (teacherAccountId.isEmpty()) return OLCRAttendClass();
    for (const OLCRAttendClass& member : m_MemberList) {
        if (member.GetTeacherAccountId() == teacherAccountId) return member;
    }
    return OLCRAttendClass();
}
