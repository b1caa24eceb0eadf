/*
 * Serves local files to the list in two parts: this model shows the contents of folders, and a
 * separate home model lists the places to start from. Both answer the Photo and Surface roles, so
 * the code that paints rows can treat them alike. The home model is filled on the first
 * HomeModel() call, from the system's volumes or from the entries given to SetTopEntries. Dragging
 * a file out goes through mimeData, which hands over its surface item.
 */
#include "SourceDiskLocalModel.h"

#include <QDataStream>
#include <QDir>
#include <QMimeData>
#include <QSet>
#include <QStorageInfo>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "SourceBaseModel.h"
#include "SourceRoles.h"

namespace {
constexpr int kNoLabel = 616;
const QStringList kPictures = {"*.png", "*.jpg", "*.bmp", "*.gif", "*.jpeg", "*.webp", "*.heic"};
const QStringList kSounds = {"*.mp3", "*.pcm", "*.wav", "*.flac", "*.wma", "*.m4a", "*.ape"};
const QStringList kVideos = {"*.mp4", "*.mov", "*.avi", "*.flv", "*.wmv", "*.mpeg", "*.mpg",
                             "*.3gp", "*.vob", "*.mkv", "*.asf", "*.rmvb", "*.ts",  "*.dat"};
const QStringList kDocuments = {"*.txt", "*.doc", "*.docx", "*.xls", "*.xlsx", "*.ppt", "*.pptx", "*.pdf"};
// File systems that hold no user files.
const QSet<QByteArray> kPseudo = {"proc",    "sysfs",     "tmpfs",      "devtmpfs", "devpts",    "cgroup",   "cgroup2",
                                  "securityfs", "pstore", "bpf",        "tracefs",  "debugfs",   "mqueue",   "hugetlbfs",
                                  "fusectl", "configfs",  "autofs",     "binfmt_misc", "nsfs",   "ramfs",    "efivarfs",
                                  "overlay", "squashfs",  "rpc_pipefs", "nfsd"};
}  // namespace

SourceDiskLocalModel::SourceDiskLocalModel(QObject* parent) : QFileSystemModel(parent) {
    // With this off, files that do not match the name filters are hidden instead of shown greyed
    // out.
    setNameFilterDisables(false);
    setReadOnly(true);
}

QStringList SourceDiskLocalModel::NameFilters(bool documents) {
    QStringList filters = kPictures + kSounds + kVideos;
    if (documents) filters += kDocuments;
    return filters;
}

QList<SourceDiskLocalModel::TopEntry> SourceDiskLocalModel::SystemTopEntries() {
    // The root and the home folder come first and are not marked as volumes, so they appear by
    // their plain path. The loop skips both paths to keep them from being listed twice.
    QList<TopEntry> entries{{QStringLiteral("/"), QString(), false}, {QDir::homePath(), QString(), false}};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || kPseudo.contains(volume.fileSystemType())) continue;
        if (volume.rootPath() == QLatin1String("/") || volume.rootPath() == QDir::homePath()) continue;
        entries.append({volume.rootPath(), volume.name(), true});
    }
    return entries;
}

QString SourceDiskLocalModel::VolumeName(const TopEntry& entry) {
    // A volume labelled DATA at /media/usb reads "DATA (/media/usb)"; one without a label gets the
    // kNoLabel text instead. Passing both values in one arg call keeps a "%2" inside a label from
    // being replaced.
    return QStringLiteral("%1 (%2)").arg(entry.label.isEmpty() ? kr::Text(kNoLabel) : entry.label, entry.path);
}

void SourceDiskLocalModel::SetTopEntries(const QList<TopEntry>& entries) {
    m_top = entries;
    // From here on the given entries replace the system's, even when the list is empty. If the
    // home model does not exist yet, they are kept until it is made.
    m_topSet = true;
    RebuildHomeModel();
}

SourceBaseModel* SourceDiskLocalModel::HomeModel() {
    if (!m_home) {
        m_home = new SourceBaseModel(this);
        RebuildHomeModel();
    }
    return m_home;
}

void SourceDiskLocalModel::RebuildHomeModel() {
    if (!m_home) return;
    if (!m_topSet) m_top = SystemTopEntries();
    m_home->clear();
    for (const TopEntry& entry : qAsConst(m_top)) {
        // The folder flag, path and name are set by hand after construction; QFileInfo, for one,
        // has an empty file name for "/".
        PhotoModel photo{QFileInfo(entry.path)};
        photo.SetIsDir(true);
        photo.SetFilePath(entry.path);
        photo.SetFileName(entry.volume ? VolumeName(entry) : entry.path);
        auto* row = new QStandardItem(QStringLiteral("-1"));
        row->setData(QVariant::fromValue(photo), SourceRole::Photo);
        // Built only after the setters above, so that the surface item is made from the corrected
        // path and name.
        row->setData(QVariant::fromValue(SurfaceItem(photo)), SourceRole::Surface);
        m_home->appendRow(row);
    }
}

QVariant SourceDiskLocalModel::data(const QModelIndex& index, int role) const {
    // Both roles are worked out from the file information on every call; nothing is kept between
    // calls.
    if (role == SourceRole::Photo) return QVariant::fromValue(PhotoModel(fileInfo(index)));
    if (role == SourceRole::Surface) return QVariant::fromValue(SurfaceItem(PhotoModel(fileInfo(index))));
    return QFileSystemModel::data(index, role);
}

Qt::ItemFlags SourceDiskLocalModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return QFileSystemModel::flags(index);
    // Rows can be selected and dragged, but neither edited nor dropped on.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

int SourceDiskLocalModel::rowCount(const QModelIndex& parent) const {
    // While the root path is empty, no parent has any rows.
    return rootPath().isEmpty() ? 0 : QFileSystemModel::rowCount(parent);
}

QStringList SourceDiskLocalModel::mimeTypes() const { return {QString::fromLatin1(kSurfaceMimeType)}; }

QMimeData* SourceDiskLocalModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index is carried, however many are selected. Folders and items of a type
    // other than 7 give null, and then the view starts no drag.
    if (indexes.isEmpty()) return nullptr;
    const QModelIndex first = indexes.first();
    const SurfaceItem item = first.data(SourceRole::Surface).value<SurfaceItem>();
    if (item.GetType() != 7 || first.data(SourceRole::Photo).value<PhotoModel>().GetIsDir()) return nullptr;
    QMimeData* mime = SourceBaseModel::SurfaceMimeData(item);
    // Listeners learn of the drag here, once its data exists; refused items return earlier and
    // emit nothing.
    emit mineDataSended(first);
    return mime;
}
