/*
 * Chooses where a label or caption breaks by writing another character over a single space: a
 * no-break space in one function, a line feed in the other. Text that already holds a line feed is
 * left alone by both, and they share no state.
 */
#include "KRTextWrap.h"

#include <QFontMetrics>

namespace {
constexpr int kMinWords = 4;       // shorter texts fit on one line anyway
constexpr int kShortLastWord = 12;  // characters, punctuation included
constexpr QChar kNoBreakSpace(0x00A0);
}  // namespace

QString KRTextWrap::KeepLastWords(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char('\n'))) return text;
    const int last = trimmed.lastIndexOf(QLatin1Char(' '));
    if (last <= 0 || trimmed.size() - last - 1 > kShortLastWord) return text;
    if (trimmed.count(QLatin1Char(' ')) + 1 < kMinWords) return text;
    // Only a joined text loses its outer spaces; every early return hands back the untrimmed
    // original.
    QString joined = trimmed;
    joined[last] = kNoBreakSpace;
    return joined;
}

QString KRTextWrap::TwoLines(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width || text.contains(QLatin1Char('\n'))) return text;
    int best = -1;
    int bestWidest = 0;
    for (int at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const int widest = qMax(metrics.horizontalAdvance(text.left(at)), metrics.horizontalAdvance(text.mid(at + 1)));
        // On a tie the earlier space wins, since only a smaller widest line replaces it.
        if (widest <= width && (best < 0 || widest < bestWidest)) {
            best = at;
            bestWidest = widest;
        }
    }
    if (best < 0) return text;
    QString lines = text;
    lines[best] = QLatin1Char('\n');
    return lines;
}
