#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include "kruikit_export.h"

class QPainter;

// The place of a cell: its section and its number within the section.
struct KRUIKIT_EXPORT KRIndexPath {
    int section = 0;
    int item = 0;
    KRIndexPath() = default;
    KRIndexPath(int s, int i) : section(s), item(i) {}
    bool IsValid() const { return section >= 0 && item >= 0; }
    bool operator==(const KRIndexPath& o) const { return section == o.section && item == o.item; }
    bool operator!=(const KRIndexPath& o) const { return !(*this == o); }
};

// What a collection shows: the number of sections and cells, each cell's size, and its painting.
class KRUIKIT_EXPORT KRCollectionDataSource {
public:
    virtual ~KRCollectionDataSource() = default;
    virtual int NumberOfSections() { return 1; }
    virtual int NumberOfItemsInSection(int section) = 0;
    virtual QSize SizeOfItem(const KRIndexPath& indexPath) = 0;
    // rect is the cell's place in the collection's content (the painter's coordinates).
    virtual void PaintForItem(QPainter* painter, const QRect& rect, const KRIndexPath& indexPath) = 0;
};

// What a collection reports: a cell clicked (pressed and released on the same cell).
class KRUIKIT_EXPORT KRCollectionDelegate {
public:
    virtual ~KRCollectionDelegate() = default;
    virtual void OnSelectItem(const KRIndexPath& indexPath, const QRect& rect, Qt::MouseButton button) {
        Q_UNUSED(indexPath);
        Q_UNUSED(rect);
        Q_UNUSED(button);
    }
};

class KRCollection;

// The scrolling view of a collection; its content margins and spacing place the cells, which
// flow left to right and wrap at the view's width (each section starts a new row).
class KRUIKIT_EXPORT KRCollectionView : public QScrollArea {
    Q_OBJECT
public:
    explicit KRCollectionView(KRCollection* collection);
    void SetListMargins(const QMargins& margins);
    QMargins ListMargins() const { return m_margins; }
    void SetListSpacing(int spacing);
    int ListSpacing() const { return m_spacing; }
    // The content widget the cells are painted on.
    QWidget* Canvas() const { return widget(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KRCollection* m_collection;
    QMargins m_margins;
    int m_spacing = 0;
};

// A view of cells drawn by a data source, with hover and press states and click reports.
class KRUIKIT_EXPORT KRCollection : public QObject {
    Q_OBJECT
public:
    explicit KRCollection(QObject* parent = nullptr);
    ~KRCollection() override;

    KRCollectionView* CollectionWidget();
    void SetDataSource(KRCollectionDataSource* source) { m_source = source; }
    void SetDelegate(KRCollectionDelegate* delegate) { m_delegate = delegate; }

    // Asks the data source again and repaints; toTop scrolls back to the first row.
    void ReloadData(bool toTop);
    // Repaints one cell.
    void UpdateCell(const KRIndexPath& indexPath);

    int CellCount() const { return m_cells.size(); }
    QList<KRIndexPath> Cells() const;
    // A cell's rectangle in the content (null for no such cell).
    QRect CellRect(const KRIndexPath& indexPath) const;
    // The cell at a point of the content (invalid for none).
    KRIndexPath CellAt(const QPoint& point) const;
    // The part of the content the view shows.
    QRect VisibleRegion() const;
    // The part of rect the view shows.
    QRect CellActualRegion(const QRect& rect) const { return rect.intersected(VisibleRegion()); }
    bool IsHover(const KRIndexPath& indexPath) const { return m_hover == indexPath; }
    bool IsPressOn(const KRIndexPath& indexPath) const { return m_pressed == indexPath; }

    // The view's content widget reports here.
    void Layout();
    void Paint(QPainter* painter, const QRect& area);
    void MouseMoved(const QPoint& point);
    void MousePressed(const QPoint& point);
    void MouseReleased(const QPoint& point, Qt::MouseButton button);
    void MouseLeft();

private:
    struct Cell {
        KRIndexPath path;
        QRect rect;
    };

    QPointer<KRCollectionView> m_view;
    KRCollectionDataSource* m_source = nullptr;
    KRCollectionDelegate* m_delegate = nullptr;
    QList<Cell> m_cells;
    KRIndexPath m_hover{-1, -1};
    KRIndexPath m_pressed{-1, -1};
};
