#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

// Row types of a settings form (the record's `type`).
enum KRFormItemType {
    KRFormItemNone = 0,
    KRFormItemSwitch = 1,
    KRFormItemCheck = 2,
    KRFormItemImageButton = 3,
    KRFormItemCombo = 4,
    KRFormItemText = 5,
    KRFormItemEdit = 6,
    KRFormItemTrigger = 7,
    KRFormItemRowWidget = 8,
    KRFormItemAction = 9,
    KRFormItemRedTip = 10,
    KRFormItemCustom = 11,
};

// One row of a settings form: what it shows and the setting (key) it stands for.
struct KRFormItemData {
    int key = -1;               // settings key; -1 for rows that stand for no setting
    int value = -1;             // the page's own integer, e.g. the option a check row stands for
    int type = KRFormItemNone;
    bool enabled = true;
    bool hidden = false;
    QPixmap icon;               // used when iconPath is empty
    QString iconPath;
    QString title;
    QString description;
    int index = -1;             // current option of a combo row
    QStringList options;
    bool on = false;            // switch on / check row selected
    int badge = 0;              // 0 none, 1 shown, 2 hidden
    int descriptionBelow = 0;   // 1: description under the title, word-wrapped
    QString normalImage;
    QString hoverImage;
    QString pressedImage;
    QString text;
    QWidget* widget = nullptr;  // types 8 and 11; not owned
    bool destructive = false;   // an edit or action row whose button undoes something (unbind)
};
