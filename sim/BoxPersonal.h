#pragma once

#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The simulated box's personal settings as far as they are read here: its name, its language and
// the languages it offers.
//
// State key "personal" {Name, Language, Languages}. GetPersonalInfo answers the parts whose flag
// is 1 (NameFlag, LanguangeFlag, LanguangeListFlag).
void InstallPersonalBehaviour(BoxSimulator* box);

QJsonObject DefaultPersonal(const QString& name);
