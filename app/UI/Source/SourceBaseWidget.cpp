/*
 * Provides the common page of a source list: a title and description above a container that
 * switches between the list and an empty notice. Subclass or owner code supplies the model,
 * installs the delegate and chooses the page with ShowEmpty. A click on a row is turned into a
 * signal with the item, its screen rectangle and a rendered picture. The row chosen with PickRow
 * is remembered in m_currentItem, which the rename dialog edits and sends out through operate. One
 * message box at a time is kept in m_messageBox.
 */
#include "SourceBaseWidget.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "ItemToolTips.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "OwnResource.h"
#include "SourceBaseDelegate.h"
#include "SourceBaseListView.h"
#include "SourceRoles.h"

namespace {
constexpr int kTitlePixelSize = 16;
constexpr int kDescriptionPixelSize = 14;
constexpr int kScrollStep = 30;
const char kFullText[] = "fullText";
// The list shows no scroll bar: a shade along its lower edge says that more rows follow.
constexpr int kFadeHeight = 40;
constexpr int kFadeAlpha = 230;

// Lays a gradient over the lower edge of a scroll area while there is more to scroll. It is a
// child of the area rather than of the viewport, so scrolling the content does not carry it along.
class ScrollFade : public QWidget {
public:
    explicit ScrollFade(QAbstractScrollArea* area) : QWidget(area), m_area(area) {
        setObjectName(QStringLiteral("scroll-fade"));
        // Clicks and moves pass through to the rows under the shade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The scroll bar still keeps its range and value when its policy hides it, so it can be
        // used to tell whether rows follow.
        QScrollBar* bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this] { Update(); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { Update(); });
        // The filter only observes: it follows the viewport's size and position and lets the
        // events continue.
        area->viewport()->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) Update();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, kFadeAlpha));
        p.fillRect(rect(), shade);
    }

private:
    void Update() {
        const QRect viewport = m_area->viewport()->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A viewport at top 0
        // with height 300 has bottom 299, so the shade starts at 260 and ends flush with it.
        setGeometry(viewport.left(), viewport.bottom() + 1 - kFadeHeight, viewport.width(), kFadeHeight);
        const QScrollBar* bar = m_area->verticalScrollBar();
        // At the end of the list, or when all rows fit, value equals maximum and the shade
        // disappears.
        const bool more = bar->value() < bar->maximum();
        setVisible(more);
        if (more) raise();
    }

    QAbstractScrollArea* m_area;
};
}  // namespace

SourceBaseWidget::SourceBaseWidget(QWidget* parent) : KRWidget(parent) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("source_base_widget.qss"));
    // A page of the source panel, wherever its host puts it: its lines are measured from its own edge.
    setProperty("page", true);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 5);
    m_mainLayout->setSpacing(10);

    m_titleWidget = new QFrame(this);
    m_titleWidget->setObjectName("title-widget");
    auto* titleLayout = new QVBoxLayout(m_titleWidget);
    titleLayout->setContentsMargins(10, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_title = new QLabel(m_titleWidget);
    m_title->setObjectName("destitle-label");
    m_description = new QLabel(m_titleWidget);
    m_description->setObjectName("description-label");
    m_description->setWordWrap(true);
    m_title->hide();
    m_description->hide();
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_description);
    // The labels are watched for resizes, because what fits depends on a width that the layout
    // sets later.
    m_title->installEventFilter(this);
    m_description->installEventFilter(this);

    m_container = new KRContainer(this);
    m_container->setObjectName("list-container");
    m_mainLayout->addWidget(m_titleWidget);
    m_mainLayout->addWidget(m_container, 1);

    m_listView = new SourceBaseListView;
    m_listView->setObjectName("surface-listview");
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setMouseTracking(true);
    m_listView->setFlow(QListView::TopToBottom);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setSpacing(5);
    m_listView->setDragEnabled(true);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With scrolling per pixel, one step of the bar is 30 pixels and not 30 rows.
    m_listView->verticalScrollBar()->setSingleStep(kScrollStep);
    // The list owns the shade as its child, so no pointer is kept.
    new ScrollFade(m_listView);
    QScroller::grabGesture(m_listView, QScroller::TouchGesture);
    connect(m_listView, &QWidget::customContextMenuRequested, this, [this] { OnRightMenuRequested(); });
    connect(m_listView, &QAbstractItemView::clicked, this, &SourceBaseWidget::OnItemClicked);
    // The name, and under it what a row adds of its own (a bookmark's address).
    ShowFullTextAsToolTip(m_listView, [](const QModelIndex& index) {
        const QString name = index.data(SourceRole::Surface).value<SurfaceItem>().GetName();
        const QString more = index.data(Qt::ToolTipRole).toString();
        // A row's own tooltip is added only if it says something new; when it is empty or equal to
        // the name, the name stands alone.
        return more.isEmpty() || more == name ? name : name + QLatin1Char('\n') + more;
    });
    connect(m_listView, &SourceBaseListView::swapShowRightPannel, this, &SourceBaseWidget::swapShowRightPannel);

    m_emptyWidget = new QFrame;
    m_emptyWidget->setObjectName("empty-widget");
    auto* emptyLayout = new QVBoxLayout(m_emptyWidget);
    emptyLayout->setContentsMargins(0, 0, 0, 5);
    emptyLayout->setSpacing(5);
    m_emptyIcon = new QLabel(m_emptyWidget);
    m_emptyIcon->setObjectName("empty-icon");
    m_emptyText = new QLabel(m_emptyWidget);
    m_emptyText->setObjectName("empty-text");
    m_emptyText->setAlignment(Qt::AlignCenter);
    // Full width, so that the wrapped lines get the height they need; the text centres itself.
    m_emptyText->setWordWrap(true);
    // The panel's width is the list's; a long text wraps rather than widening it.
    m_emptyText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The text keeps the grid's gap from the panel's edges.
    m_emptyText->setContentsMargins(KRTheme::Gap(), 0, KRTheme::Gap(), 0);
    emptyLayout->addStretch();
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();

    m_container->AddWidget(m_listView);
    m_container->AddWidget(m_emptyWidget);
}

