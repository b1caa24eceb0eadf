#pragma once

#include "KRFrame.h"

class QVBoxLayout;

// A window without the system frame: an optional title bar on top (see SetHeadWidget) and the
// body, which holds the content. With resizing on, a press within a few pixels of the window's edge
// resizes the window, over the content too; the content is inset only by the one-pixel frame line.
// The first one created installs the base theme (KRQssReader) as the application's style sheet
// when the application has none.
class KRUIKIT_EXPORT KRFrameLessWidget : public KRFrame {
    Q_OBJECT
public:
    explicit KRFrameLessWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRFrameLessWidget() override;

    // The content area ("frameless-body"); busy indicators cover it.
    QFrame* body() const { return m_body; }
    // Lays out the body (not the window itself).
    void setLayout(QLayout* layout);
    QLayout* layout() const;

    void setResizeEnable(bool enable);
    bool resizeEnable() const { return m_resizeEnable; }

    // The flags as given: they name the title-bar buttons wanted; the window itself always stays
    // frameless.
    void setWindowFlags(Qt::WindowFlags flags);
    Qt::WindowFlags requestedWindowFlags() const { return m_requestedFlags; }

protected:
    // Puts a title bar above the body (null removes it).
    void SetHeadWidget(QWidget* head);
    QWidget* HeadWidget() const { return m_head; }
    // Called after setWindowFlags.
    virtual void OnWindowFlagsChanged() {}

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges EdgesAt(const QPoint& pos) const;
    // A left press on the border starts resizing the window; false elsewhere.
    bool StartResize(QMouseEvent* event);
    // Drags the window's edge while resizing, else shows the resize cursor over the edge; true
    // while a drag goes on.
    bool TrackEdge(QMouseEvent* event);
    // Drops the resize cursor where the edges no longer resize.
    void UpdateEdgeCursor();

    QVBoxLayout* m_outer = nullptr;
    QFrame* m_body = nullptr;
    QWidget* m_head = nullptr;
    Qt::WindowFlags m_requestedFlags;
    bool m_resizeEnable = false;
    Qt::Edges m_dragEdges;
    QObject* m_watchedWindow = nullptr;
    bool m_edgeCursor = false;  // the cursor shown is the resize cursor set here
    QRect m_dragStartGeometry;
    QPoint m_dragStartPos;
};
