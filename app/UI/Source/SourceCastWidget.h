#pragma once

#include "SourceBaseWidget.h"

class QAction;
class QMenu;
class QPushButton;
class SourceCastDelegate;

// The cast list: the sources cast to the box, a context menu per source and a button that closes
// every ordinary cast.
class SourceCastWidget : public SourceBaseWidget {
    Q_OBJECT
public:
    explicit SourceCastWidget(QWidget* parent = nullptr);

    SourceBaseDelegate* ItemDelegate() override;
    QPushButton* ClearButton();
    // The context menu for the row at the viewport point (null: no menu); the caller owns it.
    QMenu* CreateRightMenu(const QPoint& viewportPos);

public slots:
    void OnRightMenuRequested() override;
    virtual void OnClearClicked();

private:
    QAction* Action(QAction*& action, int textId, void (SourceCastWidget::*slot)());
    void OnTop();
    void OnUnTop();
    void OnRename();
    void OnSendGroup();
    void OnClose();
    void OnEditRemotePicture();

    SourceCastDelegate* m_castDelegate = nullptr;
    QPushButton* m_clearButton = nullptr;
    QAction* m_topAction = nullptr;
    QAction* m_unTopAction = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_sendGroupAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_editRemoteAction = nullptr;
};
