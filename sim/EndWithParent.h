#pragma once

// A simulator program started by a test ends with the test, however the test ends (a crash, a
// sanitizer's abort, a time-out's kill): the starting side names itself in the environment, and
// the simulator asks the kernel for a signal when its parent goes. Started by hand, without the
// variable, a simulator lives on as before.
#include <QProcessEnvironment>

namespace simlife {

// The variable: the process id of the process that must outlive the simulator.
extern const char kParentVariable[];

// The first call in a simulator's main. With the variable set, the kernel sends SIGTERM when the
// parent ends; false when the parent named has already gone (the caller then exits at once).
bool EndWithParent();

// For the starting side: env names this process, so that a simulator started with it ends when
// this process (the thread that starts it, which is the GUI thread in the tests) ends.
void EndWithThisProcess(QProcessEnvironment* env);

}  // namespace simlife
