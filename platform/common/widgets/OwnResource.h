#pragma once

#include <QLatin1String>
#include <QString>

// The name of one of our own pictures (a resource, ":/..."), or an empty name: a picture made from
// a name that comes this way never reads a file from the disk.
inline QString OwnResource(const QString& name) { return name.startsWith(QLatin1String(":/")) ? name : QString(); }
