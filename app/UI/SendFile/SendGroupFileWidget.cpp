/*
 * Builds the send dialog: a title, the list of groups and a centred row with close and retry. It
 * does no sending itself: retry switches the look and emits redo, close goes through reject, and
 * the owner connects to both. The list has no model until the owner sets one through ListView(),
 * and the owner also calls SetSendingLook as the send moves on.
 */
#include "SendGroupFileWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "SendGroupFileDelegate.h"
#include "SendGroupFileModel.h"
#include "KRTheme.h"

namespace {
// The margins of 20 on either side leave the list at most 390 pixels for the delegate's name
// column and the bar or result beside it.
constexpr int kBodyWidth = 430;
constexpr int kBodyHeight = 280;
}  // namespace

SendGroupFileWidget::SendGroupFileWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setTitle(kr::Text(1205));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("send_file_widget.qss")));
    auto* body = new KRWidget(this);
    body->setFixedSize(kBodyWidth, kBodyHeight);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    auto* title = new QLabel(kr::Text(1207), body);
    title->setObjectName(QStringLiteral("title-style1"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("no-border-listview"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(5);
    m_list->setDragEnabled(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view does not take ownership of its delegate, so the list is made its parent and frees it.
    m_list->setItemDelegate(new SendGroupFileDelegate(m_list));
    // The delegate cuts long names to its fixed column; the tooltip reads the whole name from the
    // same role.
    ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) { return index.data(SendGroupFileModel::NameRole).toString(); });
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_retry = new QPushButton(kr::Text(1215), body);
    m_retry->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_retry, KRTheme::ButtonSize::Dialog);
    m_retry->setProperty("role", QStringLiteral("primary"));
    m_close = new QPushButton(kr::Text(3), body);
    m_close->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_close, KRTheme::ButtonSize::Dialog);
    m_close->setProperty("role", QStringLiteral("secondary"));
    row->addStretch(1);
    row->addWidget(m_close);
    row->addWidget(m_retry);
    row->addStretch(1);
    layout->addLayout(row);
    // The look changes before the signal goes out: a slot connected directly runs inside the emit,
    // and a look it sets must not be overwritten afterwards.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        SetSendingLook(true);
        emit redo();
    });
    connect(m_close, &QPushButton::clicked, this, &KRMessageBox::reject);
    setWidget(body);
}

// Retry is hidden while sending, so a second send cannot be started from the dialog during the
// first.
void SendGroupFileWidget::SetSendingLook(bool sending) {
    m_close->setText(kr::Text(sending ? 3 : 624));
    m_retry->setVisible(!sending);
}
