#pragma once

#include "SourceBaseWidget.h"

class QAction;
class QMenu;
class QPushButton;
class SourceGroupGuestDelegate;

// The group guest list: the groups and the files they shared; files are deleted one by one from
// their menu or all at once with the clear button.
class SourceGroupGuestWidget : public SourceBaseWidget {
    Q_OBJECT
public:
    explicit SourceGroupGuestWidget(QWidget* parent = nullptr);

    SourceBaseDelegate* ItemDelegate() override;
    SourceGroupGuestDelegate* GuestDelegate();
    QPushButton* ClearButton();
    // The context menu for the row at the viewport point (null: no menu); the caller owns it.
    QMenu* CreateRightMenu(const QPoint& viewportPos);

public slots:
    void OnRightMenuRequested() override;
    void OnClearClicked();

signals:
    void deleteFile(QString path);

private:
    void OnDelete();

    SourceGroupGuestDelegate* m_delegate = nullptr;
    QPushButton* m_clearButton = nullptr;
    QAction* m_deleteAction = nullptr;
};