// The box is a child of the native parent window and not of this widget, so it would otherwise
// outlive the page whose item it edits.
SourceBaseWidget::~SourceBaseWidget() { delete m_messageBox; }

// Creates the delegate on first use and keeps it. The view does not take ownership of a delegate,
// so this widget is its parent.
SourceBaseDelegate* SourceBaseWidget::ItemDelegate() {
    if (!m_delegate) m_delegate = new SourceBaseDelegate(this);
    return m_delegate;
}

bool SourceBaseWidget::eventFilter(QObject* watched, QEvent* event) {
    // A title set before the list was laid out is elided again at the label's real width.
    if (event->type() == QEvent::Resize && (watched == m_title || watched == m_description)) {
        auto* label = static_cast<QLabel*>(watched);
        // The uncut text comes from the property, because the label's own text may already be
        // shortened and could not grow back when the label widens.
        const QString full = label->property(kFullText).toString();
        if (!full.isEmpty()) SetElided(label, full, label == m_title ? kTitlePixelSize : kDescriptionPixelSize);
    }
    return KRWidget::eventFilter(watched, event);
}

// Shows text in a label, shortened with an ellipsis if it is wider than the label, in which case
// the tooltip carries the whole text. An empty text hides the label. For example, a title 200
// pixels wide in a label of 150 is cut, and is shown in full again once a resize gives the label
// 200.
void SourceBaseWidget::SetElided(QLabel* label, const QString& text, int pixelSize) {
    label->setProperty(kFullText, text);
    if (text.isEmpty()) {
        label->hide();
        return;
    }
    label->show();
    // The font is a copy used for measuring only; the label's own font is not changed, so
    // pixelSize has to match the size the label is drawn with.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int width = label->width();
    // A wrapping label (the description) shows its whole text on as many lines as it needs.
    const bool cut = !label->wordWrap() && metrics.horizontalAdvance(text) > width;
    label->setText(cut ? metrics.elidedText(text, Qt::ElideRight, width) : text);
    label->setToolTip(cut ? text : QString());
}

void SourceBaseWidget::SetTitle(const QString& title) { SetElided(m_title, title, kTitlePixelSize); }

void SourceBaseWidget::SetDescription(const QString& description) {
    SetElided(m_description, description, kDescriptionPixelSize);
}

void SourceBaseWidget::SetEmptyContent(const QString& picture, const QString& text) {
    // An empty picture name keeps the icon set before, while the text is always replaced.
    if (!picture.isEmpty()) m_emptyIcon->setPixmap(QPixmap(OwnResource(picture)));
    m_emptyText->setText(KRTextWrap::KeepLastWords(text));
}

void SourceBaseWidget::SetModel(QAbstractItemModel* model) { m_listView->setModel(model); }

void SourceBaseWidget::InstallItemDelegate() { m_listView->setItemDelegate(ItemDelegate()); }

void SourceBaseWidget::ShowEmpty(bool empty) { m_container->ShowWidget(empty ? m_emptyWidget : m_listView); }

bool SourceBaseWidget::IsEmptyShown() const { return m_container->CurrentWidget() == m_emptyWidget; }

void SourceBaseWidget::ShowLoading() { KRProgressHUD::showHUDInWidget(this, kLoadingGraceMs); }

