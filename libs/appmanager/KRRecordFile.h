#pragma once

#include <QString>

class KRJsonObjectProtocol;

// Loads a record from its file once: remembers the path only when the file exists.
// False when a path is already remembered or the file is missing.
bool LoadRecordOnce(KRJsonObjectProtocol& record, QString& rememberedPath, const QString& path);
