/*
 * Answers the box's source and bookmark requests by rewriting JSON held in the box's named states.
 * A request reads the whole list object from "surfaces" or "bookmarks", changes a copy and hands
 * it back through SetState, so a refusal that returns earlier leaves the state as it was.
 * InstallSourcesBehaviour ties the two request handlers to a box, while the setters let a caller
 * fill the same states directly. Thumbnails are drawn from a surface record and go out through a
 * third state, one source at a time.
 */
#include "BoxSources.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSet>

#include "BoxScreen.h"
#include "BoxSimulator.h"

namespace {
// Ours: a thumbnail in the box's 16:9, sharp in the source list's 242 px cells, still small on the wire.
constexpr int kThumbnailWidth = 320;
constexpr int kThumbnailHeight = 180;
// The order matches the array in SetCastSources, which pairs the two by index; change both
// together.
const char* const kCastLists[] = {"NormalTopList", "FixedList", "WQLBTeacherList", "WQLBStudentList", "NormalList"};
// Where Operate looks for an id, renames it and closes it; a source held only in a list left out
// here would be refused as unknown.
const char* const kAllLists[] = {"TopList",      "FixedList", "NormalTopList",   "NormalList",      "GroupList",
                                 "ExtendScreenList", "WQLBTeacherList", "WQLBStudentList", "FileList"};

QJsonObject Lists(BoxSimulator* box) { return box->State("surfaces").value("Data").toObject(); }

void SetLists(BoxSimulator* box, const QJsonObject& data) { box->SetState("surfaces", {{"Data", data}}); }

QSet<int> Ids(const QJsonArray& items) {
    QSet<int> ids;
    for (const QJsonValue& v : items) ids.insert(v.toObject().value("Id").toInt());
    return ids;
}

// Takes the items of these ids out of one list.
QJsonArray Take(QJsonObject& data, const char* list, const QSet<int>& ids) {
    // Both halves keep the list's order. With ids {7, 5}, a list 5, 6, 7 keeps 6 and yields 5, 7.
    QJsonArray kept, taken;
    for (const QJsonValue& v : data.value(list).toArray())
        (ids.contains(v.toObject().value("Id").toInt()) ? taken : kept).append(v);
    data.insert(list, kept);
    return taken;
}

BoxSimulator::Reply Operate(BoxSimulator* box, const QJsonObject& r) {
    const int type = r.value("OperateType").toInt();
    const QJsonArray items = r.value("OperateList").toArray();
    QJsonObject data = Lists(box);
    QSet<int> held;
    // All ids are checked before anything changes, so one unknown id refuses the whole request and
    // no list is half edited.
    for (const char* list : kAllLists) held += Ids(data.value(list).toArray());
    const QSet<int> ids = Ids(items);
    for (int id : ids)
        if (!held.contains(id)) return {kResultNoSuchSurface, QStringLiteral("no such source"), {}};
    switch (type) {
    case 1: {
        QJsonArray top = data.value("NormalTopList").toArray();
        // Moved items follow those already on top, in NormalList's order and not the request's. An
        // id held only in another list passes the check above but moves nothing.
        for (const QJsonValue& v : Take(data, "NormalList", ids)) top.append(v);
        data.insert("NormalTopList", top);
        break;
    }
    case 2: {
        QJsonArray normal = data.value("NormalList").toArray();
        for (const QJsonValue& v : Take(data, "NormalTopList", ids)) normal.append(v);
        data.insert("NormalList", normal);
        break;
    }
    case 3:
        // A source can stand in several lists, so its name is changed in each of them. When the
        // request names an id twice, the later name stays.
        for (const QJsonValue& named : items) {
            const int id = named.toObject().value("Id").toInt();
            for (const char* list : kAllLists) {
                QJsonArray entries = data.value(list).toArray();
                for (int i = 0; i < entries.size(); ++i) {
                    QJsonObject e = entries.at(i).toObject();
                    if (e.value("Id").toInt() != id) continue;
                    e.insert("Name", named.toObject().value("Name").toString());
                    entries.replace(i, e);
                }
                data.insert(list, entries);
            }
        }
        break;
    case 4:
        for (const char* list : kAllLists) Take(data, list, ids);
        break;
    default:
        // Other types change nothing and push nothing, though their ids have passed the same
        // check.
        return {};
    }
    SetLists(box, data);
    return {};
}

QJsonArray BookMarkList(BoxSimulator* box) { return box->State("bookmarks").value("BookMarkList").toArray(); }

BoxSimulator::Reply BookMarkOperate(BoxSimulator* box, const QJsonObject& r) {
    QJsonArray list = BookMarkList(box);
    const int index = r.value("Index").toInt();
    // Rebuilt from these two fields alone, so anything else in the request's Item is not stored.
    const QJsonObject item{{"Name", r.value("Item").toObject().value("Name").toString()},
                           {"Url", r.value("Item").toObject().value("Url").toString()}};
    switch (r.value("OperaFlag").toInt()) {
    // Leaves the list alone but still reaches SetState below, which sends it out.
    case 0: break;
    case 1:
        // With 99 bookmarks one more fits; with 100 the add is refused.
        if (list.size() >= kMaxBookMarks) return {kResultBookMarksFull, QStringLiteral("too many bookmarks"), {}};
        list.append(item);
        break;
    case 2:
        if (index < 0 || index >= list.size()) return {kResultNoSuchBookMark, QStringLiteral("no such bookmark"), {}};
        list.replace(index, item);
        break;
    case 3:
        if (index < 0 || index >= list.size()) return {kResultNoSuchBookMark, QStringLiteral("no such bookmark"), {}};
        list.removeAt(index);
        break;
    case 4: list = QJsonArray(); break;
    default: return {kResultNoSuchBookMark, QStringLiteral("unknown operation"), {}};
    }
    box->SetState("bookmarks", {{"BookMarkList", list}});
    return {};
}
}  // namespace

