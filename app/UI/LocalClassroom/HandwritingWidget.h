#pragma once

#include <QPixmap>
#include <QPointF>
#include <QSize>

#include "CommonApi.h"
#include "KRWidget.h"

class QPainter;

// Draws one student's handwriting: the board picture saved so far under the finished strokes and
// the strokes that arrive live, mapped from the student's board onto this widget by orientation.
class HandwritingWidget : public KRWidget {
    Q_OBJECT
public:
    explicit HandwritingWidget(QWidget* parent = nullptr);

    void SetOrientation(int orientation) { m_orientation = orientation; }
    int Orientation() const { return m_orientation; }
    // Shown at once: the picture may come after the first paint (decoded off the GUI thread).
    void SetBackground(const QPixmap& background) {
        m_background = background;
        update();
    }
    QPixmap Background() const { return m_background; }
    void SetDrawing(const WriteBoardAnswerData& drawing) { m_drawing = drawing; }
    WriteBoardAnswerData& Drawing() { return m_drawing; }
    void SetBoardSize(const QSize& size) { m_boardSize = size; }
    QSize BoardSize() const { return m_boardSize; }

    // A point of the student's board in this widget's coordinates. Products are taken in 64 bits
    // before the division; the result is kept within kMaxCoordinate of the widget.
    QPointF MapPoint(int x, int y) const;
    void DrawPathPoints(QPainter* painter, const QList<WriteBoardPathPointsData>& points);

    static constexpr qint64 kMaxCoordinate = 1 << 20;  // ours: far outside any screen, far inside int

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_orientation = 1;
    QPixmap m_background;
    WriteBoardAnswerData m_drawing;
    QSize m_boardSize;
};
