/*
 * Lays out cells in wrapping rows and turns mouse input on them into hover, press and click.
 * Layout asks the source for counts and sizes and stores one rectangle per cell in m_cells;
 * painting, hit testing and single-cell repaints read that list, so a changed count or size takes
 * effect only at the next Layout. The canvas passes on its paint and mouse events in its own
 * coordinates, the same ones the rectangles use. Source and delegate are plain pointers that are
 * not deleted here, so they must stay alive while set.
 */
#include "KRCollection.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const KRIndexPath kNone{-1, -1};
// Ours: bounds of what one collection lays out.
constexpr int kMaxSections = 64;
// Shared by all sections together: with 99990 cells placed, the next section gets at most 10.
constexpr int kMaxCells = 100000;

// The content widget: paints the cells and passes the mouse on.
class CollectionCanvas : public QWidget {
public:
    explicit CollectionCanvas(KRCollection* collection) : m_collection(collection) {
        // Without tracking, moves arrive only while a button is held, and hover would not follow
        // the pointer.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover, true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_collection->Paint(&painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_collection->MouseMoved(event->pos()); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_collection->MousePressed(event->pos());
    }
    void mouseReleaseEvent(QMouseEvent* event) override { m_collection->MouseReleased(event->pos(), event->button()); }
    void leaveEvent(QEvent*) override { m_collection->MouseLeft(); }

private:
    KRCollection* m_collection;
};
}  // namespace

KRCollectionView::KRCollectionView(KRCollection* collection) : m_collection(collection) {
    setObjectName(QStringLiteral("kr-collection"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(new CollectionCanvas(collection));
}

void KRCollectionView::SetListMargins(const QMargins& margins) {
    m_margins = margins;
    m_collection->Layout();
}

void KRCollectionView::SetListSpacing(int spacing) {
    m_spacing = qMax(0, spacing);
    m_collection->Layout();
}

void KRCollectionView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_collection->Layout();
}

KRCollection::KRCollection(QObject* parent) : QObject(parent) {}

// The view may already have been deleted by its parent; the QPointer is then null and the delete
// does nothing. Otherwise it has to go here, because view and canvas keep a plain pointer to this
// collection.
KRCollection::~KRCollection() { delete m_view.data(); }

KRCollectionView* KRCollection::CollectionWidget() {
    if (!m_view) m_view = new KRCollectionView(this);
    return m_view;
}

void KRCollection::ReloadData(bool toTop) {
    // The old paths may name other cells after the reload; hover comes back with the next mouse
    // move.
    m_hover = kNone;
    m_pressed = kNone;
    Layout();
    if (toTop && m_view) m_view->verticalScrollBar()->setValue(0);
    if (m_view) m_view->Canvas()->update();
}

void KRCollection::Layout() {
    m_cells.clear();
    if (!m_view) return;
    const QMargins margins = m_view->ListMargins();
    const int spacing = m_view->ListSpacing();
    const int width = qMax(1, m_view->viewport()->width());
    int y = margins.top();
    if (m_source) {
        const int sections = qBound(0, m_source->NumberOfSections(), kMaxSections);
        for (int s = 0; s < sections; ++s) {
            const int count = qBound(0, m_source->NumberOfItemsInSection(s), kMaxCells - m_cells.size());
            int x = margins.left();
            int rowHeight = 0;
            for (int i = 0; i < count; ++i) {
                const KRIndexPath path(s, i);
                const QSize size = m_source->SizeOfItem(path).expandedTo(QSize(0, 0));
                // A cell wraps when it would pass the right margin, except at the row's start, so
                // one wider than the view still gets a row. With width 300, side margins 10,
                // spacing 10 and cells 90 wide, x runs 10, 110, 210; 210 + 90 is past 290, so the
                // third cell starts a new row.
                if (x > margins.left() && x + size.width() > width - margins.right()) {
                    x = margins.left();
                    y += rowHeight + spacing;
                    rowHeight = 0;
                }
                m_cells.append({path, QRect(QPoint(x, y), size)});
                x += size.width() + spacing;
                rowHeight = qMax(rowHeight, size.height());
            }
            // An empty section takes no room, not even the spacing.
            if (count > 0) y += rowHeight + spacing;
        }
    }
    const int height = qMax(m_view->viewport()->height(), y + margins.bottom());
    m_view->Canvas()->resize(width, height);
    m_view->Canvas()->update();
}

QList<KRIndexPath> KRCollection::Cells() const {
    QList<KRIndexPath> paths;
    for (const Cell& cell : m_cells) paths.append(cell.path);
    return paths;
}

QRect KRCollection::CellRect(const KRIndexPath& indexPath) const {
    for (const Cell& cell : m_cells)
        if (cell.path == indexPath) return cell.rect;
    return QRect();
}

KRIndexPath KRCollection::CellAt(const QPoint& point) const {
    for (const Cell& cell : m_cells)
        if (cell.rect.contains(point)) return cell.path;
    return kNone;
}

QRect KRCollection::VisibleRegion() const {
    if (!m_view) return QRect();
    const QRect viewport = m_view->viewport()->rect();
    // Scrolled down by 120 pixels, the viewport's origin maps to y 120 on the canvas.
    return QRect(m_view->Canvas()->mapFrom(m_view->viewport(), viewport.topLeft()), viewport.size());
}

void KRCollection::UpdateCell(const KRIndexPath& indexPath) {
    const QRect rect = CellRect(indexPath);
    if (m_view && !rect.isNull()) m_view->Canvas()->update(rect);
}

void KRCollection::Paint(QPainter* painter, const QRect& area) {
    if (!m_source) return;
    // The source may reload from inside its painting; paint what was laid out when this began.
    const QList<Cell> cells = m_cells;
    for (const Cell& cell : cells) {
        if (!cell.rect.intersects(area)) continue;
        painter->save();
        m_source->PaintForItem(painter, cell.rect, cell.path);
        painter->restore();
    }
}

void KRCollection::MouseMoved(const QPoint& point) {
    const KRIndexPath now = CellAt(point);
    if (now == m_hover) return;
    const KRIndexPath old = m_hover;
    m_hover = now;
    UpdateCell(old);
    UpdateCell(now);
}

void KRCollection::MousePressed(const QPoint& point) {
    m_pressed = CellAt(point);
    UpdateCell(m_pressed);
}

void KRCollection::MouseReleased(const QPoint& point, Qt::MouseButton button) {
    const KRIndexPath pressed = m_pressed;
    m_pressed = kNone;
    UpdateCell(pressed);
    const KRIndexPath released = CellAt(point);
    // The validity test matters when press and release both miss the cells: two kNone paths
    // compare equal.
    if (!pressed.IsValid() || released != pressed || !m_delegate) return;
    m_delegate->OnSelectItem(released, CellRect(released), button);
}

void KRCollection::MouseLeft() {
    const KRIndexPath old = m_hover;
    m_hover = kNone;
    m_pressed = kNone;
    UpdateCell(old);
}
