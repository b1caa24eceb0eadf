/*
 * Shows the snapshot list beside a column of buttons and turns user actions into signals that
 * carry a snapshot id where one is needed. It performs no operation itself: whoever owns the page
 * sets the model, handles the signals and calls UpdateEmpty after the rows change. Clearing,
 * deleting and renaming first ask in a message box and emit once it is accepted, while adding,
 * applying and closing emit at once. The boxes share one slot, m_box, so NewBox removes the
 * previous box before OpenBox shows the next. Rename and delete work on m_contextItem, which the
 * context menu fills before it opens.
 */
#include "LayoutSnapshotWidget.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "CentredListView.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"
#include "LayoutSnapshotDelegate.h"
#include "KRTheme.h"

namespace {
using kr::Text;
constexpr int kListSpacing = 5;
constexpr int kButtonSpacing = 16;
constexpr int kButtonsBottom = 14;
}  // namespace

LayoutSnapshotWidget::LayoutSnapshotWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_left = new KRContainer(this);
    m_left->setObjectName(QStringLiteral("left-container"));
    m_right = new KRWidget(this);
    m_right->setObjectName(QStringLiteral("right-container"));
    // The list side takes the spare width through its stretch of 1; the button column keeps its
    // own width.
    layout->addWidget(m_left, 1);
    layout->addWidget(m_right);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("layout_snapshot_widget.qss")));

    // The thumbnails stand in the middle of the page, the room beside them split on both sides; a
    // cell wider than the page loses its empty edges evenly.
    auto* list = new CentredListView;
    list->SetCentreWideItems(true);
    m_list = list;
    m_list->setObjectName(QStringLiteral("surface-listview"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(kListSpacing);
    m_list->setDragEnabled(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the view emits customContextMenuRequested instead of handling the menu
    // event itself.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view does not take ownership of its delegate, so the list is given as parent to free it.
    m_list->setItemDelegate(new LayoutSnapshotDelegate(m_list));
    // The delegate shortens long names with an ellipsis; the tooltip gives the full one.
    ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); });
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    connect(m_list, &QListView::customContextMenuRequested, this, &LayoutSnapshotWidget::OnRightMenuRequested);
    connect(m_list, &QListView::clicked, this, &LayoutSnapshotWidget::OnItemClicked);

    m_empty = new QLabel(KRTextWrap::KeepLastWords(Text(630)));
    m_empty->setObjectName(QStringLiteral("empty-widget"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_left->AddWidget(m_list);
    m_left->AddWidget(m_empty);
    // No model is set yet, so the page starts with the empty label until UpdateEmpty finds rows.
    m_left->ShowWidget(m_empty);

    // The right panel's pages share the column's width, so the panel does not jump between them.
    m_right->setMinimumWidth(KRTheme::Pixels("panel-button-column"));
    auto* right = new QVBoxLayout(m_right);
    // Clear of the column's left border line; the style sheet keeps the buttons off its sides.
    right->setContentsMargins(1, 0, 0, kButtonsBottom);
    right->setSpacing(kButtonSpacing);
    m_add = new QPushButton(Text(621), m_right);
    m_add->setObjectName(QStringLiteral("add-btn"));
    KRTheme::SizeButton(m_add, KRTheme::ButtonSize::Dialog);
    m_clear = new QPushButton(Text(622), m_right);
    m_clear->setObjectName(QStringLiteral("clear-btn"));
    KRTheme::SizeButton(m_clear, KRTheme::ButtonSize::Dialog);
    m_close = new QPushButton(Text(624), m_right);
    m_close->setObjectName(QStringLiteral("close-btn"));
    KRTheme::SizeButton(m_close, KRTheme::ButtonSize::Dialog);
    // This stretch and the one after the clear button share the free height equally, which centres
    // add and clear above the close button at the bottom.
    right->addStretch();
    right->addWidget(m_add);
    right->addWidget(m_clear);
    right->addStretch();
    right->addWidget(m_close);
    connect(m_add, &QPushButton::clicked, this, &LayoutSnapshotWidget::addSnapshot);
    // Clear goes through a slot that asks first, whereas add and close are passed straight on as
    // signals.
    connect(m_clear, &QPushButton::clicked, this, &LayoutSnapshotWidget::OnClear);
    connect(m_close, &QPushButton::clicked, this, &LayoutSnapshotWidget::closeSnapshot);
}

// The box's parent is the native window, not this page, so it would outlive the page if it were
// not deleted here.
LayoutSnapshotWidget::~LayoutSnapshotWidget() { delete m_box; }

KRMessageBox* LayoutSnapshotWidget::MessageBox() const { return m_box; }

void LayoutSnapshotWidget::UpdateEmpty() {
    // A missing model counts as empty. The clear button follows the same test, so it is disabled
    // when there is nothing to clear.
    const bool rows = m_list->model() && m_list->model()->rowCount() > 0;
    m_left->ShowWidget(rows ? static_cast<QWidget*>(m_list) : m_empty);
    m_clear->setEnabled(rows);
}

// The action belongs to the page and is reused by later menus. It holds no snapshot of its own:
// OnRename reads m_contextItem when it is triggered.
QAction* LayoutSnapshotWidget::RenameAction() {
    if (!m_renameAction) {
        m_renameAction = new QAction(Text(627), this);
        connect(m_renameAction, &QAction::triggered, this, &LayoutSnapshotWidget::OnRename);
    }
    return m_renameAction;
}

QAction* LayoutSnapshotWidget::DeleteAction() {
    if (!m_deleteAction) {
        m_deleteAction = new QAction(Text(625), this);
        connect(m_deleteAction, &QAction::triggered, this, &LayoutSnapshotWidget::OnDelete);
    }
    return m_deleteAction;
}

// A click applies the snapshot without asking. The id comes from the item stored in the row, not
// from the row number, which can change with a new list.
void LayoutSnapshotWidget::OnItemClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    emit applySnapshot(index.data(LayoutSnapshotDelegate::kItemRole).value<LayoutSnapshotItem>().GetSnapshotId());
}

