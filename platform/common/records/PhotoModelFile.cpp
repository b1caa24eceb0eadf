/*
 * Builds photo models from local files and from box files, and turns a photo model into a surface
 * item. The load type set by the first two constructors decides the local flag in the third, and
 * the file type decides its sub type.
 */
#include <QDateTime>
#include <QFileInfo>

#include "api_files.h"
#include "api_home.h"

namespace {
// Where a PhotoModel's file lives: 1 this computer, 2 a disk of the box (thumbnails through its file service).
constexpr int kLoadTypeLocal = 1;
constexpr int kLoadTypeBox = 2;
constexpr int kFileSourceType = 7;
// Sub types of office documents (SurfaceItem::isOffice) by suffix.
int DocumentSubType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("docx")) return 11;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx")) return 12;
    if (suffix == QLatin1String("ppt") || suffix == QLatin1String("pptx")) return 13;
    if (suffix == QLatin1String("pdf")) return 14;
    // Documents with no sub type of their own, such as "txt", end up here.
    return 15;
}
}  // namespace

PhotoModel::PhotoModel(const QFileInfo& info) : PhotoModel(static_cast<QObject*>(nullptr)) {
    const bool dir = info.isDir();
    SetLoadType(kLoadTypeLocal);
    SetIsDir(dir);
    SetFilePath(info.absoluteFilePath());
    // A root such as "C:/" has an empty file name, so its whole path is shown instead.
    SetFileName(info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName());
    // A folder named "trip.jpg" must not pass for a picture, so directories skip the suffix
    // lookup.
    SetFileType(dir ? FileInfo::KindOther : FileInfo::KindOfPath(info.fileName()));
    SetFileSize(dir ? 0 : info.size());
    SetModifyTime(info.lastModified().toMSecsSinceEpoch());
}

PhotoModel::PhotoModel(const FileInfo& info) : PhotoModel(static_cast<QObject*>(nullptr)) {
    SetLoadType(kLoadTypeBox);
    SetIsDir(info.IsDir());
    SetFilePath(info.Path());
    SetFileName(info.Name());
    // A type of 0 or less counts as unknown and is looked up by suffix: 0 with "plan.pdf" becomes
    // KindDocument.
    SetFileType(info.IsDir() ? FileInfo::KindOther : (info.FileType() > 0 ? info.FileType() : FileInfo::KindOfPath(info.Path())));
    SetModifyTime(info.ModifyTime());
}

SurfaceItem::SurfaceItem(const PhotoModel& photo) : SurfaceItem(static_cast<QObject*>(nullptr)) {
    SetId(-1);
    SetType(kFileSourceType);
    SetName(photo.GetFileName());
    SetFilePath(photo.GetFilePath());
    const int kind = photo.GetFileType();
    // Documents are refined by suffix, so "marks.xlsx" gets 12; other kinds pass through
    // unchanged, so a picture gets 2.
    SetSubType(kind == FileInfo::KindDocument ? DocumentSubType(photo.GetFilePath()) : kind);
    SetLocal(photo.GetLoadType() == kLoadTypeLocal ? 1 : 0);
}
