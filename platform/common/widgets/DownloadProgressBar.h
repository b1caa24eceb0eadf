#pragma once

#include <QBrush>
#include <QProgressBar>

#include "common_export.h"

// A flat progress bar: a rounded strip in the background brush with the done part in the foreground
// brush (a colour or a gradient); the text is drawn only while textVisible is on.
class COMMON_EXPORT DownloadProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit DownloadProgressBar(QWidget* parent = nullptr);

    void setBackgroundColor(const QBrush& brush);
    void setForegroundColor(const QBrush& brush);
    QBrush backgroundColor() const { return m_background; }
    QBrush foregroundColor() const { return m_foreground; }
    // The width of the done part inside the given width; 0 for an empty range.
    int DoneWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_background;
    QBrush m_foreground;
};