void LayoutSnapshotWidget::OnRightMenuRequested() {
    // The cursor position is global, while indexAt expects viewport coordinates, hence the
    // mapping. A click beside the cells gives an invalid index and opens no menu.
    const QModelIndex index = m_list->indexAt(m_list->viewport()->mapFromGlobal(QCursor::pos()));
    if (!index.isValid()) return;
    // Keeps a copy of the item, not the index: exec() below runs an event loop, in which a new
    // list may replace the rows.
    m_contextItem = index.data(LayoutSnapshotDelegate::kItemRole).value<LayoutSnapshotItem>();
    // The menu lives on the stack for the length of exec(). The actions survive it, since
    // addAction does not pass them to the menu.
    QMenu menu(this);
    menu.addAction(RenameAction());
    menu.addAction(DeleteAction());
    menu.exec(QCursor::pos());
}

KRMessageBox* LayoutSnapshotWidget::NewBox(int type) {
    // Deletes a box that is still open, so pointers to it must not be used after this call. When
    // there is none, the QPointer is null and the delete does nothing.
    delete m_box;
    auto* box = new KRMessageBox(type, QMessageBox::Ok | QMessageBox::Cancel, nativeParentWidget());
    m_box = box;
    return box;
}

void LayoutSnapshotWidget::OpenBox(KRMessageBox* box) {
    // The box closes from its own signal: it goes once that has returned.
    QPointer<KRMessageBox> guard(box);
    // The queued connection delays the delete until the box's signal has returned; deleting the
    // sender inside its own signal would leave it running on freed memory. The guard is a QPointer
    // because NewBox may delete the box before the queued call runs.
    connect(box, &KRFrame::closed, this, [this, guard]() {
        if (!guard) return;  // a newer box replaced it meanwhile
        if (m_box == guard) m_box = nullptr;
        delete guard.data();
    }, Qt::QueuedConnection);
    box->open();
}

void LayoutSnapshotWidget::OnClear() {
    KRMessageBox* box = NewBox(KRMessageBox::TYPE_MESSAGE);
    box->setObjectName(QStringLiteral("clear-box"));
    box->setTitle(Text(622));
    box->setMessage(Text(623));
    box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, [this]() {
        qDebug() << "clear action";
        emit clearSnapshot();
    });
    OpenBox(box);
}

void LayoutSnapshotWidget::OnDelete() {
    KRMessageBox* box = NewBox(KRMessageBox::TYPE_MESSAGE);
    box->setObjectName(QStringLiteral("delete-box"));
    box->setTitle(Text(625));
    box->setMessage(Text(626));
    box->setDestructive();
    // The id is fixed when the box opens, so a later change of m_contextItem cannot redirect the
    // delete to another snapshot.
    const int id = m_contextItem.GetSnapshotId();
    connect(box, &KRMessageBox::accepted, this, [this, id]() {
        qDebug() << "delete action";
        emit deleteSnapshot(id);
    });
    OpenBox(box);
}

void LayoutSnapshotWidget::OnRename() {
    KRMessageBox* box = NewBox(KRMessageBox::TYPE_INPUT);
    box->setObjectName(QStringLiteral("rename-box"));
    box->setTitle(Text(628));
    QLineEdit* edit = box->textInput()->lineEdit();
    // The present name is filled in and later selected, so typing replaces it while a small
    // correction stays possible.
    edit->setText(m_contextItem.GetSnapshotName());
    auto* validator = new BaseValidator(edit);
    validator->setRange(kMinNameLength, kMaxNameLength);
    edit->setValidator(validator);
    edit->selectAll();
    const int id = m_contextItem.GetSnapshotId();
    // The box is the sender of accepted, so it still exists while its text is read. Outer blanks
    // are dropped: " Hall " is sent as "Hall".
    connect(box, &KRMessageBox::accepted, this, [this, box, id]() { emit renameSnapshot(id, box->text().trimmed()); });
    OpenBox(box);
}
