/*
 * Adds a button row, a context menu and asking dialogs to the position grid. A button click or
 * menu choice opens one box; its accepted signal passes the request to m_callback, and nothing
 * here changes the model itself. m_dialog holds the open box and makes further requests return
 * early until the queued close handler has cleared it. m_menuPosition is filled by the right click
 * before the menu runs, and the rename and remove slots depend on it. Separately, an event filter
 * on the container adjusts the grid's foot margin on each resize.
 */
#include "PosListRightWidget.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "ListEmptyWidget.h"
#include "PosListItemDelegate.h"
#include "PosListItemModel.h"
#include "PosListWidgetCallback.h"
#include "KRTheme.h"

namespace {
constexpr int kTextAdd = 682;
constexpr int kTextClear = 683;
constexpr int kTextRemove = 684;
constexpr int kTextRename = 685;
constexpr int kTextAddTitle = 686;
constexpr int kTextDefaultName = 681;
constexpr int kTextRenameTitle = 688;
constexpr int kTextRemoveQuestion = 690;
constexpr int kTextClearQuestion = 691;
const QColor kTextColor(KRTheme::Color("white"));
// Ours: the grid keeps the button row's bottom margin, so a cut-off last row stops short of the
// window's edge. At the fixed width the pictures with the grid's spacing on both sides and the
// 8 px scroll bar leave 4 px: 1 px of left padding (camera_pos_widget.qss) and 3 px right of the bar.
constexpr int kGridRightMargin = 3;
constexpr int kGridBottomMargin = 6;

// A tool row's height; the width follows the text, since both buttons share the narrow column
// and the scale's minimum width would push them past it.
void PutOnRowScale(QPushButton* button) {
    KRTheme::SizeButton(button, KRTheme::ButtonSize::Compact);
    button->setMinimumWidth(0);
}
}  // namespace

PosListRightWidget::PosListRightWidget(QWidget* parent) : PosListWidget(parent) {
    setObjectName(QStringLiteral("PosListRightWidget"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 12, 10, 6);
    buttons->setSpacing(0);
    buttons->addWidget(AddButton());
    buttons->addStretch();
    buttons->addWidget(ClearButton());
    MainLayout()->insertLayout(0, buttons);
    // Starting margins; the resize filter later replaces the bottom one with this value plus the
    // hidden part of a cut row.
    Container()->setContentsMargins(0, 0, kGridRightMargin, kGridBottomMargin);
    EmptyWidget()->AddButton()->show();
    connect(EmptyWidget()->AddButton(), &QPushButton::clicked, this, &PosListRightWidget::OnBtnAddClicked);
    Delegate()->SetTextColor(kTextColor);
    ListView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetGridCentred(false);
    // Light names on the dark column beside the picture.
    ListView()->setStyleSheet(KRTheme::Sheet(QStringLiteral("QListView{background-color:@dark-raised;border:none;}")));
    connect(ListView(), &QWidget::customContextMenuRequested, this, &PosListRightWidget::OnListRightMenuRequested);
    Container()->installEventFilter(this);
}

// A box is a child of parentWidget(), not of this widget, so it could outlive this widget if it
// were not deleted here. The QPointer is null when the box has already gone, and deleting null
// does nothing.
PosListRightWidget::~PosListRightWidget() { delete m_dialog.data(); }

QPushButton* PosListRightWidget::AddButton() {
    if (!m_add) {
        m_add = new QPushButton(kr::Text(kTextAdd), this);
        m_add->setObjectName(QStringLiteral("BtnAdd"));
        PutOnRowScale(m_add);
        connect(m_add, &QPushButton::clicked, this, &PosListRightWidget::OnBtnAddClicked);
    }
    return m_add;
}

QPushButton* PosListRightWidget::ClearButton() {
    if (!m_clear) {
        m_clear = new QPushButton(kr::Text(kTextClear), this);
        m_clear->setObjectName(QStringLiteral("BtnClear"));
        PutOnRowScale(m_clear);
        connect(m_clear, &QPushButton::clicked, this, &PosListRightWidget::OnBtnClearClicked);
    }
    return m_clear;
}

QAction* PosListRightWidget::RemoveAction() {
    if (!m_remove) {
        m_remove = new QAction(kr::Text(kTextRemove), this);
        connect(m_remove, &QAction::triggered, this, &PosListRightWidget::OnRemoveActionTriggered);
    }
    return m_remove;
}

QAction* PosListRightWidget::RenameAction() {
    if (!m_rename) {
        m_rename = new QAction(kr::Text(kTextRename), this);
        connect(m_rename, &QAction::triggered, this, &PosListRightWidget::OnRenameActionTriggered);
    }
    return m_rename;
}

void PosListRightWidget::ShowEmpty(bool empty) {
    PosListWidget::ShowEmpty(empty);
    AddButton()->setVisible(!empty);
    ClearButton()->setVisible(!empty);
}

// Covers the row's add button and the one on the empty page, since either can be the visible one;
// clearing and the context menu are not affected.
void PosListRightWidget::SetEnabled(bool enabled) {
    AddButton()->setEnabled(enabled);
    EmptyWidget()->AddButton()->setEnabled(enabled);
}

// Rows begin one spacing below the top and repeat every cell height plus spacing. Take a 90 px
// cell with a 70 px picture at its top and spacing 6: the pitch is 96 and half is 35. At height
// 260, 254 % 96 leaves 62 px of the cut row, so 62 - 35 = 27 px are hidden.
int PosListRightWidget::HiddenFoot(int height, int spacing, const QSize& cell) {
    const int pitch = cell.height() + spacing;
    // Also keeps the modulo below from dividing by zero.
    if (height <= spacing || pitch <= 0) return 0;
    const int shown = (height - spacing) % pitch;  // of the row the foot cuts
    const QRect picture = PosListItemDelegate::PictureRect(QRect(QPoint(0, 0), cell));
    const int half = picture.top() + picture.height() / 2;
    // At most half a picture already reads as cut, and from the full cell height on only spacing
    // is missing.
    if (shown <= half || shown >= cell.height()) return 0;
    return shown - half;
}

bool PosListRightWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Container() && event->type() == QEvent::Resize) {
        // The grid has no frame above or below, so its rows get the container's height less its foot.
        const QSize cell = Delegate()->sizeHint(QStyleOptionViewItem(), QModelIndex());
        // Measured from the container's own height, which its margins do not change, so setting
        // them here does not feed back into the next result.
        const int hidden = HiddenFoot(Container()->height() - kGridBottomMargin, ListView()->spacing(), cell);
        Container()->setContentsMargins(0, 0, kGridRightMargin, kGridBottomMargin + hidden);
    }
    return PosListWidget::eventFilter(watched, event);
}

