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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};
