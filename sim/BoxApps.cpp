/*
 * Answers the box's app switch and clean requests. A switch request is checked against the "apps"
 * state and then goes through SetRunningApp, which the set-ups call too, so both leave the same
 * kind of status record. The handlers keep nothing themselves: the running app lives in the
 * status, the clean counter in "appclean".
 */
#include "BoxApps.h"

#include <QJsonArray>
#include <QJsonObject>

#include "BoxSimulator.h"

namespace {
const QString kHome = QStringLiteral("home");
constexpr int kFromTypeFile = 1;
constexpr int kResultNoSuchApp = 404;

bool IsInstalled(BoxSimulator* box, const QString& package) {
    const QJsonArray apps = box->State(QStringLiteral("apps")).value(QStringLiteral("AppInfoList")).toArray();
    for (const QJsonValue& app : apps)
        if (app.toObject().value(QStringLiteral("AppPkgName")).toString() == package) return true;
    return false;
}
}  // namespace

void SetRunningApp(BoxSimulator* box, const QString& package, bool running, int fromType) {
    box->SetStatusField(QStringLiteral("ThirdPartAppStatus"),
                        QJsonObject{{"AppPkgName", package}, {"Running", running}, {"FromType", fromType}});
}

void InstallAppsBehaviour(BoxSimulator* box) {
    box->SetHandler(QStringLiteral("AppSwitch"), [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QString package = request.value(QStringLiteral("AppPkgName")).toString();
        const bool start = request.value(QStringLiteral("IsStart")).toBool();
        const int fromType = request.value(QStringLiteral("FromType")).toInt();
        // A stop ignores which package is named: it ends at home with Running false, even if
        // nothing ran.
        if (!start || package == kHome) {
            SetRunningApp(box, kHome, false, 0);
            return {};
        }
        // Type 1 skips the check; a missing FromType reads as 0 and is checked. A refusal leaves
        // the status as it was.
        if (fromType != kFromTypeFile && !IsInstalled(box, package))
            return {kResultNoSuchApp, QStringLiteral("no such app"), {}};
        SetRunningApp(box, package, true, fromType);
        return {};
    });
    box->SetHandler(QStringLiteral("ThirdAppClean"), [box](const QJsonObject&) -> BoxSimulator::Reply {
        QJsonObject clean = box->State(QStringLiteral("appclean"));
        // A missing Count reads as 0, so the first clean stores 1.
        clean.insert(QStringLiteral("Count"), clean.value(QStringLiteral("Count")).toInt() + 1);
        box->SetState(QStringLiteral("appclean"), clean, false);
        return {};
    });
}
