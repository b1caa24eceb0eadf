#pragma once

#include <QListView>

// An icon-mode list of tiles of one width whose columns sit centred in the view: the width that
// whole columns cannot use is shared out left and right instead of lying as a blank strip at the
// right edge.
class CentredTileView : public QListView {
    Q_OBJECT
public:
    CentredTileView(int tileWidth, QWidget* parent = nullptr);

    // The left and right margins (in that order) that centre the columns in a view of this width;
    // reserve is what the layout keeps free at the right for a scroll bar that may show.
    static QPair<int, int> Margins(int width, int tileWidth, int spacing, int reserve = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Centre();

    int m_tileWidth = 0;
};
