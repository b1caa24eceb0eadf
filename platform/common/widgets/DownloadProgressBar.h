#pragma once

#include <QColor>
#include <QProgressBar>

#include "common_export.h"

// A flat progress bar: a rounded track in the background colour and the done part in the
// foreground colour, inside the contents margins; the text is drawn only when visible.
class COMMON_EXPORT DownloadProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit DownloadProgressBar(QWidget* parent = nullptr);

    void SetBackgroundColor(const QColor& color);
    void SetForegroundColor(const QColor& color);
    QColor BackgroundColor() const { return m_background; }
    QColor ForegroundColor() const { return m_foreground; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background{216, 216, 216};
    QColor m_foreground{0, 122, 255};
};
