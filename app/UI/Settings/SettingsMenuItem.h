#pragma once

#include <QList>
#include <QString>

// One entry of the settings menu. position counts the entries shown before it over all groups;
// it is also the id of the entry's button and the place of its page controller.
struct SettingsMenuItem {
    int position = -1;
    QString text;
    QString normalImage;
    QString checkedImage;
};

using SettingsMenuGroups = QList<QList<SettingsMenuItem>>;
