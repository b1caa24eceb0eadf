#pragma once

#include <QListView>
#include <QMargins>

#include "common_export.h"

// An icon-mode list view whose items stand in the middle of its width: the room that a row of
// items leaves beside them is split between both sides instead of all staying on the right. Items
// that do not fit in one row (or one strip, without wrapping) start at the left as usual.
class COMMON_EXPORT CentredListView : public QListView {
    Q_OBJECT
public:
    explicit CentredListView(QWidget* parent = nullptr);

    // The left and right margins that centre count items of itemWidth, spacing apart, in width
    // pixels; with wrap the items take as many columns as fit.
    static QMargins SideMargins(int width, int itemWidth, int spacing, int count, bool wrap);
    // The height that count items of size item take when they wrap into rows in width pixels.
    static int RowsHeight(int width, QSize item, int spacing, int count);
    // The negative margins that centre one item wider than width pixels: the viewport reaches
    // past both sides by the same amount, so the item's edges are cut evenly.
    static QMargins OverhangMargins(int width, int itemWidth, int spacing, bool wrap);

    // An item wider than the view stands in its middle instead of at its left (off by default).
    void SetCentreWideItems(bool centre);

protected:
    void updateGeometries() override;

private:
    bool m_centreWide = false;
};
