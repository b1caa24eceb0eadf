#pragma once

#include <QPushButton>

#include "KRWidget.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QMenu;

// A window layout button; the toolbar button carries a small menu button in its corner.
class WindowLayoutButton : public QPushButton {
    Q_OBJECT
public:
    explicit WindowLayoutButton(QWidget* parent = nullptr, bool hasMenu = false);
    ~WindowLayoutButton() override;

    QPushButton* MenuButton() const { return m_menuButton; }
    virtual void ShowMenu() {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_hasMenu = false;
    QPushButton* m_menuButton = nullptr;
};

// The layout with the box's toolbar at one side: its menu picks left (2) or right (1).
class WindowLayoutToolBarBtn : public WindowLayoutButton {
    Q_OBJECT
public:
    enum Location { Right = 1, Left = 2 };

    explicit WindowLayoutToolBarBtn(QWidget* parent = nullptr);
    ~WindowLayoutToolBarBtn() override;

    int Location() const { return m_location; }
    void SetLocation(int location) { m_location = location; }
    void SetActionsCheckable(bool checkable);
    QAction* LeftAction();
    QAction* RightAction();
    // The menu as ShowMenu runs it (built with its check marks set); tests read it.
    QMenu* BuildMenu();
    void ShowMenu() override;

signals:
    void action(int location);

private:
    void CreateActions();

    int m_location = 0;
    QActionGroup* m_actions = nullptr;
    QAction* m_left = nullptr;
    QAction* m_right = nullptr;
    bool m_checkable = true;
};

// The window layout page: four layouts of the box's windows, one of them with a toolbar side.
class WindowLayoutWidget : public KRWidget {
    Q_OBJECT
public:
    explicit WindowLayoutWidget(QWidget* parent = nullptr);
    ~WindowLayoutWidget() override;

    void SetChecked(int layout, int location);
    void SetExtraLayoutsVisible(bool visible);
    void SetType(int type);
    int Type() const { return m_type; }
    QButtonGroup* ButtonGroup() const { return m_group; }
    WindowLayoutToolBarBtn* ToolBarButton() const { return m_toolbar; }

signals:
    void btnClicked(int mode, int location);

private:
    QButtonGroup* m_group = nullptr;
    WindowLayoutToolBarBtn* m_toolbar = nullptr;
    int m_type = 0;
};
