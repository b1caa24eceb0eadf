#pragma once

#include <QByteArray>
#include <QString>

class BoxSimulator;

// The simulated box's layout snapshots. LayoutSnapshotOperate {OperaType, SnapshotId, NewName}:
// 1 add (the current layout under a new name and picture), 2 delete, 3 rename, 4 open (pushes the
// list), 5 clear, 6 apply (the snapshot becomes the current one). Every operation pushes
// LayoutSnapshotOperateNotify {Data: {SnapshotList, CurrentId}}; an unknown id is refused with
// kResultNoSnapshot. The pictures are served by the file service under their FilePath.
void InstallSnapshotBehaviour(BoxSimulator* box);

constexpr int kResultNoSnapshot = 31;

// Adds a snapshot with this name, picture path and picture (PNG bytes) without a push; returns its id.
int AddSnapshot(BoxSimulator* box, const QString& name, const QString& filePath, const QByteArray& png);
// Pushes the list as it stands.
void PushSnapshots(BoxSimulator* box);
// A small PNG of one colour (a snapshot's picture).
QByteArray SnapshotPicture(quint32 rgb);
