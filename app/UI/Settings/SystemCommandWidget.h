#pragma once

#include "KRWidget.h"

class QPushButton;

// The system page's three commands for the box: factory reset, restart and shut down.
class SystemCommandWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kFactoryReset = 86;
    static constexpr int kRestart = 87;
    static constexpr int kShutDown = 88;

    explicit SystemCommandWidget(QWidget* parent = nullptr);

    QPushButton* Button(int command) const;

signals:
    void onCommand(int command);

private:
    QPushButton* AddButton(int textId, const QString& name, int command, const char* role);
};
