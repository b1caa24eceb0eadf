/*
 * Holds the value behaviour of a box file: copying, and deriving its kind, shown name and icon
 * from path and type. KindOfPath() maps a suffix to a kind, and IconName() falls back on it when
 * the stored type is out of range. GetIcon() then loads the chosen name through OwnResource.
 */
#include "FileInfo.h"

#include <QDateTime>
#include <QFileInfo>

#include "OwnResource.h"
#include "PhotoModel.h"
#include "TextBound.h"

namespace {
// Suffixes are listed in lower case without the dot, because KindOfPath() lowers the suffix before
// looking it up.
const QStringList kPictures = {"png", "jpg", "bmp", "gif", "jpeg", "webp", "heic"};
const QStringList kSounds = {"mp3", "pcm", "wav", "flac", "wma", "m4a", "ape"};
const QStringList kVideos = {"mp4", "mov", "avi", "flv", "wmv", "mpeg", "mpg", "3gp", "vob", "mkv", "asf", "rmvb", "ts", "dat"};
const QStringList kDocuments = {"txt", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf"};
}  // namespace

FileInfo::FileInfo(QObject* parent) : KRJsonObjectProtocol(parent) {}

FileInfo::FileInfo(const QString& path, int fileType, bool isDir, qint64 modifyTime)
    : KRJsonObjectProtocol(nullptr), m_path(path), m_fileType(fileType), m_isDir(isDir), m_modifyTime(modifyTime) {}

// A QObject has no copy constructor, so the base starts afresh without a parent and only the
// file's fields are copied. A new field must be added to operator= or copies lose it.
FileInfo::FileInfo(const FileInfo& other) : KRJsonObjectProtocol(nullptr) { *this = other; }

FileInfo& FileInfo::operator=(const FileInfo& other) {
    if (this == &other) return *this;
    m_path = other.m_path;
    m_fileType = other.m_fileType;
    m_isDir = other.m_isDir;
    m_modifyTime = other.m_modifyTime;
    m_diskId = other.m_diskId;
    return *this;
}

int FileInfo::KindOfPath(const QString& path) {
    // Only the part after the last dot counts: "a.tar.gz" gives "gz" and so KindOther, while
    // "A.JPG" gives "jpg" and KindPicture.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (kPictures.contains(suffix)) return KindPicture;
    if (kVideos.contains(suffix)) return KindVideo;
    if (kSounds.contains(suffix)) return KindAudio;
    if (kDocuments.contains(suffix)) return KindDocument;
    return KindOther;
}

QString FileInfo::ModifyTime(const QString& format) const {
    return QDateTime::fromMSecsSinceEpoch(m_modifyTime).toString(format);
}

QString FileInfo::Name() const {
    // Works on a copy so that backslash paths split too; SectionSkipEmpty ignores a trailing
    // separator, so "D:\work\notes\" yields "notes".
    const QString path = QString(m_path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The path stays whole for requests; its last part is what lists show, one line of it.
    return text_bound::Name(path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty));
}

QString FileInfo::IconName() const {
    if (m_isDir) return QStringLiteral(":/disk_folder.png");
    int kind = m_fileType;
    // Only types outside 0 to 4 are worked out from the path: type 9 with "a.mp4" gets the video
    // icon, but type 0 keeps the icon for other files.
    if (kind < KindOther || kind > KindDocument) kind = KindOfPath(m_path);
    switch (kind) {
    case KindPicture: return QStringLiteral(":/file_kind_picture.png");
    case KindVideo: return QStringLiteral(":/file_kind_video.png");
    case KindAudio: return QStringLiteral(":/file_kind_audio.png");
    case KindDocument: return QStringLiteral(":/file_kind_document.png");
    default: return QStringLiteral(":/file_kind_other.png");
    }
}

QPixmap FileInfo::GetIcon() const { return QPixmap(OwnResource(IconName())); }

QPixmap FileInfo::GetDamagedIcon() const { return QPixmap(QStringLiteral(":/file_kind_damaged.png")); }

FileInfo PhotoModel::GetFileInfo() const { return FileInfo(m_FilePath, m_FileType, m_IsDir, m_ModifyTime); }
