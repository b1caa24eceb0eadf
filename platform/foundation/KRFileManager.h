#pragma once

#include <QFileDevice>
#include <string>

#include "krfoundation_export.h"

// Small file helpers. Paths are UTF-8.
class KRFOUNDATION_EXPORT KRFileManager {
public:
    KRFileManager() = default;

    bool IsFileExist(std::string path) const;
    bool IsDirectoryExist(std::string path) const;
    // True when files may be created in the folder.
    bool CheckDirectoryWriteLimit(std::string path) const;
    // Replaces the file atomically: readers see the old or the new content, never a part.
    bool WriteToFile(const char* text, std::string path) const;
    // The same, and the file gets exactly these permissions (for files that hold secrets).
    bool WriteToFile(const char* text, std::string path, QFileDevice::Permissions permissions) const;
};
