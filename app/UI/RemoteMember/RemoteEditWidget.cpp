#include "RemoteEditWidget.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"
#include "KRTheme.h"
#include "MemberBaseDelegate.h"
#include "MemberBaseModel.h"
#include "MemberOperateWidget.h"
#include "RemoteEditWidgetCallback.h"

namespace {
constexpr int kTitleText = 1549;
constexpr int kEmptyListText = 1531;
constexpr int kSaveText = 1532;
constexpr int kPageUpText = 1533;
constexpr int kPageDownText = 1534;
constexpr int kWaitText = 1535;
constexpr int kHintWidth = 560;  // ours: a line that still reads at a glance
constexpr int kPageButtonWidth = 60;
constexpr int kPageButtonHeight = 50;
constexpr int kListSpacing = 5;
constexpr int kScrollStep = 30;
constexpr int kBottomMargin = 10;
// The bottom bars of both columns: the paging buttons with a margin above and below.
constexpr int kBottomBarHeight = kPageButtonHeight + 2 * kBottomMargin;
// Ours: one column of tiles with the list's spacing on both sides.
constexpr int kRightWidth = MemberBaseDelegate::kWidth + 4 * kListSpacing;

QPushButton* Button(const QString& name, int text, const QString& role, QWidget* parent) {
    auto* button = new QPushButton(kr::Text(text), parent);
    button->setObjectName(name);
    button->setProperty("role", role);
    return button;
}

QLabel* Label(const QString& name, int text, QWidget* parent) {
    auto* label = new QLabel(KRTextWrap::KeepLastWords(kr::Text(text)), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
}  // namespace

RemoteEditWidget::RemoteEditWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    setObjectName(QStringLiteral("remote-edit-widget"));
    setWindowTitle(kr::Text(kTitleText));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("remote_edit_widget.qss")));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left: the grid (or the waiting notice) kept at 16:9, and the save button.
    auto* left = new QVBoxLayout();
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_leftTop = new QWidget(this);
    m_leftTop->setObjectName(QStringLiteral("left-top-widget"));
    // It takes the room it is given; the container inside follows it at 16:9.
    m_leftTop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_leftTop->installEventFilter(this);
    auto* leftTopColumn = new QVBoxLayout(m_leftTop);
    leftTopColumn->setContentsMargins(0, 0, 0, 0);
    leftTopColumn->setSpacing(0);
    auto* leftTopRow = new QHBoxLayout();
    leftTopRow->setContentsMargins(0, 0, 0, 0);
    leftTopRow->setSpacing(0);
    m_leftContainer = new KRContainer(m_leftTop);
    m_leftContainer->setObjectName(QStringLiteral("left-container"));
    m_grid = new MemberOperateWidget();
    m_leftContainer->AddWidget(m_grid);
    m_leftEmpty = new QWidget();
    m_leftEmpty->setObjectName(QStringLiteral("left-empty-widget"));
    auto* emptyRow = new QHBoxLayout(m_leftEmpty);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    auto* emptyColumn = new QVBoxLayout();
    auto* waitIcon = new QLabel(m_leftEmpty);
    waitIcon->setObjectName(QStringLiteral("left-empty-icon"));
    waitIcon->setPixmap(QPixmap(QStringLiteral(":/icon_wait_member_to_join.png")));
    waitIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(waitIcon);
    m_waitText = Label(QStringLiteral("left-empty-label"), kWaitText, m_leftEmpty);
    emptyColumn->addWidget(m_waitText);
    emptyColumn->addStretch(1);
    emptyRow->addStretch(1);
    emptyRow->addLayout(emptyColumn);
    emptyRow->addStretch(1);
    // A tile dropped on the waiting notice lands on the (empty) grid behind it.
    m_leftEmpty->setAcceptDrops(true);
    m_leftEmpty->installEventFilter(this);
    m_leftContainer->AddWidget(m_leftEmpty);
    leftTopRow->addWidget(m_leftContainer, 0, Qt::AlignCenter);
    leftTopColumn->addLayout(leftTopRow);
    left->addWidget(m_leftTop, 1);

    auto* leftBottom = new QWidget(this);
    leftBottom->setObjectName(QStringLiteral("left-bottom-widget"));
    auto* bottomRow = new QHBoxLayout(leftBottom);
    // The save bar is as high as the paging bar beside it, so that Save and Back/Next share a centre line.
    leftBottom->setFixedHeight(kBottomBarHeight);
    bottomRow->setContentsMargins(kBottomMargin, 0, kBottomMargin, 0);
    m_save = Button(QStringLiteral("save-btn"), kSaveText, QStringLiteral("primary"), leftBottom);
    // A button as wide as its word, at the right end under the grid (where a dialog keeps its action).
    m_save->setMinimumWidth(KRTheme::ButtonMinWidth());
    bottomRow->addWidget(m_save, 0, Qt::AlignRight | Qt::AlignVCenter);
    left->addWidget(leftBottom);
    row->addLayout(left, 1);

    // Right: the page of classroom tiles, or a notice when the lesson has none.
    m_rightContainer = new KRContainer(this);
    m_rightContainer->setObjectName(QStringLiteral("right-container"));
    m_rightContainer->setFixedWidth(kRightWidth);
    m_rightWidget = new QWidget();
    m_rightWidget->setObjectName(QStringLiteral("right-widget"));
    auto* rightColumn = new QVBoxLayout(m_rightWidget);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    m_list = new QListView(m_rightWidget);
    m_list->setObjectName(QStringLiteral("member-listview"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(kListSpacing);
    m_list->setDragEnabled(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(kScrollStep);
    m_list->setItemDelegate(new MemberBaseDelegate(this));
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    connect(m_list, &QListView::clicked, this, &RemoteEditWidget::OnItemClicked);
    rightColumn->addWidget(m_list, 1);
    auto* pages = new QWidget(m_rightWidget);
    pages->setObjectName(QStringLiteral("page-widget"));
    auto* pageRow = new QHBoxLayout(pages);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pages->setFixedHeight(kBottomBarHeight);
    m_pageUp = Button(QStringLiteral("page-up-btn"), kPageUpText, QStringLiteral("secondary"), pages);
    m_pageDown = Button(QStringLiteral("page-down-btn"), kPageDownText, QStringLiteral("secondary"), pages);
    pageRow->addStretch(1);
    for (QPushButton* button : {m_pageUp, m_pageDown}) {
        button->setFixedSize(kPageButtonWidth, kPageButtonHeight);
        pageRow->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Save shares the paging buttons' height, so that both bars end on one line.
    m_save->setFixedHeight(kPageButtonHeight);
    pageRow->addStretch(1);
    rightColumn->addWidget(pages);
    m_rightContainer->AddWidget(m_rightWidget);
    m_emptyWidget = new QWidget();
    m_emptyWidget->setObjectName(QStringLiteral("empty-widget"));
    auto* emptyListRow = new QHBoxLayout(m_emptyWidget);
    emptyListRow->setContentsMargins(0, 0, 0, 0);
    emptyListRow->addStretch(1);
    emptyListRow->addWidget(Label(QStringLiteral("empty-label"), kEmptyListText, m_emptyWidget), 1);
    emptyListRow->addStretch(1);
    m_rightContainer->AddWidget(m_emptyWidget);
    row->addWidget(m_rightContainer);
    setLayout(row);

    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnSave();
    });
    connect(m_pageUp, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnPrePage();
    });
    connect(m_pageDown, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnNextPage();
    });
}

