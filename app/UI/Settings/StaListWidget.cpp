#include "StaListWidget.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "NetworkKeys.h"

namespace {
constexpr int kTextNameColumn = 91882;  // ours
constexpr int kTextIpColumn = 225;
constexpr int kTextMacColumn = 214;
}  // namespace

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
        // The heads of the three columns, above the rows; built as a row so that they line up.
        m_header = new StaListItem(this);
        m_header->SetColumnTitles(kr::Text(kTextNameColumn), kr::Text(kTextIpColumn), kr::Text(kTextMacColumn));
        m_layout->addWidget(m_header);
    }
    m_header->setVisible(!stations.isEmpty());
    for (int i = stations.size() - 1; i >= 0; --i) {
        auto* row = new StaListItem(this);
        row->SetStation(stations.at(i));
        row->setProperty("interval", i % 2 == 1);
        m_layout->insertWidget(1, row);
        m_rows.append(row);
    }
    // Each address column as wide as its widest value or head, so that the columns line up.
    QList<StaListItem*> all = m_rows;
    all.append(m_header);
    for (QLabel* (StaListItem::*column)() const : {&StaListItem::IpLabel, &StaListItem::MacLabel}) {
        int widest = 0;
        for (StaListItem* row : all) {
            QLabel* label = (row->*column)();
            label->ensurePolished();
            label->setMinimumWidth(0);
            widest = qMax(widest, label->sizeHint().width());
        }
        for (StaListItem* row : all) (row->*column)()->setMinimumWidth(widest);
    }
    FitNames();
}

void StaListWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    FitNames();
}

void StaListWidget::FitNames() {
    if (!m_layout) return;
    const QMargins margins = m_layout->contentsMargins();
    const int rowWidth = width() - margins.left() - margins.right();
    QList<StaListItem*> all = m_rows;
    all.append(m_header);
    for (StaListItem* row : all) {
        // The row at its least, less the name's least: what the other columns and gaps take.
        const int others = row->layout()->minimumSize().width() - row->NameLabel()->minimumWidth();
        row->SetNameRoom(rowWidth - others);
    }
}

QList<StaListItem*> StaListWidget::Rows() const {
    QList<StaListItem*> rows;
    for (int i = m_rows.size() - 1; i >= 0; --i) rows.append(m_rows.at(i));
    return rows;
}
