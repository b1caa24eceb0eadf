/*
 * Wraps a text with QTextLayout for all but the last allowed line, then elides whatever is left
 * into that last one. A text that fits the width is returned before any layout is made.
 */
#include "ElidedLines.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include "TextBound.h"

QString ElidedLines(const QString& whole, const QFont& font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    if (maxLines < 1 || width <= 0) return QString();
    // Texts from outside come cut already; this keeps any other caller from shaping megabytes.
    const QString text = text_bound::Text(whole);
    if (metrics.horizontalAdvance(text) <= width) return text;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    // With maxLines 3 two lines are wrapped and the rest goes into the third; with 1 the loop does
    // not run and the whole text is elided.
    while (lines.size() < maxLines - 1) {
        QTextLine line = layout.createLine();
        // The layout has used up the text, so the rest below is empty.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString rest = text.mid(start).trimmed();
    if (!rest.isEmpty()) lines << metrics.elidedText(rest, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}
