/*
 * Lets the user pick a department and then a room, with the data pushed in from outside and the
 * picks going out as signals. Signals have to be connected before SetDeptList is called, since it
 * already emits chooseDept for the first department; the rooms to show are then handed to
 * SetRoomList. The selected room is kept as a value, apart from the list that showed it.
 */
#pragma once

#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "KRMessageBox.h"
#include "api_schoolplatform.h"

class KRContainer;
class KRWidget;
class QLabel;
class QListView;
class QPushButton;
class QTreeView;

class KLDeptItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
};

class KLRoomItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
};

// A room card: the room's kind as an icon, its name and its kind in words.
class KLRoomItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Also the area that editorEvent tests, so the gap around a card does not count as the card.
    static QRect CardRect(const QRect& itemRect) { return itemRect.adjusted(1, 1, -8, -8); }
};

// Binding the box to a room of the school platform: the department tree, the rooms of the chosen
// department as cards and a path bar naming the selected room. Choices are reported as signals.
class KLRoomSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    // Roles above Qt::UserRole (256). Departments and rooms live in separate models, so 257 and
    // 258 can be used in both with different meanings.
    static constexpr int kDeptRole = 257;
    static constexpr int kDeptIdRole = 258;
    static constexpr int kRoomRole = 257;
    static constexpr int kRoomHitRole = 258;
    static constexpr int kRoomIdRole = 259;
    // Ours: a hostile tree stays small.
    static constexpr int kMaxDeptDepth = 16;
    static constexpr int kMaxDepts = 2000;
    static constexpr int kMaxRooms = 1000;

    explicit KLRoomSelectWidget(QWidget* parent = nullptr);

    bool acceptIntercept() override;
    void SetDeptList(QList<KLDeptInfo> list);
    void SetRoomList(QList<KLRoomInfo> list);

    QPushButton* ConfirmButton() const { return m_confirm; }
    QTreeView* DeptTree() const { return m_tree; }
    QListView* RoomList() const { return m_roomList; }
    QLabel* SelectedLabel() const { return m_selected; }
    QPushButton* ClearButton() const { return m_clear; }
    KLRoomInfo SelectedRoom() const { return m_room; }
    bool IsEmptyPageShown() const;

signals:
    void chooseRoom(KLRoomInfo room);
    void onLogout();
    void chooseDept(KLDeptInfo dept);

private:
    void AddDept(QStandardItem* parent, const KLDeptInfo& dept, int depth, int* count);
    void UpdatePathBar();
    QString DeptPath() const;

    QPushButton* m_confirm = nullptr;
    // Persistent, so it turns invalid by itself when the tree's model is cleared instead of
    // pointing at a deleted item.
    QPersistentModelIndex m_deptIndex;
    KLDeptInfo m_dept;
    KLRoomInfo m_room;
    // Path of the department in which m_room was clicked, with its closing dash; m_deptIndex may
    // have moved on since.
    QString m_roomPath;
    KRWidget* m_body = nullptr;
    KRContainer* m_deptContainer = nullptr;
    QTreeView* m_tree = nullptr;
    KRContainer* m_roomContainer = nullptr;
    QWidget* m_empty = nullptr;
    QListView* m_roomList = nullptr;
    KRWidget* m_path = nullptr;
    QLabel* m_selected = nullptr;
    QPushButton* m_clear = nullptr;
    KLRoomItemModel* m_roomModel = nullptr;
    KLRoomItemDelegate* m_roomDelegate = nullptr;
    KLDeptItemModel* m_deptModel = nullptr;
};
