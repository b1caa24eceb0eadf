/*
 * Plays the box's side of saved screen layouts: it answers the requests that create, delete,
 * rename, list, clear and select snapshots. The list, the current id and the next id live in one
 * JSON record in the simulator's state store, so nothing is kept here between requests. An
 * accepted request changes that record and then pushes the whole list to the subscribers; a
 * refused one returns before either step. Pictures travel separately, as PNG answers registered
 * with the file service under each snapshot's path. The handler has to be installed on a box
 * before it answers these requests.
 */
#include "BoxSnapshots.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <iterator>

#include "BoxPictures.h"
#include "BoxScreen.h"
#include "BoxSimulator.h"

namespace {

const QString kState = QStringLiteral("snapshots");
const QString kPush = QStringLiteral("LayoutSnapshotOperateNotify");
// Ours: a picture small enough for any test, in the box's 16:9.
constexpr int kPictureWidth = 32;
constexpr int kPictureHeight = 18;
// Ours: the box keeps a bounded number of snapshots.
constexpr int kMaxSnapshots = 64;

QJsonObject Store(BoxSimulator* box) { return box->State(kState); }

// The windows the display shows when a layout is saved: one to four of the room's sources.
QStringList ShownWindows(int next) {
    static const QStringList sources{QStringLiteral("Teacher laptop"), QStringLiteral("Class view"),
                                     QStringLiteral("Whiteboard"), QStringLiteral("Mia's tablet")};
    // Expects next to be 1 or more. The count wraps after four: 1 gives one window, 4 gives four,
    // 5 gives one again.
    return sources.mid(0, 1 + (next - 1) % sources.size());
}

// What each of those sources shows in its window, in the same order.
QImage ShownPicture(int index, const QSize& size) {
    using box_screen::Content;
    static const Content contents[] = {Content::Slide, Content::StudentCamera, Content::Board, Content::Document};
    return box_screen::WindowPicture(contents[index % std::size(contents)], 0, size);
}

// The snapshots stand side by side in the program: their titles share one size.
int ShownTitlePixels() {
    // Worked out once, on the first call, over the four window sets that ShownWindows can return.
    static const int pixels = [] {
        QList<QStringList> layouts;
        for (int next = 1; next <= 4; ++next) layouts.append(ShownWindows(next));
        return box_pictures::LayoutTitlePixels(layouts);
    }();
    return pixels;
}

int IndexOf(const QJsonArray& list, int id) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value("SnapshotId").toInt() == id) return i;
    return -1;
}

BoxSimulator::Reply Operate(BoxSimulator* box, const QJsonObject& r) {
    // This is a copy, so a change reaches the box only through SetState.
    QJsonObject store = Store(box);
    QJsonArray list = store.value("List").toArray();
    const int type = r.value("OperaType").toInt();
    const int id = r.value("SnapshotId").toInt();
    const int index = IndexOf(list, id);
    // Only these operations need an existing snapshot; the check also keeps index valid for
    // removeAt, at and replace below.
    if ((type == 2 || type == 3 || type == 6) && index < 0) return {kResultNoSnapshot, QStringLiteral("no such snapshot"), {}};
    switch (type) {
    case 1: {
        if (list.size() >= kMaxSnapshots) return {kResultNoSnapshot, QStringLiteral("too many snapshots"), {}};
        // AddSnapshot reads the same counter, so the number in the title and path equals the new
        // id. It also saves the record itself; writing the local store back here would undo that.
        const int next = store.value("NextId").toInt(1);
        AddSnapshot(box, QStringLiteral("Layout %1").arg(next), QStringLiteral("/snapshots/layout_%1.png").arg(next),
                    box_pictures::LayoutPreview(ShownWindows(next), "accent", ShownTitlePixels(), ShownPicture));
        break;
    }
    case 2:
        list.removeAt(index);
        store.insert("List", list);
        // Ids start at 1, so 0 means that no snapshot is current.
        if (store.value("CurrentId").toInt() == id) store.insert("CurrentId", 0);
        box->SetState(kState, store, false);
        break;
    case 3: {
        QJsonObject item = list.at(index).toObject();
        item.insert("SnapshotName", r.value("NewName").toString());
        list.replace(index, item);
        store.insert("List", list);
        box->SetState(kState, store, false);
        break;
    }
    case 4:
        // Changes nothing: the push below delivers the list.
        break;
    case 5:
        // NextId stays, so later snapshots don't reuse earlier ids or paths.
        store.insert("List", QJsonArray());
        store.insert("CurrentId", 0);
        box->SetState(kState, store, false);
        break;
    case 6:
        store.insert("CurrentId", id);
        box->SetState(kState, store, false);
        break;
    default:
        return {kResultNoSnapshot, QStringLiteral("unknown operation"), {}};
    }
    PushSnapshots(box);
    return {0, QString(), {}};
}

}  // namespace

QByteArray SnapshotPicture(quint32 rgb) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb & 0xFFFFFFu));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int AddSnapshot(BoxSimulator* box, const QString& name, const QString& filePath, const QByteArray& png) {
    QJsonObject store = Store(box);
    QJsonArray list = store.value("List").toArray();
    const int id = store.value("NextId").toInt(1);
    list.append(QJsonObject{{"SnapshotId", id}, {"SnapshotName", name}, {"FilePath", filePath}});
    store.insert("List", list);
    store.insert("NextId", id + 1);
    // No push under the state's own key; callers send the list with PushSnapshots when they want
    // it announced.
    box->SetState(kState, store, false);
    BoxSimulator::FileAnswer answer;
    answer.body = png;
    answer.contentType = "image/png";
    box->SetFileAnswer(filePath, answer);
    return id;
}

void PushSnapshots(BoxSimulator* box) {
    const QJsonObject store = Store(box);
    box->Push(kPush, {{"Data", QJsonObject{{"SnapshotList", store.value("List").toArray()},
                                           {"CurrentId", store.value("CurrentId").toInt()}}}});
}

void InstallSnapshotBehaviour(BoxSimulator* box) {
    box->SetHandler(QStringLiteral("LayoutSnapshotOperate"), [box](const QJsonObject& r) { return Operate(box, r); });
}
