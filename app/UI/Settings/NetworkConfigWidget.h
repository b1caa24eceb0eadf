#pragma once

#include "KRWidget.h"

class QLabel;
class QPushButton;

// One summary block of the newer box's network page: a bold title over a description, a manage
// button and a config button. The parts are made on first use.
class NetworkConfigWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 80;

    NetworkConfigWidget();

    QLabel* TitleLabel();
    QLabel* DescriptionLabel();
    QPushButton* ManageButton();
    QPushButton* ConfigButton();

signals:
    void config();
    void manageDevice();

private:
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_manage = nullptr;
    QPushButton* m_config = nullptr;
};
