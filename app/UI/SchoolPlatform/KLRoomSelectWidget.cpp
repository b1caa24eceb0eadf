/*
 * Draws room cards and runs the dialog in which a department is picked from a tree and a room from
 * a list. SetDeptList fills the tree and emits chooseDept for the first department, as a click on
 * a department does later; rooms come in through SetRoomList. A click on a card copies the room
 * into m_room, together with the department path of that moment, and UpdatePathBar shows the path
 * bar's contents and enables the confirm button by m_room's id. The copy outlives a change of
 * department, so a room stays chosen while others are browsed.
 */
#include "KLRoomSelectWidget.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScroller>
#include <QTreeView>

#include "KLPaint.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRWidget.h"

namespace {
// The one type value shown as a classroom; every other value gets the second icon and text 1366.
constexpr int kClassroomType = 1;
}  // namespace

// --- room card ---

QSize KLRoomItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return index.isValid() ? QSize(160, 68) : QSize(0, 0);
}

void KLRoomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    const KLRoomInfo room = index.data(KLRoomSelectWidget::kRoomRole).value<KLRoomInfo>();
    // For a 160x68 item at 0,0 the card starts at 1,1 and is 151x59; the strip left free at the
    // right and bottom separates neighbouring cards.
    const QRect card = CardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(card, 2, 2);
    painter->fillPath(path, KRTheme::Color("surface-stripe"));
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(KRTheme::Color("accent"), 1));
        painter->drawRoundedRect(card, 2, 2);
    }
    painter->drawPixmap(QRect(card.left() + 15, card.top() + 15, 30, 30),
                        QPixmap(room.GetRoomType() == kClassroomType ? QStringLiteral(":/kl_classroom_icon.png")
                                                                      : QStringLiteral(":/kl_mettingroom_icon.png")));
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    // The text column starts 51 pixels in, 6 past the icon (15 + 30), and its width of the card's
    // minus 60 leaves 9 at the right: 91 pixels on a 151 pixel card.
    KLDrawElided(painter, QRect(card.left() + 51, card.top() + 14, card.width() - 60, 16), room.GetRoomName());
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text-secondary"));
    KLDrawElided(painter, QRect(card.left() + 51, card.top() + 32, card.width() - 60, 16),
               kr::Text(room.GetRoomType() == kClassroomType ? 1365 : 1366));
    painter->restore();
}

bool KLRoomItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (!index.isValid()) return false;
    const auto type = event->type();
    // Only these three types go on, because the cast to QMouseEvent below would be wrong for key
    // events, which a view also sends here.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    if (CardRect(option.rect).contains(pos) && !index.data(KLRoomSelectWidget::kRoomHitRole).toBool()) {
        model->setData(index, true, KLRoomSelectWidget::kRoomHitRole);
        return true;
    }
    return false;
}

// --- dialog ---

KLRoomSelectWidget::KLRoomSelectWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_deptModel = new KLDeptItemModel(this);
    m_roomModel = new KLRoomItemModel(this);

    m_body = new KRWidget;
    m_body->setFixedSize(600, 480);
    auto* column = new QVBoxLayout(m_body);
    auto* row = new QHBoxLayout;

    m_deptContainer = new KRContainer;
    m_deptContainer->setObjectName(QStringLiteral("depts-container"));
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("depts-tree-view"));
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_deptModel);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_deptContainer->AddWidget(m_tree);
    m_deptContainer->ShowWidget(m_tree);
    row->addWidget(m_deptContainer, 1);

    m_roomContainer = new KRContainer;
    m_roomContainer->setObjectName(QStringLiteral("room-container"));
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("empty-widget"));
    m_empty->setContentsMargins(0, 0, 0, 0);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 70, 0, 0);
    emptyLayout->setSpacing(14);
    emptyLayout->addStretch();
    auto* emptyIcon = new QLabel;
    emptyIcon->setPixmap(QPixmap(QStringLiteral(":/kl_no_room_icon.png")));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyText = new QLabel(kr::Text(1370));
    emptyText->setObjectName(QStringLiteral("empty-msg-label"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch();

    m_roomList = new QListView;
    m_roomList->setObjectName(QStringLiteral("room-list"));
    m_roomList->setViewMode(QListView::IconMode);
    m_roomList->setFlow(QListView::LeftToRight);
    m_roomList->setWrapping(true);
    m_roomList->setSpacing(10);
    m_roomList->setResizeMode(QListView::Adjust);
    m_roomList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_roomList->setMouseTracking(true);
    m_roomList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_roomList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_roomList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Icon mode makes items draggable by default, so this and the static movement come after
    // setViewMode, which switches dragging itself.
    m_roomList->setDragEnabled(false);
    m_roomList->setMovement(QListView::Static);
    m_roomList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QScroller::grabGesture(m_roomList->viewport(), QScroller::TouchGesture);
    m_roomList->setModel(m_roomModel);
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    m_roomDelegate = new KLRoomItemDelegate(m_roomList);
    m_roomList->setItemDelegate(m_roomDelegate);
    m_roomContainer->AddWidget(m_empty);
    m_roomContainer->AddWidget(m_roomList);
    row->addWidget(m_roomContainer, 2);
    column->addLayout(row);

    m_path = new KRWidget;
    m_path->setObjectName(QStringLiteral("path-widget"));
    auto* pathLayout = new QHBoxLayout(m_path);
    pathLayout->setContentsMargins(10, 10, -10, -10);
    pathLayout->setSpacing(0);
    auto* pre = new QLabel(kr::Text(1550));
    pre->setObjectName(QStringLiteral("path-pre-label"));
    pathLayout->addWidget(pre);
    m_selected = new QLabel;
    m_selected->setObjectName(QStringLiteral("selected-label"));
    // Names come from the platform's data: as plain text, a name with markup in it is shown
    // literally.
    m_selected->setTextFormat(Qt::PlainText);
    pathLayout->addWidget(m_selected);
    m_clear = new QPushButton;
    m_clear->setObjectName(QStringLiteral("clear-btn"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->hide();
    pathLayout->addWidget(m_clear);
    pathLayout->addStretch();
    column->addWidget(m_path);
    m_selected->hide();

    setWidget(m_body);
    setTitle(kr::Text(1367));
    // Logging out is the way out of the chooser; choosing the room is its one confirming button.
    addButton(kr::Text(1369), QMessageBox::AcceptRole);
    m_confirm = addButton(kr::Text(2), QMessageBox::ApplyRole);
    m_confirm->setEnabled(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] { emit chooseRoom(m_room); });
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("kl_room_select_widget.qss")));

    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        m_dept = index.data(kDeptRole).value<KLDeptInfo>();
        m_deptIndex = index;
        emit chooseDept(m_dept);
    });
    connect(m_roomList, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_room = index.data(kRoomRole).value<KLRoomInfo>();
        // The path is fixed here, as m_deptIndex moves on when another department is clicked while
        // this room stays chosen.
        m_roomPath = DeptPath();
        UpdatePathBar();
    });
    // Queued, so the button is hidden only after its own click has been fully delivered. The room
    // is emptied before UpdatePathBar, which reads it, and the list's reset drops the highlight.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_room = KLRoomInfo();
        UpdatePathBar();
        m_roomList->reset();
    }, Qt::QueuedConnection);
}