// Order and duplicates do not matter: 1, 2 and 4 give 3, and an empty list gives 1.
int PosListRightWidget::FirstFreeNumber(const QList<int>& used) {
    int n = 1;
    while (used.contains(n)) ++n;
    return n;
}

KRMessageBox* PosListRightWidget::OpenBox(int type) {
    auto* box = new KRMessageBox(type, QMessageBox::Ok | QMessageBox::Cancel, parentWidget());
    m_dialog = box;
    // Queued, so the box stays in m_dialog until the event loop runs again, and accepted handlers
    // of the same turn can still read its text. The comparison keeps a late close from clearing a
    // newer box.
    connect(box, &KRMessageBox::closed, this, [this, box]() {
        if (m_dialog == box) m_dialog = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    return box;
}

KRMessageBox* PosListRightWidget::OpenNameBox(int titleId, const QString& text) {
    KRMessageBox* box = OpenBox(KRMessageBox::TYPE_INPUT);
    box->setTitle(kr::Text(titleId));
    // Set before the text, so that the limit also applies to the name filled in.
    box->textInput()->lineEdit()->setMaxLength(kMaxNameLength);
    box->textInput()->setText(text);
    box->textInput()->lineEdit()->selectAll();
    return box;
}

void PosListRightWidget::OnListRightMenuRequested(const QPoint& pos) {
    const QModelIndex index = ListView()->indexAt(pos);
    if (!index.isValid()) return;
    // Stored before exec(), because the triggered slots run while the menu is open and read it.
    m_menuPosition = index.data(PosListItemModel::PositionRole).value<CameraPosition>();
    QMenu menu(this);
    menu.addAction(RenameAction());
    menu.addAction(RemoveAction());
    menu.exec(ListView()->viewport()->mapToGlobal(pos));
}

void PosListRightWidget::OnRemoveActionTriggered() {
    if (m_dialog) return;
    KRMessageBox* box = OpenBox(KRMessageBox::TYPE_MESSAGE);
    box->setMessage(kr::Text(kTextRemoveQuestion));
    // Captured by value below, so the answer applies to the position asked about even if
    // m_menuPosition has changed since.
    const int index = m_menuPosition.GetIndex();
    connect(box, &KRMessageBox::accepted, this, [this, index]() {
        if (m_callback) m_callback->RemovePosition(index);
    });
    box->open();
}

void PosListRightWidget::OnRenameActionTriggered() {
    if (m_dialog) return;
    KRMessageBox* box = OpenNameBox(kTextRenameTitle, m_menuPosition.GetName());
    const int index = m_menuPosition.GetIndex();
    connect(box, &KRMessageBox::accepted, this, [this, box, index]() {
        if (m_callback) m_callback->RenamePosition(index, box->text().trimmed());
    });
    box->open();
}

void PosListRightWidget::OnBtnAddClicked() {
    if (m_dialog) return;
    const QString name =
        m_callback ? kr::Text(kTextDefaultName).arg(FirstFreeNumber(m_callback->UsedDefaultNumbers())) : QString();
    KRMessageBox* box = OpenNameBox(kTextAddTitle, name);
    connect(box, &KRMessageBox::accepted, this, [this, box]() {
        if (m_callback) m_callback->AddPosition(box->text().trimmed());
    });
    box->open();
}

void PosListRightWidget::OnBtnClearClicked() {
    if (m_dialog) return;
    KRMessageBox* box = OpenBox(KRMessageBox::TYPE_MESSAGE);
    box->setMessage(kr::Text(kTextClearQuestion));
    connect(box, &KRMessageBox::accepted, this, [this]() {
        if (m_callback) m_callback->ClearPositions();
    });
    box->open();
}
KRMessageBox* PosListRightWidget::OpenDialog() const { return m_dialog.data(); }