void SourceBaseWidget::HideLoading() { KRProgressHUD::hideHUDForWidget(this); }

void SourceBaseWidget::ShowWarning(const QString& text) {
    showOVToastInWidget(nativeParentWidget(), text, QPixmap(":/icon_warning.png"), kToastSeconds);
}

// Prepares a box with OK and Cancel and returns it unopened, so the caller can fill it and connect
// to it before calling open. An earlier box is deleted first, which makes pointers to it invalid.
KRMessageBox* SourceBaseWidget::OpenMessageBox(int type, const QString& title, const QString& message) {
    delete m_messageBox;
    auto* box = new KRMessageBox(type, QMessageBox::Ok | QMessageBox::Cancel, nativeParentWidget());
    box->setTitle(title);
    if (!message.isEmpty()) box->setMessage(message);
    m_messageBox = box;
    // The queued connection lets the box finish its closing code before this runs. The member is
    // cleared before the deletion is scheduled, so neither the destructor nor the next
    // OpenMessageBox deletes the same box again.
    connect(box, &KRFrame::closed, this, [this, box] {
        if (m_messageBox == box) m_messageBox = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    return box;
}

// Edits the name of m_currentItem, so a row must have been picked before. Nothing changes until
// the box is accepted; then the trimmed name is stored, the item is told of it, and operate
// carries the renamed item to the listeners.
void SourceBaseWidget::ShowRenameDialog() {
    KRMessageBox* box = OpenMessageBox(KRMessageBox::TYPE_INPUT, kr::Text(548), QString());
    KRLineEdit* edit = box->textInput()->lineEdit();
    edit->setText(m_currentItem.GetName());
    // Setting the limit also truncates a longer name already in the field. The selection that
    // follows lets typing replace the old name at once.
    edit->setMaxLength(kMaxNameLength);
    edit->selectAll();
    connect(box, &KRMessageBox::accepted, this, [this, box] {
        m_currentItem.SetName(box->text().trimmed());
        m_currentItem.OnNameChanged();
        emit operate(RemoteSurfaceOperateManager::TYPE_RENAME, m_currentItem);
    });
    box->open();
}

// Moves the title and the container into holder, so that a page can place other widgets around
// them. Margins and spacing are read first because the old layout is deleted. Deleting a layout
// leaves its widgets alive and frees this widget to take a new one. The holder must not have a
// layout yet, as a widget accepts only one.
void SourceBaseWidget::MoveMainLayoutInto(QWidget* holder) {
    const QMargins margins = m_mainLayout->contentsMargins();
    const int spacing = m_mainLayout->spacing();
    delete m_mainLayout;
    m_mainLayout = new QVBoxLayout(holder);
    m_mainLayout->setContentsMargins(margins);
    m_mainLayout->setSpacing(spacing);
    m_titleWidget->setParent(holder);
    m_container->setParent(holder);
    m_mainLayout->addWidget(m_titleWidget);
    m_mainLayout->addWidget(m_container, 1);
}

// Row lookup with indexAt expects viewport coordinates, so the global cursor position is mapped to
// the viewport and not to the list.
QPoint SourceBaseWidget::CursorInViewport() const { return m_listView->viewport()->mapFromGlobal(QCursor::pos()); }

// Finds the row at a viewport position and makes its item current. Where there is no row, the
// returned index is invalid and the previous current item stays, so callers have to check the
// index.
QModelIndex SourceBaseWidget::PickRow(const QPoint& viewportPos) {
    const QModelIndex index = m_listView->indexAt(viewportPos);
    if (index.isValid()) m_currentItem = index.data(SourceRole::Surface).value<SurfaceItem>();
    return index;
}

// Paints the clicked row again into a pixmap, to give listeners its picture without grabbing the
// screen. The item, the picture and the rectangle in global coordinates go out together through
// clicked.
void SourceBaseWidget::OnItemClicked(QModelIndex index) {
    if (!index.isValid()) return;
    const QRect r = m_listView->visualRect(index);
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    QPixmap full(r.size());
    full.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied.
        QPainter painter(&full);
        QStyleOptionViewItem option;
        // The row is drawn at the origin of the pixmap, not at its place in the list.
        option.rect = QRect(QPoint(0, 0), r.size());
        ItemDelegate()->PaintItem(&painter, option, index);
    }
    // Both the picture and the rectangle leave out the name strip, so their sizes agree: a row 110
    // high gives 110 - kSourceNameHeight for each.
    const QPixmap picture = full.copy(0, 0, r.width(), qMax(0, r.height() - kSourceNameHeight));
    QRect rect = r.adjusted(0, 0, 0, -kSourceNameHeight);
    rect.moveTopLeft(m_listView->mapToGlobal(r.topLeft()));
    emit clicked(item, rect, picture);
}
