#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The sources of the simulated box's lists and its web bookmarks.
//
// Surfaces (state "surfaces" {Data: {NormalTopList, FixedList, WQLBTeacherList, WQLBStudentList,
// NormalList, FileList, ...}}): RemoteSurfaceOperate pins (1: normal to top), unpins (2: top to
// normal), renames (3) and closes (4: from every list) the items it names by id, and pushes the
// lists; 8 and 9 are accepted as they are. An operation on an id the box does not hold is refused
// with kResultNoSuchSurface. Refusals on demand through RefuseRequest.
//
// Bookmarks (state "bookmarks" {BookMarkList}): RemoteBookMarkOperate 0 queries, 1 adds Item,
// 2 replaces the bookmark at Index by Item, 3 deletes the bookmark at Index, 4 clears; each pushes
// the list (a query too, so that a new subscriber gets it). An Index outside the list is refused
// with kResultNoSuchBookMark; the store holds at most kMaxBookMarks.
constexpr int kResultNoSuchSurface = 21;
constexpr int kResultNoSuchBookMark = 22;
constexpr int kResultBookMarksFull = 23;
constexpr int kMaxBookMarks = 100;  // ours: a box keeps a short list
void InstallSourcesBehaviour(BoxSimulator* box);

// A surface record as the box sends it.
QJsonObject SurfaceJson(int id, const QString& name, int type = 1, int state = 0, const QString& uuid = QString());
// Sets the cast lists and pushes them (the lists not named keep what they hold), then a thumbnail
// of each source in them (state "thumbnail" {SurfaceId, JpegData}, one push each). With notice 1
// the push carries the box's "sources changed" notice.
void SetCastSources(BoxSimulator* box, const QJsonArray& top, const QJsonArray& fixed, const QJsonArray& teacher,
                    const QJsonArray& student, const QJsonArray& normal, int notice = 0);
// The thumbnail of one source (a surface record): what the box's screen shows for it, small.
QImage SourceThumbnail(const QJsonObject& surface);
// The same as a JPEG, pushed to the thumbnail subscribers.
void PushSourceThumbnail(BoxSimulator* box, const QJsonObject& surface);
// Sets the files shown on the box's display (bookmarks among them) and pushes the lists.
void SetShownFiles(BoxSimulator* box, const QJsonArray& files);
// Sets the bookmarks as {name, address} pairs and pushes them.
void SetBookMarks(BoxSimulator* box, const QList<QPair<QString, QString>>& bookmarks);
