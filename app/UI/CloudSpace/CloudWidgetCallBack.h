/*
 * Lets the cloud file page request listings and changes without knowing the class that carries
 * them out. The calls return nothing, so results must reach the page another way. Rename, delete
 * and move take ids, while download, cast and open take whole records.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "api_cloudspace.h"

// What the cloud file page asks of its controller; the page itself sends nothing.
class CloudWidgetCallBack {
public:
    virtual ~CloudWidgetCallBack() = default;
    virtual void LoadFileList() = 0;
    virtual void CreateFolder(const QString& parentId, const QString& name) = 0;
    virtual void RenameFile(const QString& id, const QString& name) = 0;
    virtual void SearchFile(const QString& key) = 0;
    virtual void DeleteFiles(const QStringList& ids) = 0;
    virtual void MoveFiles(const QStringList& ids, const QString& destDirId) = 0;
    virtual void DownloadFiles(QList<CloudFileItem> items) = 0;
    virtual void CastFilesToScreen(QList<CloudFileItem> items) = 0;
    virtual void UploadFiles(QStringList paths, const QString& directoryId) = 0;
    virtual void OpenFile(const CloudFileItem& item) = 0;
};
