#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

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

    // The area's parts, not the area: they outlive the area's own destructor, whose children
    // (the viewport among them) still send events while it runs.
    QPointer<QWidget> m_viewport;
    QPointer<QScrollBar> m_bar;
    QColor m_background;
};
