#pragma once

#include <QList>
#include <QParallelAnimationGroup>
#include <QPoint>
#include <QRect>

#include "CommonApi.h"
#include "KRWidget.h"

class QTapAndHoldGesture;
class MemberOperateCallback;
class MemberOperateCell;

// The remote display as a 16:9 grid of up to five classrooms in fixed layouts. A classroom dropped
// from the list is placed, replaces a cell or swaps with it; a long press on a cell drags it over
// another to swap the two.
class MemberOperateWidget : public KRWidget {
    Q_OBJECT
public:
    explicit MemberOperateWidget(QWidget* parent = nullptr);
    ~MemberOperateWidget() override;

    enum GestureState { kIdle = 0, kLongPressDrag = 2 };
    // The layout table ends here.
    static constexpr int kMaxMembers = 5;
    static constexpr int kAnimationMs = 250;

    void SetCallback(MemberOperateCallback* callback) { m_callback = callback; }
    // Keeps the first kMaxMembers.
    void SetMembers(const QList<OLCRAttendClass>& members);
    QList<OLCRAttendClass> GetMembers() const { return m_members; }
    // Appends unless the classroom is there already or the grid is full.
    void AddMember(const OLCRAttendClass& member);
    void RemoveMember(const OLCRAttendClass& member);
    void SetMemberVideoSource(int source, const QString& uuid);
    void SetMemberStatus(int status, const QString& uuid);
    void SetMemberThumbnail(const QPixmap& pixmap, const QString& uuid);
    // A classroom dropped at the pointer's last position (nothing without a callback).
    void DropMember(const OLCRAttendClass& member);

    // The slots of the layout table for count members on a grid of size.
    static QList<QRect> GetCellRects(int count, const QSize& size);
    // A cell's geometry in its slot: the slot's centred 16:9 rectangle, 1 pixel in on every side.
    static QRect GetCellRect(const QRect& slot);

    QList<MemberOperateCell*> Cells() const { return m_cells; }
    QList<QRect> Slots() const { return m_slots; }
    int State() const { return m_state; }
    int DragIndex() const { return m_dragIndex; }
    int TargetIndex() const { return m_targetIndex; }
    bool IsDragOver() const { return m_dragOver; }
    QParallelAnimationGroup* Animations() { return &m_animations; }

public slots:
    void OnDealLongPress();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void TapAndHoldTriggered(QTapAndHoldGesture* gesture);
    void DealLongPressDrag();
    void Relayout();
    // The highest slot that holds the pointer (edges included), or -1.
    int HitTest() const;
    int IndexOf(const QString& uuid) const;
    void Animate(MemberOperateCell* cell, const QRect& to);
    void OnChangeVideoSource(const OLCRAttendClass& member);
    void OnDeleteMember(const OLCRAttendClass& member);

    MemberOperateCallback* m_callback = nullptr;
    QList<MemberOperateCell*> m_cells;
    QList<QRect> m_slots;
    QParallelAnimationGroup m_animations;
    QList<OLCRAttendClass> m_members;
    int m_dragIndex = -1;
    int m_targetIndex = -1;
    int m_state = kIdle;
    QPoint m_pos;
    bool m_dragOver = false;
};
