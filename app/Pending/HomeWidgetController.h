#pragma once

#include <QPointer>
#include <QWidget>

#include "KRWidgetController.h"

class PlayerContainer;
class PlayerWidgetController;

// The main window. Until its menus and panels are built it holds the live picture of the box alone.
class HomeWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit HomeWidgetController(QObject* parent = nullptr);
    ~HomeWidgetController() override;

    QWidget* Widget() override;
    void ShowHome();
    void HideHome();
    void ShowMemberList() {}
    void OnCallCapture(bool) {}
    PlayerWidgetController* PlayerController() { return m_player; }

signals:
    void showAbout();
    void logout(bool standBy);

private:
    PlayerWidgetController* m_player = nullptr;
};
