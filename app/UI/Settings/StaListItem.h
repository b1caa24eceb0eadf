#pragma once

#include "KRWidget.h"
#include "StaEntity.h"

class QLabel;

// One station of the access point: its name, IP address and MAC address ("--" when empty).
class StaListItem : public KRWidget {
    Q_OBJECT
public:
    explicit StaListItem(QWidget* parent);

    void SetStation(const StaEntity& station);
    // Makes the row the list's column heads: the same columns, other words.
    void SetColumnTitles(const QString& name, const QString& ip, const QString& mac);
    // The room the name may take: the whole name when it fits, else elided with the whole name as
    // its tool tip. The list gives each row the room its width leaves beside the addresses.
    void SetNameRoom(int width);
    StaEntity Station() const { return m_station; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* IpLabel() const { return m_ip; }
    QLabel* MacLabel() const { return m_mac; }

private:
    StaEntity m_station;
    QString m_fullName;
    QLabel* m_name = nullptr;
    QLabel* m_ip = nullptr;
    QLabel* m_mac = nullptr;
};
