/*
 * Turns disk listing entries into FileInfo values in listing order; a directory becomes KindOther
 * whatever file type its entry holds.
 */
#include "api_disks.h"

FileInfo DiskFileEntry::ToFileInfo() const {
    return FileInfo(m_Path, m_IsDir ? FileInfo::KindOther : m_FileType, m_IsDir, m_ModifyTime);
}

QList<FileInfo> DiskPathResponse::GetDataList() const {
    QList<FileInfo> list;
    list.reserve(m_Files.size());
    for (const DiskFileEntry& entry : m_Files) list.append(entry.ToFileInfo());
    return list;
}
