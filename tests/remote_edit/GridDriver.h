#pragma once

// Drives the display grid as a teacher's hand does: drags of a classroom tile from the list and
// a long press that moves a cell. The long press waits for the grid's own gesture event.
#include <QMimeData>
#include <QtTest>

#include "MemberBaseModel.h"
#include "MemberOperateWidget.h"

namespace grid_driver {

// Counts the finished tap-and-hold gestures that reach the grid.
class GestureCounter : public QObject {
public:
    explicit GestureCounter(QWidget* grid) { grid->installEventFilter(this); }
    int finished = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Gesture) {
            QGesture* hold = static_cast<QGestureEvent*>(event)->gesture(Qt::TapAndHoldGesture);
            if (hold && hold->state() == Qt::GestureFinished) ++finished;
        }
        return false;
    }
};

// Holds the left button at pos until the grid has had its tap-and-hold gesture.
inline bool LongPress(MemberOperateWidget* grid, const QPoint& pos) {
    GestureCounter counter(grid);
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, pos);
    return QTest::qWaitFor([&] { return counter.finished > 0; }, 5000);
}

inline void MoveHeld(MemberOperateWidget* grid, const QPoint& pos) {
    QMouseEvent move(QEvent::MouseMove, pos, grid->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
}

inline void Release(MemberOperateWidget* grid, const QPoint& pos) {
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, pos);
}

inline QMimeData* Drag(const OLCRAttendClass& member) {
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(MemberBaseModel::kMimeType), MemberBaseModel::Pack(member));
    return data;
}

// A tile dragged in, moved to pos and dropped there, onto the widget (the grid or what stands for it).
inline void Drop(QWidget* target, const OLCRAttendClass& member, const QPoint& pos) {
    std::unique_ptr<QMimeData> data(Drag(member));
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

}  // namespace grid_driver
