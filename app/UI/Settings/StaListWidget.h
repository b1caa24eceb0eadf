#pragma once

#include <QList>

#include "KRWidget.h"
#include "StaEntity.h"

class QVBoxLayout;
class StaListItem;

// The stations of the access point under the heads of their columns, one row each in list order,
// every second row striped.
class StaListWidget : public KRWidget {
    Q_OBJECT
public:
    StaListWidget();

    void SetStations(const QList<StaEntity>& stations);
    // The rows in list order.
    QList<StaListItem*> Rows() const;
    // The column heads (null before the first list; hidden while the list is empty).
    StaListItem* Header() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives every name the room its row leaves beside the addresses, so that the list fits its width.
    void FitNames();

    QVBoxLayout* m_layout = nullptr;
    StaListItem* m_header = nullptr;
    // Built from the last station to the first.
    QList<StaListItem*> m_rows;
};
