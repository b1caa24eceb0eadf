#pragma once

#include "SourceDiskWidgetController.h"

class SourceDiskLocalModel;

// The folders and media files of this computer. Its files are put on the box by uploading them
// (their items carry the local flag).
class SourceDiskLocalWidgetController : public SourceDiskWidgetController {
    Q_OBJECT
public:
    explicit SourceDiskLocalWidgetController(QObject* parent = nullptr);

    // Our marker of the top level (the root, the home folder and the volumes); never a real path.
    QString HomePath() override { return QStringLiteral(":/"); }
    QAbstractItemModel* ListModel() override;
    SourceDiskLocalModel* LocalModel();
    void RefreshList() override;
    void WidgetConnect() override;
    // The folder now shown (HomePath() at the top level).
    QString CurrentPath() const { return m_currentPath; }

public slots:
    void OnRequestDiskFilesWithPath(QString path) override;
    void OnDirectoryLoaded(QString path);

private:
    SourceDiskLocalModel* m_model = nullptr;
    QString m_currentPath;
};
