#pragma once

#include <QStringList>

// The web engine's cache folders of this application (never the shared configuration folder).
QStringList WebEngineCacheFolders();
// Removes them; a folder that cannot be removed is logged. Returns the folders that remain.
QStringList ClearWebEngineCache();
