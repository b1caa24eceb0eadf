#pragma once

#include <QList>
#include <QString>

#include "common_export.h"

// Lists filled from the box keep at most what their window can show; what is left out is logged
// once per kind of list (a push that repeats it adds no line).
namespace list_bound {

// Logs, once per what, that total entries came and kept were kept.
COMMON_EXPORT void LogLeftOut(const char* what, int kept, int total);

template <typename T>
QList<T> Bounded(const QList<T>& list, int max, const char* what) {
    if (list.size() <= max) return list;
    LogLeftOut(what, max, list.size());
    return list.mid(0, max);
}

}  // namespace list_bound
