/*
 * Builds the list window, with tiles and paging on the left and the buttons for the whole class on
 * the right, and turns what the teacher does into signals; it sends no request itself. The list
 * view gets no model here, so the owner must set one. A right click goes through
 * OnRightMenuRequested to MakeMenu, which remembers the classroom in m_menuMember; the chosen
 * action then emits changeMemberFun for it or opens the remark box, which emits setMemberAliasname
 * when accepted.
 */
#include "RemoteMemberListWidget.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "AppManager.h"
#include "CentredTileView.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "MemberBaseModel.h"
#include "RemoteMemberDelegate.h"
#include "KRTheme.h"

namespace {
constexpr int kLeading = 1;
constexpr int kMasterIdentity = 1;
constexpr int kActingMaster = 3;
constexpr int kTeacherCamera = 1;
constexpr int kPageButtonWidth = 60;
constexpr int kPageButtonHeight = 50;
// The right column's bottom margin; the paging bar keeps as much below its buttons, so that they
// and Close end on one line clear of the window's frame.
constexpr int kBottomMargin = 14;
constexpr int kAliasMaxLength = 30;

// The object name and the role property give a style sheet something to select the button by.
QPushButton* Button(const QString& name, int text, QWidget* parent, const QString& role) {
    auto* button = new QPushButton(kr::Text(text), parent);
    button->setObjectName(name);
    button->setProperty("role", role);
    return button;
}
}  // namespace

