#pragma once

#include <memory>

#include <QString>

#include "BoxSimulator.h"

namespace shell {

// Restarts an in-process box as a restart of its process would: its connections drop, what it
// holds only in memory (a lesson, test faults and handlers) is gone, and the same options bring
// back what it keeps in its sandbox folder (pairings, sessions, settings).
bool RestartBox(std::unique_ptr<BoxSimulator>& box, QString* error = nullptr);

}  // namespace shell
