#pragma once

#include <QString>
#include <QStringList>

#include "KRLocalization.h"

namespace settings_text {

using kr::Text;

// The text of id with its %1, %2, ... filled in; a text that has lost them (a translation, or the
// text ids of the tests) shows the values after it.
inline QString TextWith(int id, const QStringList& values) {
    QString text = Text(id);
    for (int i = 0; i < values.size(); ++i) {
        const QString marker = QStringLiteral("%%1").arg(i + 1);
        if (text.contains(marker)) text.replace(marker, values.at(i));
        else text += QLatin1Char(' ') + values.at(i);
    }
    return text;
}

// What a failure shows: the box's reason, or a general text when it gave none.
inline QString FailureText(const QString& reason) { return reason.isEmpty() ? Text(474) : reason; }

}  // namespace settings_text
