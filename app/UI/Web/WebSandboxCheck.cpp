#include "WebSandboxCheck.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <unistd.h>

namespace {
const QString kDisableSandbox = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
const QString kEngineFlags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QString kNoSandboxSwitch = QStringLiteral("--no-sandbox");
}  // namespace

bool WebSandboxCheck::EngineRefuses(uint uid, uint euid, const QProcessEnvironment& environment,
                                    const QStringList& arguments) {
    if (uid != 0 && euid != 0) return false;
    // The engine asks only whether the variable is set, whatever its value.
    if (environment.contains(kDisableSandbox)) return false;
    // Its switches come from its own variable when that is set, else from the command line.
    const QStringList switches =
        environment.contains(kEngineFlags)
            ? environment.value(kEngineFlags).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
            : arguments.mid(1);
    return !switches.contains(kNoSandboxSwitch);
}

bool WebSandboxCheck::EngineRefusesHere() {
    return EngineRefuses(getuid(), geteuid(), QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments());
}
