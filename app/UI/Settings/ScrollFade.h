#pragma once

#include <QColor>
#include <QWidget>

class QAbstractScrollArea;

// A fade over the bottom edge of a scroll area's viewport, shown while more content lies below:
// the row that the edge cuts reads as the start of more, not as a broken window.
class ScrollFade : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    // Sits on the area; the colour is the area's background, that the fade turns into.
    ScrollFade(QAbstractScrollArea* area, const QColor& background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Update();

    QAbstractScrollArea* m_area = nullptr;
    QColor m_background;
};
