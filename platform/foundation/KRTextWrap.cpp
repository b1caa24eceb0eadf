#include "KRTextWrap.h"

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
    QString joined = trimmed;
    joined[last] = kNoBreakSpace;
    return joined;
}
