#include "BoxSettings.h"

#include <QJsonArray>

#include "BoxSimulator.h"

namespace {
// Two small PNG icons, and one that is not an image at all.
const char kBlueIcon[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEUlEQVR4nGPQqLiDFTEMLQkA8eRfATA3bycAAAAASUVORK5CYII=";
const char kOrangeIcon[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEUlEQVR4nGO4E6WBFTEMLQkAXcZXgRyn4WsAAAAASUVORK5CYII=";
const char kBrokenIcon[] = "bm90IGFuIGltYWdl";

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr int kResultNoSuchApp = 404;

QJsonObject App(const QString& name, const QString& package, const char* icon, const QString& version,
                qint64 code, qint64 data, qint64 cache) {
    QJsonObject app{{"AppName", name},       {"AppPkgName", package}, {"AppIcon", QString::fromLatin1(icon)},
                    {"AppVersionName", version}, {"DataSize", data},     {"CacheSize", cache},
                    {"CodeSize", code}};
    return app;
}

// Fills the size texts from the byte counts.
QJsonObject WithSizeTexts(QJsonObject app) {
    const qint64 code = static_cast<qint64>(app.value("CodeSize").toDouble());
    const qint64 data = static_cast<qint64>(app.value("DataSize").toDouble());
    const qint64 cache = static_cast<qint64>(app.value("CacheSize").toDouble());
    app.insert("CodeSizeText", BoxSizeText(code));
    app.insert("DataSizeText", BoxSizeText(data));
    app.insert("CacheSizeText", BoxSizeText(cache));
    app.insert("TotalSizeText", BoxSizeText(code + data + cache));
    return app;
}

QJsonArray DefaultApps() {
    QJsonArray apps;
    apps.append(WithSizeTexts(App("Whiteboard", "com.orvanta.whiteboard", kBlueIcon, "2.4.1", 48 * kMiB,
                                  6 * kMiB + 512 * kKiB, 900 * kKiB)));
    apps.append(WithSizeTexts(App("Class Timer", "com.orvanta.timer", kOrangeIcon, "1.0.3", 3 * kMiB, 0, 0)));
    apps.append(WithSizeTexts(App("Quiz", "com.orvanta.quiz", kBrokenIcon, "3.1.0", 21 * kMiB, 2 * kMiB, 0)));
    return apps;
}

// Clears data (or the cache) of the named app and answers as the box does.
BoxSimulator::Reply Clear(BoxSimulator* box, const QJsonObject& request, bool data) {
    const QString package = request.value("PkgName").toString();
    QJsonObject state = box->State("apps");
    QJsonArray apps = state.value("AppInfoList").toArray();
    for (int i = 0; i < apps.size(); ++i) {
        QJsonObject app = apps.at(i).toObject();
        if (app.value("AppPkgName").toString() != package) continue;
        app.insert(data ? "DataSize" : "CacheSize", 0);
        if (data) app.insert("CacheSize", 0);  // clearing the data takes the cache with it
        app = WithSizeTexts(app);
        apps.replace(i, app);
        state.insert("AppInfoList", apps);
        box->SetState("apps", state, false);
        if (data) box->Push("ThirdAppDeleteDataNotify", {{"APPInfo", app}});
        const bool withRecord = box->State("appclear").value("AnswerRecord").toBool(true);
        return {0, QString(), withRecord ? QJsonObject{{"APPInfo", app}} : QJsonObject()};
    }
    return {kResultNoSuchApp, QStringLiteral("no such app"), {}};
}
}  // namespace

QString BoxSizeText(qint64 bytes) {
    if (bytes >= kMiB) return QString::number(double(bytes) / kMiB, 'f', 2) + QStringLiteral("MB");
    return QString::number(double(bytes) / kKiB, 'f', 2) + QStringLiteral("KB");
}

void InstallSettingsBehaviour(BoxSimulator* box) {
    if (box->State("apps").isEmpty()) box->SetState("apps", {{"AppInfoList", DefaultApps()}}, false);
    if (box->State("appupdates").isEmpty()) box->SetState("appupdates", {{"com.orvanta.whiteboard", 1}}, false);

    box->SetHandler("ThirdAppPermission", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QString package = request.value("PkgName").toString();
        const bool lock = request.value("Lock").toBool();
        QJsonObject locks = box->State("applocks");
        locks.insert(package, lock);
        box->SetState("applocks", locks, false);
        // State 1: the app is held for its detail page; 0: released.
        return {0, QString(), {{"PkgName", package}, {"State", lock ? 1 : 0}}};
    });
    box->SetHandler("ThirdAppDeleteData", [box](const QJsonObject& r) { return Clear(box, r, true); });
    box->SetHandler("ThirdAppDeleteCache", [box](const QJsonObject& r) { return Clear(box, r, false); });
    box->SetHandler("ThirdAppCheckUpdate", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QString package = request.value("PkgName").toString();
        return {box->State("appupdates").value(package).toInt(0), QString(), {{"PkgName", package}}};
    });
}
