/*
 * Cuts text to a bound counted in UTF-16 units and ends it with an ellipsis; lists get the same
 * cut entry by entry.
 */
#include "TextBound.h"

namespace text_bound {

QString Cut(const QString& text, int max) {
    if (text.size() <= max) return text;
    if (max <= 0) return QString();
    // One place is kept for the ellipsis: ten letters with max 5 keep 4 and gain it, while max 1
    // gives the ellipsis alone.
    int keep = max - 1;
    if (keep > 0 && text.at(keep).isLowSurrogate()) --keep;  // never half a character
    return text.left(keep) + QChar(0x2026);
}

QStringList Texts(const QStringList& texts) {
    QStringList bounded = texts;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).size() > kMaxTextLength) bounded[i] = Cut(texts.at(i), kMaxTextLength);
    }
    return bounded;
}

}  // namespace text_bound
