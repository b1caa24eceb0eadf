/*
 * Keeps a column of network rows above one permanent row and turns the rows' signals into signals
 * that carry the network. SetWifiList replaces the network rows as a whole, while UpdateWifi
 * refreshes a single row in place. Network rows and the permanent row go through the same Connect,
 * which tells them apart by HasWifi.
 */
#include "WifiListWidget.h"

#include <QVBoxLayout>

#include "KRQssReader.h"
#include "NetworkKeys.h"

#include "WifiListItem.h"

WifiListWidget::WifiListWidget() : KRWidget(nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(20, 10, 20, 10);
    m_last = new WifiListItem(this);
    m_last->setProperty("interval", false);
    Connect(m_last);
    m_layout->addWidget(m_last);
    // Its own sheet: the rows keep their look in whatever page or dialog holds them.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QString::fromLatin1(kNetworkStyleSheet)));
}

void WifiListWidget::Connect(WifiListItem* row) {
    // The record is read when the signal fires, so a row refreshed by UpdateWifi reports its
    // newest data.
    connect(row, &WifiListItem::toggled, this, [this, row] {
        if (row->HasWifi()) emit toggledWifi(row->GetWifi());
        else emit addOtherWifi();
    });
    connect(row, &WifiListItem::showInfo, this, [this, row] {
        if (row->HasWifi()) emit showWifiInfo(row->GetWifi());
    });
}

void WifiListWidget::SetWifiList(const QList<Wifi>& list) {
    // The old rows are destroyed at once, so this must not run from inside one of their signals.
    qDeleteAll(m_rows);
    m_rows.clear();
    // Inserting at 0 from the end keeps list order above the last row: for A, B, C the layout ends
    // as A, B, C, last, while m_rows holds C, B, A.
    for (int i = list.size() - 1; i >= 0; --i) {
        auto* row = new WifiListItem(this);
        row->SetWifi(list.at(i));
        row->setProperty("interval", i % 2 == 1);
        m_layout->insertWidget(0, row);
        m_rows.append(row);
        Connect(row);
    }
    // The last row continues the striping as index list.size(): after three networks it is index 3
    // and gets true, after two it gets false.
    m_last->setProperty("interval", list.size() % 2 == 1);
}

void WifiListWidget::UpdateWifi(const Wifi& wifi) {
    // The SSID is the only match, and the search runs from the bottom of the list; an unknown SSID
    // changes nothing.
    for (WifiListItem* row : m_rows) {
        if (row->GetWifi().GetSSID() == wifi.GetSSID()) {
            row->SetWifi(wifi);
            return;
        }
    }
}

QList<WifiListItem*> WifiListWidget::Rows() const {
    QList<WifiListItem*> rows;
    for (int i = m_rows.size() - 1; i >= 0; --i) rows.append(m_rows.at(i));
    rows.append(m_last);
    return rows;
}
