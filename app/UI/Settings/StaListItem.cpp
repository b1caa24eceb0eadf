#include "StaListItem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Ours: the name's room in a row; a longer name is elided, whole in its tool tip.
constexpr int kNameWidth = 180;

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

void StaListItem::SetColumnTitles(const QString& name, const QString& ip, const QString& mac) {
    setProperty("header", true);
    m_name->setText(name);
    m_ip->setText(ip);
    m_mac->setText(mac);
}

void StaListItem::SetStation(const StaEntity& station) {
    m_station = station;
    const QString name = OrDashes(station.GetName());
    const QString shown = m_name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth);
    m_name->setText(shown);
    m_name->setToolTip(shown == name ? QString() : name);
    m_ip->setText(OrDashes(station.GetIP()));
    m_mac->setText(OrDashes(station.GetMac()));
}
