#pragma once

#include <QPushButton>

class QLabel;

// One working mode to choose: its name, what it does, and its port address button (with the DHCP
// server's button in route mode). Checkable; the page's button group keeps one checked.
class WorkingModeButton : public QPushButton {
    Q_OBJECT
public:
    WorkingModeButton(int mode, bool hasAccessPoint, QWidget* parent);

    int Mode() const { return m_mode; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* DescriptionLabel() const { return m_description; }
    // Null but in route mode.
    QPushButton* DHCPButton() const { return m_dhcp; }
    QPushButton* EthernetButton() const { return m_ethernet; }

    // The name of a working mode.
    static QString ModeName(int mode, bool hasAccessPoint);

    // As tall as its parts: a push button's own hint knows nothing of the layout inside it.
    QSize sizeHint() const override;

signals:
    void clickedDHCP(int mode);
    void clickedEthernet(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_mode = 0;
    bool m_hasAccessPoint = false;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_dhcp = nullptr;
    QPushButton* m_ethernet = nullptr;
};