QJsonObject SurfaceJson(int id, const QString& name, int type, int state, const QString& uuid) {
    return {{"Id", id}, {"UUID", uuid}, {"Name", name}, {"Type", type}, {"SubType", 0},
            {"UIBCBlocked", 0}, {"FilePath", QString()}, {"State", state}};
}

void SetCastSources(BoxSimulator* box, const QJsonArray& top, const QJsonArray& fixed, const QJsonArray& teacher,
                    const QJsonArray& student, const QJsonArray& normal, int notice) {
    QJsonObject data = Lists(box);
    const QJsonArray lists[] = {top, fixed, teacher, student, normal};
    for (int i = 0; i < 5; ++i) data.insert(kCastLists[i], lists[i]);
    if (notice != 0)
        box->SetState("surfaces", {{"Data", data}, {"Notice", notice}});
    else
        SetLists(box, data);
    // Sent after the lists that name the sources. A source in two of the lists is pushed twice.
    for (const QJsonArray& list : lists)
        for (const QJsonValue& v : list) PushSourceThumbnail(box, v.toObject());
}

QImage SourceThumbnail(const QJsonObject& surface) {
    return box_screen::SourcePicture(surface, QSize(kThumbnailWidth, kThumbnailHeight));
}

void PushSourceThumbnail(BoxSimulator* box, const QJsonObject& surface) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    SourceThumbnail(surface).save(&buffer, "JPG", 90);
    // JSON has no byte type, so the JPEG travels as Base64 text.
    box->SetState("thumbnail", {{"SurfaceId", surface.value("Id").toInt()}, {"JpegData", QString::fromLatin1(jpeg.toBase64())}});
}

void SetShownFiles(BoxSimulator* box, const QJsonArray& files) {
    QJsonObject data = Lists(box);
    data.insert("FileList", files);
    SetLists(box, data);
}

void SetBookMarks(BoxSimulator* box, const QList<QPair<QString, QString>>& bookmarks) {
    QJsonArray list;
    for (const auto& b : bookmarks) list.append(QJsonObject{{"Name", b.first}, {"Url", b.second}});
    box->SetState("bookmarks", {{"BookMarkList", list}});
}

void InstallSourcesBehaviour(BoxSimulator* box) {
    box->SetState("bookmarks", {{"BookMarkList", QJsonArray()}}, false);
    // The handlers keep the bare box pointer and must not outlive it.
    box->SetHandler("RemoteSurfaceOperate", [box](const QJsonObject& r) { return Operate(box, r); });
    box->SetHandler("RemoteBookMarkOperate", [box](const QJsonObject& r) { return BookMarkOperate(box, r); });
}
