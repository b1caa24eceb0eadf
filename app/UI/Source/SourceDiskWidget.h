#pragma once

#include "SourceBaseWidget.h"

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class SourceDiskDelegate;

// A folder-and-file list: a header with back, title, home, clear and cloud buttons; folder rows
// open, file rows are clicked like any source (at most once per kClickLockMs); a context menu
// sends files to the groups or deletes them.
class SourceDiskWidget : public SourceBaseWidget {
    Q_OBJECT
public:
    // A file click is taken once within this time.
    static constexpr int kClickLockMs = 350;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kTitlePixelSize = 14;
    enum HeaderMode { HeaderClear = 0, HeaderHome = 1 };

    explicit SourceDiskWidget(QWidget* parent = nullptr);

    SourceBaseDelegate* ItemDelegate() override;
    SourceDiskDelegate* DiskDelegate();
    // Builds the header once and puts it at the top of the main layout.
    QFrame* Header();
    void SetHeaderMode(int mode);
    void SetHeaderTitle(const QString& title);
    bool IsDeleteAllowed() const { return m_deleteAllowed; }
    // A page whose header has none of the mode buttons may still offer deleting.
    void SetDeleteAllowed(bool allowed) { m_deleteAllowed = allowed; }
    bool IsClickLocked() const { return m_clickLock; }
    PhotoModel CurrentModel() const { return m_currentModel; }
    // The context menu for the row at the viewport point (null: no menu); the caller owns it.
    QMenu* CreateRightMenu(const QPoint& viewportPos);

public slots:
    void OnItemClicked(QModelIndex index);
    void OnRightMenuRequested() override;
    virtual void OnClearClicked();

signals:
    void goHome();
    void goBack();
    void showCloudSpace();
    void enterDir(QString path);
    void sendGroupFile(QList<PhotoModel> list, bool bAll);
    void deleteFile(QString path);

private:
    QPushButton* HeaderButton(const QString& name, const QString& text = QString());
    QAction* MenuAction(QAction*& action, int textId);
    void OnDelete();

    SourceDiskDelegate* m_delegate = nullptr;
    QFrame* m_header = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_homeButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_cloudButton = nullptr;
    QAction* m_sendAllAction = nullptr;
    QAction* m_sendOneAction = nullptr;
    QAction* m_deleteAction = nullptr;
    bool m_deleteAllowed = false;
    bool m_clickLock = false;
    PhotoModel m_currentModel;
};
