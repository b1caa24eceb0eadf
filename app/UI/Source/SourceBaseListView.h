#pragma once

#include <QListView>

// The list view of a source list. A horizontal swipe of more than kSwipeDistance pixels (mouse, or
// touch with one point) folds (to the right) or unfolds (to the left) the panel.
class SourceBaseListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kSwipeDistance = 40;

    explicit SourceBaseListView(QWidget* parent = nullptr);

    bool event(QEvent* event) override;

signals:
    void swapShowRightPannel(bool show);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EndGesture(int x);

    int m_startX = 0;
    int m_startY = 0;
    bool m_following = false;
};
