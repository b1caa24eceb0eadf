#pragma once

#include <QList>

#include "KRWidget.h"
#include "StaEntity.h"

class QVBoxLayout;
class StaListItem;

// The stations of the access point, one row each in list order, every second row striped.
class StaListWidget : public KRWidget {
    Q_OBJECT
public:
    StaListWidget();

    void SetStations(const QList<StaEntity>& stations);
    // The rows in list order.
    QList<StaListItem*> Rows() const;

private:
    QVBoxLayout* m_layout = nullptr;
    // Built from the last station to the first.
    QList<StaListItem*> m_rows;
};
