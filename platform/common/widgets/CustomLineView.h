#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "common_export.h"

// A small line chart: named coloured lines over the last GetMaxCount() points, newest at the
// right, against a Y scale given as values with their titles (drawn in a left column of the
// Y label width, with optional background lines at each value) and, when given, a row of time
// titles under the chart.
class COMMON_EXPORT CustomLineView : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString name;
        QList<qlonglong> values;
        QColor color;
    };

    explicit CustomLineView(QWidget* parent = nullptr);

    void SetMaxCount(int count);
    int GetMaxCount() const { return m_maxCount; }
    void SetYLabelWidth(int width);
    void SetYLabelHeight(int height);
    // The scale: titles[i] is drawn at values[i]; the lowest and the highest value bound the chart.
    void SetYTitles(const QStringList& titles, const QList<qlonglong>& values);
    QStringList YTitles() const { return m_yTitles; }
    QList<qlonglong> YValues() const { return m_yValues; }
    void SetBackgroudLineVisiable(bool visible);
    // The time axis: titles[i] is drawn under the point pointsAgo[i] places before the newest
    // (0 is the right end of the lines). Without titles the chart takes the whole height.
    void SetXTitles(const QStringList& titles, const QList<int>& pointsAgo);
    QStringList XTitles() const { return m_xTitles; }
    // How many steps between points the plot's width spans: the oldest point sits on its left edge.
    int XSpan() const { return m_maxCount - 1; }
    // Where the lines are drawn and where the X title i sits, in the view's coordinates; the rectangle
    // is empty for a title left out because it would run into one given before it.
    QRectF PlotRect() const;
    QRectF XTitleRect(int i) const;

    // Adds or replaces the line of that name (only its last GetMaxCount() values are drawn).
    void DrawLine(const QString& name, const QList<qlonglong>& values, const QColor& color);
    void ClearAllLines();
    QList<Line> Lines() const { return m_lines; }
    // The values of the named line; empty when there is none.
    QList<qlonglong> LineValues(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double YOf(qlonglong value, const QRectF& plot) const;
    double XOf(int pointsAgo, const QRectF& plot) const;

    int m_maxCount = 30;
    int m_yLabelWidth = 30;
    int m_yLabelHeight = 16;
    bool m_backgroundLines = true;
    QStringList m_yTitles;
    QList<qlonglong> m_yValues;
    QStringList m_xTitles;
    QList<int> m_xPointsAgo;
    QList<Line> m_lines;
};
