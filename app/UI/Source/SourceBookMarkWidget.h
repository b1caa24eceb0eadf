#pragma once

#include <QPointer>

#include "SourceBaseWidget.h"

class BookMarkEditWidget;
class QAction;
class QMenu;
class QPushButton;
class SourceBookMarkDelegate;

// The bookmark page: the list on the left; add, clear and close on the right; modify and delete
// in the context menu.
class SourceBookMarkWidget : public SourceBaseWidget {
    Q_OBJECT
public:
    explicit SourceBookMarkWidget(QWidget* parent = nullptr);
    ~SourceBookMarkWidget() override;

    SourceBaseDelegate* ItemDelegate() override;
    // The context menu for the row at the viewport point (null: no menu); the caller owns it.
    QMenu* CreateRightMenu(const QPoint& viewportPos);
    BookMarkEditWidget* EditDialog() const { return m_editDialog; }
    KRMessageBox* ClearDialog() const { return m_clearDialog; }
    void CloseEditDialog();
    QPushButton* AddButton() const { return m_addButton; }
    QPushButton* ClearButton() const { return m_clearButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QAction* ModifyAction() const { return m_modifyAction; }
    QAction* DeleteAction() const { return m_deleteAction; }

public slots:
    void OnRightMenuRequested() override;

signals:
    void deleteBookMark(SurfaceItem item);
    void addBookMark(QString name, QString webSite);
    void modifyBookMark(SurfaceItem item, QString name, QString webSite);
    void clearBookMark();
    void closeBookMark();

private:
    BookMarkEditWidget* OpenEditDialog(int titleId);
    void OnAdd();
    void OnClear();
    void OnModify();
    void OnDelete();

    SourceBookMarkDelegate* m_bookMarkDelegate = nullptr;
    KRWidget* m_left = nullptr;
    KRWidget* m_right = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QAction* m_modifyAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QPointer<BookMarkEditWidget> m_editDialog;
    QPointer<KRMessageBox> m_clearDialog;
};
