#pragma once

#include <QFileSystemModel>
#include <QList>

class SourceBaseModel;

// The folders and media files of this computer. Below the top level it is a file-system model whose
// rows answer role 260 (PhotoModel) and 261 (SurfaceItem); files that match no filter are hidden and
// a file row drags as "custom/surface". The top level (the root, the home folder and the mounted
// volumes) is a list of folder rows of its own, HomeModel().
class SourceDiskLocalModel : public QFileSystemModel {
    Q_OBJECT
public:
    struct TopEntry {
        QString path;
        QString label;  // a volume's label; empty: none
        bool volume = false;
    };

    explicit SourceDiskLocalModel(QObject* parent = nullptr);

    // Name filters in order: pictures, sounds, videos, and documents when asked for.
    static QStringList NameFilters(bool documents);
    // "/", the home folder and the mounted volumes that are ready and not pseudo file systems.
    static QList<TopEntry> SystemTopEntries();
    // A volume's row name: its label and mount path, or text 616 and the mount path.
    static QString VolumeName(const TopEntry& entry);

    // The top level's entries (tests set their own); the home model is rebuilt from them.
    void SetTopEntries(const QList<TopEntry>& entries);
    QList<TopEntry> TopEntries() const { return m_top; }
    SourceBaseModel* HomeModel();
    void RebuildHomeModel();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;

signals:
    void mineDataSended(QModelIndex indexe) const;

private:
    QList<TopEntry> m_top;
    bool m_topSet = false;
    SourceBaseModel* m_home = nullptr;
};
