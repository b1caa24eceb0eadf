#pragma once

#include "KRWidget.h"
#include "Wifi.h"

class QLabel;
class QPushButton;

// One row of the Wi-Fi list: the network's name, its state, a lock for a secured network, its
// signal, an information button for the connected network and an arrow. A row without a network
// is the list's last row ("other network").
class WifiListItem : public KRWidget {
    Q_OBJECT
    Q_PROPERTY(bool ShowLine READ GetShowLine WRITE SetShowLine NOTIFY OnShowLineChanged)
public:
    // Names wider than this are elided to kElidedWidth.
    static constexpr int kMaxNameWidth = 200;
    static constexpr int kElidedWidth = 196;

    explicit WifiListItem(QWidget* parent);

    void SetWifi(const Wifi& wifi);
    bool HasWifi() const { return m_hasWifi; }
    Wifi GetWifi() const { return m_wifi; }

    bool GetShowLine() const { return m_showLine; }
    void SetShowLine(bool show);

    QLabel* NameLabel() const { return m_name; }
    QLabel* StatusLabel() const { return m_status; }
    QLabel* LockLabel() const { return m_lock; }
    QLabel* SignalLabel() const { return m_signal; }
    QPushButton* InfoButton() const { return m_info; }

signals:
    void toggled();
    void showInfo();
    void OnShowLineChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Wifi m_wifi;
    bool m_hasWifi = false;
    bool m_showLine = true;
    QLabel* m_name = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_lock = nullptr;
    QLabel* m_signal = nullptr;
    QPushButton* m_info = nullptr;
    QLabel* m_arrow = nullptr;
};