// The accept button means logging out here, so this emits onLogout and returns false in every
// case.
bool KLRoomSelectWidget::acceptIntercept() {
    emit onLogout();
    return false;
}

bool KLRoomSelectWidget::IsEmptyPageShown() const { return m_roomContainer->CurrentWidget() == m_empty; }

// Adds dept and then its children, depth first. count runs over the whole tree, not per branch:
// with kMaxDepts at 2000 the 2001st call returns before adding anything. Top departments have
// depth 1 and children are added while depth is below 16, so the deepest level shown is 16.
void KLRoomSelectWidget::AddDept(QStandardItem* parent, const KLDeptInfo& dept, int depth, int* count) {
    if (++*count > kMaxDepts) return;
    auto* item = new QStandardItem(dept.GetTitle());
    item->setEditable(false);
    item->setData(QVariant::fromValue(dept), kDeptRole);
    item->setData(dept.GetID(), kDeptIdRole);
    parent->appendRow(item);
    if (dept.GetHasChildren() && depth < kMaxDeptDepth) {
        for (const KLDeptInfo& child : dept.GetChildren()) AddDept(item, child, depth + 1, count);
    }
}

// Replaces the tree. Clearing the model makes the persistent m_deptIndex invalid; an empty list
// leaves it so and emits nothing.
void KLRoomSelectWidget::SetDeptList(QList<KLDeptInfo> list) {
    m_deptModel->clear();
    int count = 0;
    for (const KLDeptInfo& dept : list) AddDept(m_deptModel->invisibleRootItem(), dept, 1, &count);
    if (list.isEmpty()) return;
    m_deptIndex = m_deptModel->index(0, 0);
    m_dept = list.first();
    // setCurrentIndex emits no clicked signal, so m_dept is set and chooseDept emitted by hand.
    m_tree->setCurrentIndex(m_deptIndex);
    emit chooseDept(m_dept);
    m_tree->setFocus(Qt::OtherFocusReason);
}

// An empty list only switches to the empty page; the chosen room and the path bar stay as they
// are.
void KLRoomSelectWidget::SetRoomList(QList<KLRoomInfo> list) {
    if (list.isEmpty()) {
        m_roomContainer->ShowWidget(m_empty);
        return;
    }
    m_roomContainer->ShowWidget(m_roomList);
    m_roomModel->clear();
    for (const KLRoomInfo& room : list.mid(0, kMaxRooms)) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        item->setData(QVariant::fromValue(room), kRoomRole);
        item->setData(room.GetRoomId(), kRoomIdRole);
        m_roomModel->appendRow(item);
    }
    // The new items carry no selection, so the chosen room is highlighted again if this list has
    // it. Only the highlight changes: m_room and m_roomPath are kept either way.
    if (!m_room.GetRoomId().isEmpty()) {
        // Exactly this room: room "1" is not room "10".
        const QModelIndexList hits =
            m_roomModel->match(m_roomModel->index(0, 0), kRoomIdRole, m_room.GetRoomId(), 1,
                               Qt::MatchExactly | Qt::MatchWrap);
        if (!hits.isEmpty()) m_roomList->setCurrentIndex(hits.first());
    }
}

// Walks from the chosen department up to the root, putting each title in front: for "Lab" under
// "North" the path grows from "Lab-" to "North-Lab-", and the closing dash joins the room's name.
// Without a valid index the result is empty.
QString KLRoomSelectWidget::DeptPath() const {
    QString path;
    for (QModelIndex index = m_deptIndex; index.isValid(); index = index.parent())
        path.prepend(index.data(Qt::DisplayRole).toString() + QLatin1Char('-'));
    return path;
}

// An empty room id stands for no choice. The label then keeps its old text, which does not show
// because the label is hidden.
void KLRoomSelectWidget::UpdatePathBar() {
    const bool selected = !m_room.GetRoomId().isEmpty();
    m_selected->setVisible(selected);
    m_clear->setVisible(selected);
    if (selected) m_selected->setText(m_roomPath + m_room.GetRoomName());
    m_confirm->setEnabled(selected);
}
