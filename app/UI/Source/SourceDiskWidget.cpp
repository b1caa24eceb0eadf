/*
 * Builds the list's header and context menu and turns clicks into signals; loading and deleting
 * are left to whoever listens. A folder row emits enterDir, while a file row goes on to the base
 * class and starts a short lock. Delete and clear are emitted after their message box is accepted.
 * The header, the delegate and the menu actions are made on first use and kept, and the actions
 * read the current row from m_currentModel and m_currentItem when they are triggered.
 */
#include "SourceDiskWidget.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "SourceBaseListView.h"
#include "SourceDiskDelegate.h"
#include "SourceRoles.h"

namespace {
// In this share state the context menu offers no group sending.
constexpr int kShareStateGuest = 2;
// Rows of this sub-type get no context menu at all.
constexpr int kSubTypeTop = 1;

// Null while there is no AppManager, so callers have to check the result.
DataCenter* Data() {
    AppManager* app = AppManager::DefaultManager();
    return app ? app->GetDataCenter() : nullptr;
}

// An icon-only button says what it does to a pointer and to a screen reader.
void Describe(QPushButton* button, const QString& text) {
    button->setToolTip(text);
    button->setAccessibleName(text);
}
}  // namespace

SourceDiskWidget::SourceDiskWidget(QWidget* parent) : SourceBaseWidget(parent) {
    // Removes whatever clicked connections the base constructor made to this object. Otherwise a
    // base handler could also run for the same click, past the folder check and the lock in
    // OnItemClicked, which calls the base version itself for files.
    disconnect(ListView(), &QAbstractItemView::clicked, this, nullptr);
    connect(ListView(), &QAbstractItemView::clicked, this, &SourceDiskWidget::OnItemClicked);
}

SourceBaseDelegate* SourceDiskWidget::ItemDelegate() { return DiskDelegate(); }

SourceDiskDelegate* SourceDiskWidget::DiskDelegate() {
    if (!m_delegate) m_delegate = new SourceDiskDelegate(this);
    return m_delegate;
}

// Needs m_header to exist already, since it becomes the button's parent.
QPushButton* SourceDiskWidget::HeaderButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text, m_header);
    button->setObjectName(name);
    return button;
}

QFrame* SourceDiskWidget::Header() {
    if (m_header) return m_header;
    m_header = new QFrame(this);
    m_header->setObjectName("header-widget");
    m_header->setFixedHeight(kHeaderHeight);
    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_backButton = HeaderButton("back-button");
    m_titleLabel = new QLabel(m_header);
    m_titleLabel->setObjectName("title-label");
    m_homeButton = HeaderButton("home-button");
    m_clearButton = HeaderButton("clear-top-btn");
    m_cloudButton = HeaderButton("cloud-button", kr::Text(1517));
    Describe(m_backButton, kr::Text(4));
    Describe(m_clearButton, kr::Text(558));
    layout->addWidget(m_backButton);
    layout->addWidget(m_titleLabel, 1);
    layout->addWidget(m_homeButton);
    layout->addWidget(m_clearButton);
    layout->addWidget(m_cloudButton);
    connect(m_backButton, &QPushButton::clicked, this, &SourceDiskWidget::goBack);
    connect(m_homeButton, &QPushButton::clicked, this, &SourceDiskWidget::goHome);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { OnClearClicked(); });
    connect(m_cloudButton, &QPushButton::clicked, this, &SourceDiskWidget::showCloudSpace);
    MainLayout()->insertWidget(0, m_header);
    // SetHeaderMode calls Header() again; m_header is set by now, so that call returns at once
    // instead of recursing.
    SetHeaderMode(HeaderHome);
    return m_header;
}

// Starts from all mode buttons hidden and deleting off, so an unknown mode leaves a bare header.
// As the delete flag is reset here, SetDeleteAllowed has to be called after this, not before.
void SourceDiskWidget::SetHeaderMode(int mode) {
    Header();
    m_homeButton->hide();
    m_clearButton->hide();
    m_cloudButton->hide();
    m_deleteAllowed = false;
    if (mode == HeaderHome) {
        m_homeButton->show();
    } else if (mode == HeaderClear) {
        m_clearButton->show();
        m_deleteAllowed = true;
    }
}

