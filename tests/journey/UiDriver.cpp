#include "UiDriver.h"

#include <QPointer>
#include <QHash>

namespace ui {

void Click(QWidget* widget, QPoint pos) {
    if (!widget) return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
}

void ClickLater(QWidget* widget, QPoint pos) {
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, [target, pos] {
        if (target) Click(target, pos);
    });
}

void Type(QWidget* widget, const QString& text) {
    if (widget) QTest::keyClicks(widget, text);
}

bool HasContent(const QImage& image) {
    if (image.isNull()) return false;
    QHash<QRgb, int> counts;
    int samples = 0;
    const int step = qMax(1, qMin(image.width(), image.height()) / 32);
    for (int y = 0; y < image.height(); y += step) {
        for (int x = 0; x < image.width(); x += step) {
            const QRgb c = image.pixel(x, y);
            // Coding noise aside: colours a few steps apart count as one.
            ++counts[qRgb(qRed(c) & 0xE0, qGreen(c) & 0xE0, qBlue(c) & 0xE0)];
            ++samples;
        }
    }
    int most = 0;
    for (int n : counts) most = qMax(most, n);
    // One flat colour over (nearly) all of it is no picture.
    return most < samples * 95 / 100;
}

}  // namespace ui
