/*
 * Shows the group guest list with a button that clears it and a context menu that deletes one
 * file. Both ask in a message box first and then only emit a signal, clear or deleteFile; the
 * deleting itself is left to whoever is connected. Delegate, button and menu action are made on
 * first use and kept as children of the widget.
 */
#include "SourceGroupGuestWidget.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "SourceGroupGuestDelegate.h"
#include "KRTheme.h"

namespace {
constexpr int kFileType = 7;
}

SourceGroupGuestWidget::SourceGroupGuestWidget(QWidget* parent) : SourceBaseWidget(parent) {}

SourceBaseDelegate* SourceGroupGuestWidget::ItemDelegate() { return GuestDelegate(); }

SourceGroupGuestDelegate* SourceGroupGuestWidget::GuestDelegate() {
    if (!m_delegate) m_delegate = new SourceGroupGuestDelegate(this);
    return m_delegate;
}

QPushButton* SourceGroupGuestWidget::ClearButton() {
    if (!m_clearButton) {
        m_clearButton = new QPushButton(kr::Text(558), this);
        m_clearButton->setObjectName("clear-btn");
        KRTheme::SizeButton(m_clearButton, KRTheme::ButtonSize::Dialog);
        connect(m_clearButton, &QPushButton::clicked, this, &SourceGroupGuestWidget::OnClearClicked);
    }
    return m_clearButton;
}

QMenu* SourceGroupGuestWidget::CreateRightMenu(const QPoint& viewportPos) {
    AppManager* app = AppManager::DefaultManager();
    if (!app || app->GetDataCenter()->GetSubScreenEditStatus()) return nullptr;
    // The order matters: m_currentItem is looked at only once PickRow has found a row. Items other
    // than files get no menu.
    if (!PickRow(viewportPos).isValid() || m_currentItem.GetType() != kFileType) return nullptr;
    if (!m_deleteAction) {
        m_deleteAction = new QAction(kr::Text(586), this);
        connect(m_deleteAction, &QAction::triggered, this, &SourceGroupGuestWidget::OnDelete);
    }
    // The menu has no parent, so the caller must delete it. The action belongs to the widget and
    // outlives each menu.
    auto* menu = new QMenu;
    menu->addAction(m_deleteAction);
    return menu;
}

void SourceGroupGuestWidget::OnRightMenuRequested() {
    QMenu* menu = CreateRightMenu(CursorInViewport());
    if (!menu) return;
    // exec returns when the menu has closed, so it can be deleted right after.
    menu->exec(QCursor::pos());
    delete menu;
}

void SourceGroupGuestWidget::OnDelete() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(600), kr::Text(601));
    box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, [this] { emit deleteFile(m_currentItem.GetFilePath()); });
    box->open();
}

void SourceGroupGuestWidget::OnClearClicked() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_MESSAGE, kr::Text(602), kr::Text(603));
    box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, &SourceBaseWidget::clear);
    box->open();
}
