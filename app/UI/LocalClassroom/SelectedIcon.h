#pragma once

#include <QLabel>
#include <QPixmap>

// The picked student's badge: a background picture under the label's own text or picture.
class SelectedIcon : public QLabel {
    Q_OBJECT
public:
    explicit SelectedIcon(QWidget* parent = nullptr);
    void SetBackground(const QPixmap& background) { m_background = background; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
};