RemoteMemberListWidget::RemoteMemberListWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("RemoteMemberListWidget"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("remote_memberlist_widget.qss")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new KRContainer(this);
    left->setObjectName(QStringLiteral("left-container"));
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("left-widget"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The tiles' columns sit centred, so no blank strip is left beside them.
    m_list = new CentredTileView(RemoteMemberDelegate::kWidth, page);
    m_list->setObjectName(QStringLiteral("member-listview"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the touch gesture grabbed on the viewport below is what lets a
    // finger scroll the tiles.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(5);
    m_list->setDragEnabled(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Under this policy the view emits customContextMenuRequested; without it the connection to
    // OnRightMenuRequested would not fire.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view does not take ownership of its delegate, so the delegate is given this widget as
    // parent to be freed with it.
    m_list->setItemDelegate(new RemoteMemberDelegate(this));
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    connect(m_list, &QListView::customContextMenuRequested, this, &RemoteMemberListWidget::OnRightMenuRequested);
    connect(m_list, &QListView::clicked, this, &RemoteMemberListWidget::OnItemClicked);
    column->addWidget(m_list, 1);

    auto* pages = new QWidget(page);
    pages->setObjectName(QStringLiteral("page-widget"));
    auto* pageRow = new QHBoxLayout(pages);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // The bar is 50 + 2 * 14 = 78 pixels high, so the vertically centred buttons have 14 pixels
    // above and below them.
    pages->setFixedHeight(kPageButtonHeight + 2 * kBottomMargin);
    m_pageUp = Button(QStringLiteral("page-up-btn"), 1533, pages, QStringLiteral("secondary"));
    m_pageDown = Button(QStringLiteral("page-down-btn"), 1534, pages, QStringLiteral("secondary"));
    for (QPushButton* b : {m_pageUp, m_pageDown}) b->setFixedSize(kPageButtonWidth, kPageButtonHeight);
    pageRow->addStretch(1);
    pageRow->addWidget(m_pageUp, 0, Qt::AlignVCenter);
    pageRow->addWidget(m_pageDown, 0, Qt::AlignVCenter);
    pageRow->addStretch(1);
    // These connections join signal to signal, so a press is passed straight on and the paging
    // itself is left to the receiver.
    connect(m_pageUp, &QPushButton::clicked, this, &RemoteMemberListWidget::showPrePage);
    connect(m_pageDown, &QPushButton::clicked, this, &RemoteMemberListWidget::showNextPage);
    column->addWidget(pages);
    left->AddWidget(page);
    row->addWidget(left, 1);

    auto* right = new KRWidget(this);
    right->setObjectName(QStringLiteral("right-container"));
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(1, 0, 0, kBottomMargin);
    rightColumn->setSpacing(16);
    m_mute = Button(QStringLiteral("mute-btn"), 1540, right, QStringLiteral("secondary"));
    m_unmute = Button(QStringLiteral("unmute-btn"), 1541, right, QStringLiteral("secondary"));
    m_close = Button(QStringLiteral("close-btn"), 624, right, QStringLiteral("secondary"));
    for (QPushButton* b : {m_mute, m_unmute}) KRTheme::SizeButton(b);
    // Close ends on the paging buttons' line, as high as they are.
    m_close->setFixedHeight(kPageButtonHeight);
    m_close->setMinimumWidth(KRTheme::ButtonMinWidth());
    // Equal stretches above and below the mute pair centre it in the free height and push Close to
    // the bottom.
    rightColumn->addStretch(1);
    rightColumn->addWidget(m_mute);
    rightColumn->addWidget(m_unmute);
    rightColumn->addStretch(1);
    rightColumn->addWidget(m_close);
    connect(m_mute, &QPushButton::clicked, this, &RemoteMemberListWidget::allMemberSetMute);
    connect(m_unmute, &QPushButton::clicked, this, &RemoteMemberListWidget::allMemberSetUnmute);
    connect(m_close, &QPushButton::clicked, this, &RemoteMemberListWidget::closeMemberlist);
    row->addWidget(right);
}

// The box is a child of the native parent widget, not of this one, so it has to be deleted by
// hand; if it is already gone the pointer is null and the delete does nothing.
RemoteMemberListWidget::~RemoteMemberListWidget() { delete m_aliasBox.data(); }

void RemoteMemberListWidget::OnItemClicked(QModelIndex index) {
    if (!index.isValid()) return;
    // The flag sent is the tile's state before the click, so the receiver has to invert it to get
    // the wanted state.
    emit clicked(MemberBaseModel::Member(index), index.data(MemberBaseModel::SelectedRole).toBool());
}

// Takes the field by reference, so the first call creates the action and stores it there, and
// later calls return the same one. The handler is connected only at creation; connecting on each
// menu would emit the signal several times for one choice.
QAction* RemoteMemberListWidget::Action(QAction*& action) {
    if (!action) {
        action = new QAction(this);
        QAction* made = action;
        connect(made, &QAction::triggered, this, [this, made] {
            if (made == m_cameraAction) emit changeMemberFun(m_menuMember, kCamera);
            if (made == m_micAction) emit changeMemberFun(m_menuMember, kMicrophone);
            if (made == m_masterAction) emit changeMemberFun(m_menuMember, kMaster);
            if (made == m_aliasAction) OpenAliasBox(m_menuMember);
        });
    }
    return action;
}

QMenu* RemoteMemberListWidget::MakeMenu(const QModelIndex& index) {
    // A copy is kept, so the action still refers to the classroom the menu was opened on, even if
    // the tiles are rebuilt while it is open.
    m_menuMember = MemberBaseModel::Member(index);
    // The menu has no parent and belongs to the caller. Its actions are children of this widget,
    // so they survive the menu's deletion and are used again.
    auto* menu = new QMenu();
    menu->setObjectName(QStringLiteral("member-menu"));
    const bool teacherCamera = m_menuMember.GetVideoSource() == kTeacherCamera;
    QAction* camera = Action(m_cameraAction);
    // The master can only have its camera switched and its remark edited; the microphone and
    // master actions are offered for the other classrooms.
    if (m_menuMember.GetLessonIdentityType() == kMasterIdentity) {
        camera->setText(kr::Text(teacherCamera ? 1544 : 1546));
        menu->addAction(camera);
    } else {
        camera->setText(kr::Text(teacherCamera ? 1544 : 1545));
        menu->addAction(camera);
        QAction* mic = Action(m_micAction);
        mic->setText(kr::Text(m_menuMember.GetMicStatus() ? 582 : 583));
        menu->addAction(mic);
        QAction* master = Action(m_masterAction);
        master->setText(kr::Text(m_menuMember.GetLessonIdentityType() == kActingMaster ? 1548 : 1547));
        menu->addAction(master);
    }
    QAction* alias = Action(m_aliasAction);
    alias->setText(kr::Text(1542));
    menu->addAction(alias);
    return menu;
}

void RemoteMemberListWidget::OnRightMenuRequested() {
    if (AppManager::DefaultManager()->GetDataCenter()->GetHDKTLessonHeaderData().GetType() != kLeading) return;
    // The view's indexAt expects viewport coordinates, hence the mapping from the global cursor
    // position. Between tiles the index is invalid and no menu opens.
    const QModelIndex index = m_list->indexAt(m_list->viewport()->mapFromGlobal(QCursor::pos()));
    if (!index.isValid()) return;
    QMenu* menu = MakeMenu(index);
    // The call runs its own event loop and returns when the menu has closed, so the menu can be
    // deleted right after it.
    menu->exec(QCursor::pos());
    delete menu;
}

void RemoteMemberListWidget::OpenAliasBox(const OLCRAttendClass& member) {
    // Any earlier box goes first, so at most one is open; deleting null is harmless.
    delete m_aliasBox.data();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, nativeParentWidget());
    m_aliasBox = box;
    // An empty remark is allowed: it takes the remark away.
    box->setTitle(kr::Text(1543));
    KRLineEdit* edit = box->textInput()->lineEdit();
    edit->setMaxLength(kAliasMaxLength);
    edit->setText(member.GetOLCRShowName());
    edit->selectAll();
    // The classroom is captured by value, so the remark goes to the one the box was opened for.
    // Trimming turns " Room 2 " into "Room 2", and a text of blanks alone into an empty remark.
    connect(box, &KRMessageBox::accepted, this, [this, box, member] {
        emit setMemberAliasname(member, box->text().trimmed());
    });
    // Queued, so this runs from the event loop after the code that emitted closed has returned,
    // not in the middle of it.
    connect(box, &KRFrame::closed, this, [this, box] {
        if (m_aliasBox == box) m_aliasBox = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}
