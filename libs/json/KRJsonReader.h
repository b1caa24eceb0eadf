#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include "krjson_export.h"

// Parses JSON text like QJsonDocument::fromJson, but refuses an object that names one member twice.
// Qt 5.15's parser leaks the replaced value of a repeated member, so text from a peer that repeats
// members would grow the process without bound; such text fails with QJsonParseError::IllegalValue
// at the repeated name and is never handed to Qt's parser.
class KRJSON_EXPORT KRJsonReader {
public:
    static QJsonDocument Parse(const QByteArray& text, QJsonParseError* error = nullptr);
    // Offset of the first member name repeated within one object, or -1.
    static int RepeatedMemberOffset(const QByteArray& text);
};
