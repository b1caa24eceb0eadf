/*
 * Lays out the bookmark list beside a column of buttons and turns the user's actions into signals;
 * it sends nothing to the box and changes no bookmark itself. Add and modify go through one edit
 * dialog, clear through a confirmation box, and modify and delete start from the context menu. The
 * menu's actions work on m_currentItem, which PickRow must have filled before they run. The edit
 * dialog stays open after apply until CloseEditDialog is called or the user dismisses it.
 */
#include "SourceBookMarkWidget.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "BookMarkEditWidget.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "SourceBookMarkDelegate.h"
#include "KRTheme.h"

namespace {
constexpr int kButtonSpacing = 16;
constexpr int kButtonsBottom = 14;
}  // namespace

SourceBookMarkWidget::SourceBookMarkWidget(QWidget* parent) : SourceBaseWidget(parent) {
    // Virtual calls resolve to this class's ItemDelegate only after the base constructor has
    // finished, so the delegate is installed from here.
    InstallItemDelegate();
    // The side column and its buttons as the add dialog draws them.
    setStyleSheet(styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("bookmark_edit_widget.qss"));
    SetEmptyContent(":/surfacelist_surface_none.png", kr::Text(1684));

    m_left = new KRWidget(this);
    m_left->setObjectName("left-container");
    MoveMainLayoutInto(m_left);
    m_right = new KRWidget(this);
    m_right->setObjectName("right-container");
    // A widget holds one layout, and Qt refuses a second, so the base's layout must have moved
    // into m_left before this line.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the list has a stretch factor, so it takes the extra width when the page grows.
    layout->addWidget(m_left, 1);
    layout->addWidget(m_right);

    // The right panel's pages share the column's width, so the panel does not jump between them.
    m_right->setMinimumWidth(KRTheme::Pixels("panel-button-column"));
    auto* buttons = new QVBoxLayout(m_right);
    buttons->setContentsMargins(1, 0, 0, kButtonsBottom);
    buttons->setSpacing(kButtonSpacing);
    m_addButton = new QPushButton(kr::Text(1678), m_right);
    m_addButton->setObjectName("add-bookmark-btn");
    KRTheme::SizeButton(m_addButton, KRTheme::ButtonSize::Dialog);
    m_clearButton = new QPushButton(kr::Text(622), m_right);
    m_clearButton->setObjectName("clear-bookmark-btn");
    KRTheme::SizeButton(m_clearButton, KRTheme::ButtonSize::Dialog);
    m_closeButton = new QPushButton(kr::Text(624), m_right);
    m_closeButton->setObjectName("close-bookmark-btn");
    KRTheme::SizeButton(m_closeButton, KRTheme::ButtonSize::Dialog);
    // The two stretches share the free height: add and clear sit in the middle, close at the
    // bottom.
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    connect(m_addButton, &QPushButton::clicked, this, &SourceBookMarkWidget::OnAdd);
    connect(m_clearButton, &QPushButton::clicked, this, &SourceBookMarkWidget::OnClear);
    connect(m_closeButton, &QPushButton::clicked, this, &SourceBookMarkWidget::closeBookMark);
}

// Both dialogs are created on other parents than this page, so they are deleted here. A dialog
// already gone has nulled its QPointer, and deleting null does nothing.
SourceBookMarkWidget::~SourceBookMarkWidget() {
    delete m_editDialog;
    delete m_clearDialog;
}

SourceBaseDelegate* SourceBookMarkWidget::ItemDelegate() {
    if (!m_bookMarkDelegate) m_bookMarkDelegate = new SourceBookMarkDelegate(this);
    return m_bookMarkDelegate;
}

void SourceBookMarkWidget::CloseEditDialog() { delete m_editDialog; }

// Replaces an edit dialog still open, so there is one at most. The caller fills it, connects
// onApply and opens it.
BookMarkEditWidget* SourceBookMarkWidget::OpenEditDialog(int titleId) {
    delete m_editDialog;
    // Over this page's window, which it shades while it shows.
    auto* dialog = new BookMarkEditWidget(window());
    dialog->setTitle(kr::Text(titleId));
    m_editDialog = dialog;
    connect(dialog, &KRMessageBox::rejected, this, [dialog] { dialog->deleteLater(); }, Qt::QueuedConnection);
    return dialog;
}

void SourceBookMarkWidget::OnAdd() {
    BookMarkEditWidget* dialog = OpenEditDialog(1682);
    const QPointer<BookMarkEditWidget> guard(dialog);
    // The slot is queued, so the dialog may be gone when it runs; guard is null then and nothing
    // is emitted.
    connect(dialog, &BookMarkEditWidget::onApply, this, [this, guard] {
        if (guard) emit addBookMark(guard->FirstInputText(), guard->SecondInputText());
    }, Qt::QueuedConnection);
    dialog->open();
}

void SourceBookMarkWidget::OnClear() {
    delete m_clearDialog;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, nativeParentWidget());
    box->setTitle(kr::Text(622));
    box->setMessage(kr::Text(1688));
    box->setDestructive();
    m_clearDialog = box;
    // Only OK clears the list; cancelling just closes the box.
    connect(box, &KRMessageBox::accepted, this, &SourceBookMarkWidget::clearBookMark);
    connect(box, &KRFrame::closed, this, [box] { box->deleteLater(); }, Qt::QueuedConnection);
    box->open();
}

QMenu* SourceBookMarkWidget::CreateRightMenu(const QPoint& viewportPos) {
    // PickRow also stores the row's item in m_currentItem for OnModify and OnDelete. Off the rows
    // there is no menu.
    if (!PickRow(viewportPos).isValid()) return nullptr;
    // The two actions are created together, once, and belong to this widget, so they outlive each
    // menu that shows them.
    if (!m_modifyAction) {
        m_modifyAction = new QAction(kr::Text(1679), this);
        m_deleteAction = new QAction(kr::Text(551), this);
        connect(m_modifyAction, &QAction::triggered, this, &SourceBookMarkWidget::OnModify);
        connect(m_deleteAction, &QAction::triggered, this, &SourceBookMarkWidget::OnDelete);
    }
    auto* menu = new QMenu;
    menu->addAction(m_modifyAction);
    menu->addAction(m_deleteAction);
    return menu;
}

void SourceBookMarkWidget::OnRightMenuRequested() {
    QMenu* menu = CreateRightMenu(CursorInViewport());
    if (!menu) return;
    // exec returns when the menu has closed, so the menu can be deleted right after it.
    menu->exec(QCursor::pos());
    delete menu;
}

void SourceBookMarkWidget::OnModify() {
    BookMarkEditWidget* dialog = OpenEditDialog(1683);
    dialog->InputWithTag(BookMarkEditWidget::TagName)->setText(m_currentItem.GetName());
    dialog->InputWithTag(BookMarkEditWidget::TagUrl)->setText(m_currentItem.GetFilePath());
    // The dialog keeps its own copy: a later PickRow overwrites m_currentItem, but apply must
    // still name the bookmark the dialog was opened for.
    const SurfaceItem item = m_currentItem;
    const QPointer<BookMarkEditWidget> guard(dialog);
    connect(dialog, &BookMarkEditWidget::onApply, this, [this, guard, item] {
        if (guard) emit modifyBookMark(item, guard->FirstInputText(), guard->SecondInputText());
    }, Qt::QueuedConnection);
    dialog->open();
}

void SourceBookMarkWidget::OnDelete() { emit deleteBookMark(m_currentItem); }
