#pragma once

#include <QList>

#include "KRWidget.h"
#include "Wifi.h"

class QVBoxLayout;
class WifiListItem;

// The networks the box sees, one row each in list order, and a last row to add another network.
// Rows carry the "interval" property on every second row for the style sheet's striping.
class WifiListWidget : public KRWidget {
    Q_OBJECT
public:
    WifiListWidget();

    void SetWifiList(const QList<Wifi>& list);
    void UpdateWifi(const Wifi& wifi);

    // The network rows in list order, then the last row.
    QList<WifiListItem*> Rows() const;
    WifiListItem* LastRow() const { return m_last; }

signals:
    void toggledWifi(Wifi wifi);
    void showWifiInfo(Wifi wifi);
    void addOtherWifi();

private:
    void Connect(WifiListItem* row);

    QVBoxLayout* m_layout = nullptr;
    // Built from the last network to the first.
    QList<WifiListItem*> m_rows;
    WifiListItem* m_last = nullptr;
};
