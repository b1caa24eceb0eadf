#include "StaListItem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QString OrDashes(const QString& value) { return value.isEmpty() ? QStringLiteral("--") : value; }

QLabel* Label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

StaListItem::StaListItem(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 0, 0, 0);
    layout->setSpacing(20);
    m_name = Label("sta-name", this);
    m_ip = Label("sta-ip", this);
    m_mac = Label("sta-mac", this);
    layout->addWidget(m_name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_ip, 0, Qt::AlignVCenter);
    layout->addWidget(m_mac, 0, Qt::AlignVCenter);
    layout->addSpacing(20);
}

void StaListItem::SetStation(const StaEntity& station) {
    m_station = station;
    m_name->setText(OrDashes(station.GetName()));
    m_ip->setText(OrDashes(station.GetIP()));
    m_mac->setText(OrDashes(station.GetMac()));
}
