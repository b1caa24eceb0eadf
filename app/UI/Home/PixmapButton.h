#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that paints a picture centred above its text (the class button's avatar).
class PixmapButton : public QPushButton {
    Q_OBJECT
public:
    explicit PixmapButton(QWidget* parent = nullptr);
    ~PixmapButton() override;

    void SetPixmap(const QPixmap& pixmap);
    QPixmap Pixmap() const { return m_pixmap; }
    // The button is never narrower than this, and never narrower than its text.
    void SetMinimumButtonWidth(int width) { m_minimumWidth = width; updateGeometry(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    int m_minimumWidth = 0;
};
