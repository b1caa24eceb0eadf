#pragma once

#include <QAbstractItemModel>
#include <QList>

#include "CommonApi.h"

// The teacher pens in five columns (check mark, number, name, id, state), with each pen's check
// mark (kSelectedRole) and the hovered row painted on the surface colour.
class WQLBStudentPenModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kPenRole = Qt::UserRole + 1;
    static constexpr int kSelectedRole = Qt::UserRole + 2;
    static constexpr int kColumnCount = 5;
    // Ours: the most pens a list shows.
    static constexpr int kMaxShownPens = 1000;
    // States reported by stateChanged.
    enum CheckState { kNoneChecked = 0, kSomeChecked = 1, kAllChecked = 2 };

    explicit WQLBStudentPenModel(QObject* parent = nullptr);

    // Takes a new list; the pens still in it keep their check marks.
    void SetPens(const QList<WQLBDevice>& pens);
    QList<WQLBDevice> Pens() const { return m_pens; }
    int HoveredRow() const { return m_hoveredRow; }
    void SetHoveredRow(int row) { m_hoveredRow = row; }
    // Reports the check state of the whole list.
    void UpdateCheckState();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void stateChanged(int state);

public slots:
    void onStateChanged(int state);

private:
    QList<WQLBDevice> m_pens;
    int m_hoveredRow = -1;
};