void SourceDiskWidget::SetHeaderTitle(const QString& title) {
    Header();
    // A copy of the font is resized for measuring the text; the label's own font is not changed.
    QFont font = m_titleLabel->font();
    font.setPixelSize(kTitlePixelSize);
    m_titleLabel->setText(QFontMetrics(font).elidedText(title, Qt::ElideRight, m_titleLabel->width()));
}

// Folder rows never start the lock but are ignored while it holds. With 350 ms, after a file click
// at 0 ms a second at 200 ms is dropped and one at 400 ms is taken.
void SourceDiskWidget::OnItemClicked(QModelIndex index) {
    if (m_clickLock || !index.isValid()) return;
    const PhotoModel photo = index.data(SourceRole::Photo).value<PhotoModel>();
    if (photo.GetIsDir()) {
        emit enterDir(photo.GetFilePath());
        return;
    }
    SourceBaseWidget::OnItemClicked(index);
    m_clickLock = true;
    // With this widget as context, the timer does nothing if the widget is destroyed first.
    QTimer::singleShot(kClickLockMs, this, [this] { m_clickLock = false; });
}

// Takes the member pointer by reference and fills it on first use. The widget is the action's
// parent, so the action outlives the menus it is added to.
QAction* SourceDiskWidget::MenuAction(QAction*& action, int textId) {
    if (!action) action = new QAction(kr::Text(textId), this);
    return action;
}

QMenu* SourceDiskWidget::CreateRightMenu(const QPoint& viewportPos) {
    DataCenter* data = Data();
    if (!data || data->GetSubScreenEditStatus()) return nullptr;
    const QModelIndex index = PickRow(viewportPos);
    if (!index.isValid()) return nullptr;
    // Stored in a member because the actions run later and read it then; that lets actions
    // connected once serve whichever row was picked last.
    m_currentModel = index.data(SourceRole::Photo).value<PhotoModel>();
    if (m_currentItem.GetSubType() == kSubTypeTop) return nullptr;
    auto* menu = new QMenu;
    if (data->GetShareStatus().GetStatus() != kShareStateGuest && data->GetFeatureSupport().GetGroupSend()) {
        // Connecting inside this guard matters: a second connection would send the files twice for
        // one choice.
        if (!m_sendAllAction) {
            MenuAction(m_sendAllAction, 588);
            connect(m_sendAllAction, &QAction::triggered, this, [this] { emit sendGroupFile({m_currentModel}, true); });
            MenuAction(m_sendOneAction, 589);
            connect(m_sendOneAction, &QAction::triggered, this, [this] { emit sendGroupFile({m_currentModel}, false); });
        }
        menu->addAction(m_sendAllAction);
        menu->addAction(m_sendOneAction);
    }
    if (m_deleteAllowed) {
        if (!m_deleteAction) {
            MenuAction(m_deleteAction, 586);
            connect(m_deleteAction, &QAction::triggered, this, &SourceDiskWidget::OnDelete);
        }
        menu->addAction(m_deleteAction);
    }
    return menu;
}

void SourceDiskWidget::OnRightMenuRequested() {
    QMenu* menu = CreateRightMenu(CursorInViewport());
    if (!menu) return;
    menu->exec(QCursor::pos());
    // Frees the menu but not its actions, which belong to the widget and are used again next time.
    delete menu;
}

void SourceDiskWidget::OnDelete() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(600), kr::Text(601));
    box->setDestructive();
    // Emitted on acceptance, so closing the box in another way deletes nothing.
    connect(box, &KRMessageBox::accepted, this, [this] { emit deleteFile(m_currentItem.GetFilePath()); });
    box->open();
}

void SourceDiskWidget::OnClearClicked() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(558), kr::Text(618));
    box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, &SourceBaseWidget::clear);
    box->open();
}
