#include "StaListWidget.h"

#include <QVBoxLayout>

#include "KRQssReader.h"
#include "NetworkKeys.h"

#include "StaListItem.h"

StaListWidget::StaListWidget() : KRWidget(nullptr) {
    // Its own sheet: the rows keep their look in whatever page or dialog holds them.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QString::fromLatin1(kNetworkStyleSheet)));
}

void StaListWidget::SetStations(const QList<StaEntity>& stations) {
    qDeleteAll(m_rows);
    m_rows.clear();
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(20, 10, 20, 10);
        m_layout->setSpacing(0);
    }
    for (int i = stations.size() - 1; i >= 0; --i) {
        auto* row = new StaListItem(this);
        row->SetStation(stations.at(i));
        row->setProperty("interval", i % 2 == 1);
        m_layout->insertWidget(0, row);
        m_rows.append(row);
    }
}

QList<StaListItem*> StaListWidget::Rows() const {
    QList<StaListItem*> rows;
    for (int i = m_rows.size() - 1; i >= 0; --i) rows.append(m_rows.at(i));
    return rows;
}
