#include "LineFirstLabel.h"

namespace {
constexpr int kWidestHint = 4096;  // ours: no row of ours is wider
// Ours: a text up to this wide is a value that reads as one piece, never split over two lines.
constexpr int kWholeTextWidth = 160;
const QString kPairSeparator = QStringLiteral(" / ");
// Text layout may round a line a pixel wider than the font metrics measure.
constexpr int kLayoutSlack = 2;
}  // namespace

QSize LineFirstLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    if (!m_keepValueWhole || !wordWrap() || text().isEmpty() || text().contains(QLatin1Char('\n'))) return base;
    const QSize line = LineSize();
    if (line.width() > kWholeTextWidth) {
        // A long text breaks at its blanks only: never narrower than its widest word.
        const QFontMetrics metrics = fontMetrics();
        const int frame = qMax(0, line.width() - metrics.horizontalAdvance(text()));
        int widest = 0;
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word));
        const int width = qMax(base.width(), widest + frame + kLayoutSlack);
        return QSize(width, qMax(base.height(), heightForWidth(width)));
    }
    int whole = line.width();
    // A pair of values ("20 GB / 500 GB") may give way at its slash, never inside a value.
    const QStringList parts = text().split(kPairSeparator);
    if (parts.size() > 1) {
        const QFontMetrics metrics = fontMetrics();
        const int frame = qMax(0, line.width() - metrics.horizontalAdvance(text()));
        int widest = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const QString piece = i + 1 < parts.size() ? parts.at(i) + QStringLiteral(" /") : parts.at(i);
            widest = qMax(widest, metrics.horizontalAdvance(piece));
        }
        whole = qMin(whole, widest + frame + kLayoutSlack);
    }
    const int width = qMax(base.width(), whole);
    return QSize(width, qMax(base.height(), heightForWidth(width)));
}

QSize LineFirstLabel::sizeHint() const {
    const QSize line = LineSize();
    return QSize(qMax(line.width(), m_columnWidth), line.height());
}

QSize LineFirstLabel::LineSize() const {
    if (!wordWrap() || text().isEmpty()) return QLabel::sizeHint();
    if (m_hint.isValid() && m_hintText == text() && m_hintFont == font()) return m_hint;
    // The narrowest width at which the text still takes a single line.
    const int oneLine = heightForWidth(kWidestHint);
    int low = QLabel::minimumSizeHint().width();
    int high = kWidestHint;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (heightForWidth(mid) > oneLine)
            low = mid + 1;
        else
            high = mid;
    }
    m_hintText = text();
    m_hintFont = font();
    m_hint = QSize(high, oneLine);
    return m_hint;
}
