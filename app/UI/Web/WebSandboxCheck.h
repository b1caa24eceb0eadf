#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Whether the web engine would refuse to start here. As the administrator (root) it starts only
// with its sandbox switched off by the user (QTWEBENGINE_DISABLE_SANDBOX, or the --no-sandbox
// switch); otherwise it ends the whole process the moment its first page is made.
class WebSandboxCheck {
public:
    // arguments: the program's command line, its name first.
    static bool EngineRefuses(uint uid, uint euid, const QProcessEnvironment& environment,
                              const QStringList& arguments);
    // For this process.
    static bool EngineRefusesHere();
};