RemoteEditWidget::~RemoteEditWidget() = default;

void RemoteEditWidget::SetModel(MemberBaseModel* model) { m_list->setModel(model); }

void RemoteEditWidget::OnItemClicked(QModelIndex index) {
    if (!index.isValid()) return;
    emit clicked(MemberBaseModel::Member(index), index.data(MemberBaseModel::SelectedRole).toBool());
}

void RemoteEditWidget::UpdateLeftPage() {
    m_leftContainer->ShowWidget(m_grid->GetMembers().isEmpty() ? m_leftEmpty : static_cast<QWidget*>(m_grid));
}

void RemoteEditWidget::ShowEmptyList(bool empty) {
    m_rightContainer->ShowWidget(empty ? m_emptyWidget : m_rightWidget);
}

void RemoteEditWidget::FitLeft() {
    // Inset as the save button below, so that the grid and the button share their edges and the
    // grid keeps clear of the window's edge and of the tile list.
    const QSize room = m_leftTop->size() - QSize(2 * kBottomMargin, 2 * kBottomMargin);
    m_leftContainer->setFixedSize(QSize(16, 9).scaled(room.expandedTo(QSize(16, 9)), Qt::KeepAspectRatio));
}

void RemoteEditWidget::resizeEvent(QResizeEvent* event) {
    if (event->size() != event->oldSize()) FitLeft();
    ModalBaseWidget::resizeEvent(event);
}

void RemoteEditWidget::showEvent(QShowEvent* event) {
    FitLeft();
    ModalBaseWidget::showEvent(event);
}

bool RemoteEditWidget::eventFilter(QObject* watched, QEvent* event) {
    // The left area changes without the window too (the first layout, the save row).
    if (watched == m_leftTop && event->type() == QEvent::Resize) FitLeft();
    if (watched == m_leftEmpty && event->type() == QEvent::Show) {
        // A wrapping label between stretches would take a narrow width of its own: the hint gets
        // the width of its words in the font its sheet gives it, up to kHintWidth.
        const QString words = QString(m_waitText->text()).replace(QChar(0x00A0), QLatin1Char(' '));
        m_waitText->setMinimumWidth(qMin(kHintWidth, m_waitText->fontMetrics().horizontalAdvance(words) + 2));
    }
    if (watched == m_leftEmpty) {
        const QString format = QString::fromLatin1(MemberBaseModel::kMimeType);
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasFormat(format)) drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            // The grid is empty: the classroom is placed wherever it falls.
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasFormat(format)) return true;
            drop->acceptProposedAction();
            m_grid->DropMember(MemberBaseModel::Unpack(drop->mimeData()->data(format)));
            return true;
        }
        default:
            break;
        }
    }
    return ModalBaseWidget::eventFilter(watched, event);
}
