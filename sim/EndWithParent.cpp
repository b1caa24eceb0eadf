#include "EndWithParent.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>

namespace simlife {

const char kParentVariable[] = "ORVANTA_SIM_PARENT_PID";

bool EndWithParent() {
    const char* named = std::getenv(kParentVariable);
    if (!named || !*named) return true;
    const long parent = std::strtol(named, nullptr, 10);
    // Nothing this process starts is the simulator meant here.
    unsetenv(kParentVariable);
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
    // The parent may have ended between the fork and the request: then this process was handed
    // to another one already and no signal will come.
    return parent > 0 && getppid() == static_cast<pid_t>(parent);
}

void EndWithThisProcess(QProcessEnvironment* env) {
    env->insert(QString::fromLatin1(kParentVariable), QString::number(QCoreApplication::applicationPid()));
}

}  // namespace simlife
