#pragma once

#include <QByteArray>
#include <QList>

#include "common_export.h"

// The request tables (platform/common/api/*.json) as built into the library.
namespace ApiTables {
COMMON_EXPORT QList<QByteArray> Sources();
}
