#pragma once

#include <QModelIndex>
#include <QPointer>

#include "KRWidget.h"
#include "LayoutSnapshotItem.h"

class KRContainer;
class KRMessageBox;
class QAction;
class QLabel;
class QListView;
class QPushButton;

// The snapshot page: the thumbnails (or the empty label) on the left, the buttons on the right.
class LayoutSnapshotWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kMinNameLength = 1;
    static constexpr int kMaxNameLength = 20;

    explicit LayoutSnapshotWidget(QWidget* parent = nullptr);
    ~LayoutSnapshotWidget() override;

    QListView* ListView() const { return m_list; }
    QLabel* EmptyLabel() const { return m_empty; }
    KRContainer* LeftContainer() const { return m_left; }
    KRMessageBox* MessageBox() const;
    // The context menu's actions (created on first use).
    QAction* RenameAction();
    QAction* DeleteAction();
    // Shows the list when it has rows, else the empty label.
    void UpdateEmpty();

public slots:
    void OnItemClicked(const QModelIndex& index);
    void OnRightMenuRequested();

signals:
    void addSnapshot();
    void clearSnapshot();
    void closeSnapshot();
    void renameSnapshot(int shotId, QString newName);
    void deleteSnapshot(int shotId);
    void applySnapshot(int shotId);

private:
    void OnClear();
    void OnDelete();
    void OnRename();
    KRMessageBox* NewBox(int type);
    void OpenBox(KRMessageBox* box);

    KRContainer* m_left = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    KRWidget* m_right = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QPointer<KRMessageBox> m_box;
    LayoutSnapshotItem m_contextItem;
};
