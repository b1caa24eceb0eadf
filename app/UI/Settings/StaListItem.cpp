#include "StaListItem.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Ours: the most room a name takes in a row, and the least it is squeezed to; a longer name is
// elided, whole in its tool tip.
constexpr int kNameWidth = 180;
constexpr int kNameLeastWidth = 40;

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
    // The name yields first when the row is narrow: the addresses keep their whole width.
    m_name->setMinimumWidth(kNameLeastWidth);
    layout->addWidget(m_name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_ip, 0, Qt::AlignVCenter);
    layout->addWidget(m_mac, 0, Qt::AlignVCenter);
    layout->addSpacing(20);
}

void StaListItem::SetColumnTitles(const QString& name, const QString& ip, const QString& mac) {
    setProperty("header", true);
    m_fullName = name;
    SetNameRoom(kNameWidth);
    m_ip->setText(ip);
    m_mac->setText(mac);
}

void StaListItem::SetStation(const StaEntity& station) {
    m_station = station;
    m_fullName = OrDashes(station.GetName());
    SetNameRoom(kNameWidth);
    m_ip->setText(OrDashes(station.GetIP()));
    m_mac->setText(OrDashes(station.GetMac()));
}

void StaListItem::SetNameRoom(int width) {
    m_name->ensurePolished();
    const int room = qBound(kNameLeastWidth, width, kNameWidth);
    const QString shown = m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, room);
    m_name->setText(shown);
    m_name->setToolTip(shown == m_fullName ? QString() : m_fullName);
}
