#pragma once

#include <QStandardItemModel>

class SurfaceItem;

// The model of a source list. A dragged row travels as "custom/surface": exactly one SurfaceItem,
// written with Common's stream operator.
class SourceBaseModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit SourceBaseModel(QObject* parent = nullptr);

    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // The drag data of one source: the item under "custom/surface".
    static QMimeData* SurfaceMimeData(const SurfaceItem& item);

signals:
    void mineDataSended(QModelIndex indexe) const;

private:
    void OnMimeDataSended(const QModelIndex& index);
};
