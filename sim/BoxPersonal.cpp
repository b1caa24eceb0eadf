#include "BoxPersonal.h"

#include <QJsonArray>

#include "BoxSimulator.h"

QJsonObject DefaultPersonal(const QString& name) {
    return {{"Name", name},
            {"Language", QStringLiteral("English")},
            {"Languages", QJsonArray{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français"),
                                     QStringLiteral("Español")}}};
}

void InstallPersonalBehaviour(BoxSimulator* box) {
    if (box->State("personal").isEmpty()) box->SetState("personal", DefaultPersonal(box->GetOptions().name), false);
    box->SetHandler("GetPersonalInfo", [box](const QJsonObject& request) -> BoxSimulator::Reply {
        const QJsonObject personal = box->State("personal");
        QJsonObject answer;
        auto part = [&](const char* flag, const char* field) {
            if (request.value(QLatin1String(flag)).toInt() == 1) answer.insert(QLatin1String(field), personal.value(QLatin1String(field)));
        };
        part("NameFlag", "Name");
        part("LanguangeFlag", "Language");
        part("LanguangeListFlag", "Languages");
        return {0, QString(), answer};
    });
}
