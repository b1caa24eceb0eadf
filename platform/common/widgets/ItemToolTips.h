#pragma once

#include <functional>

#include <QModelIndex>
#include <QString>

#include "common_export.h"

class QAbstractItemView;

// Rows painted by a delegate elide long names with "…"; the full name is the row's tooltip.
// textOf gives that full text for a row (empty: no tooltip).
COMMON_EXPORT void ShowFullTextAsToolTip(QAbstractItemView* view, std::function<QString(const QModelIndex&)> textOf);
