/*
 * Shows the accounts of a login as a scrolling list of cards inside a message box and emits the
 * clicked one through chooseSchool. The constructor builds the body, list, model and delegate and
 * connects the click; SetAccounts() then refills the model, from which the painting, the tooltip
 * and the click handler read an account back through kUserRole. A click only emits the signal:
 * nothing here closes the box.
 */
#include "OLCRSchoolChooseWidget.h"

#include <QListView>
#include <QScroller>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "ItemToolTips.h"
#include "OLCRSchoolItemDelegate.h"
#include "OLCRSchoolItemModel.h"

namespace {
constexpr int kBodyWidth = 408;
constexpr int kBodyHeight = 300;
constexpr int kListLeft = 29;
}

OLCRSchoolChooseWidget::OLCRSchoolChooseWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    qRegisterMetaType<EduUserModel>("EduUserModel");
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("school-body"));
    m_body->setFixedSize(kBodyWidth, kBodyHeight);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(kListLeft, 18, 0, 0);
    layout->setSpacing(0);

    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("school-list"));
    // The list gets 408 - 29 = 379 pixels of width and a row is 358 wide, so the left-to-right
    // flow puts one card on a line and leaves 21 pixels for the scroll bar.
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setMouseTracking(true);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    m_model = new OLCRSchoolItemModel;
    m_delegate = new OLCRSchoolItemDelegate;
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // A card may cut a long school name, so the tooltip gets the uncut one.
    ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) {
        return index.data(OLCRSchoolItemModel::kUserRole).value<EduUserModel>().GetOrg();
    });
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        emit chooseSchool(index.data(OLCRSchoolItemModel::kUserRole).value<EduUserModel>());
    });

    setWidget(m_body);
    setTitle(KRLocalization::ShareInstance()->krString(920));
    addButton(KRLocalization::ShareInstance()->krString(3), QMessageBox::RejectRole);
    // The cards stop short of the body's right side; the button row ends where they do.
    const QRect card = OLCRSchoolItemDelegate::CardRect(
        QRect(kListLeft, 0, OLCRSchoolItemDelegate::kCardWidth, OLCRSchoolItemDelegate::kCardHeight));
    // QRect::right() is the last pixel inside: the sample row runs from x = 29 to 386, its card
    // from 30 to 378, and the body's last pixel is 407, so the inset is 407 - 378 = 29.
    setButtonRowRightInset(kBodyWidth - 1 - card.right());
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_school_choose_widget.qss")));
}

OLCRSchoolChooseWidget::~OLCRSchoolChooseWidget() {
    // The view does not own its model or delegate, and both were created without a parent. The
    // list goes first, while they still exist; its deletion also takes it out of m_body's
    // children.
    delete m_list;
    delete m_model;
    delete m_delegate;
    delete m_body;
}

void OLCRSchoolChooseWidget::SetAccounts(const QList<EduUserModel>& accounts) {
    m_model->beginResetModel();
    m_model->clear();
    for (const EduUserModel& user : accounts) {
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(user), OLCRSchoolItemModel::kUserRole);
        item->setData(false, OLCRSchoolItemModel::kDisabledRole);
        item->setEditable(false);
        // The model takes ownership of the item; the next clear() deletes it.
        m_model->appendRow(item);
    }
    m_model->endResetModel();
    ++m_resets;
}
