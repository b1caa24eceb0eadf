#pragma once

#include <QList>

// The commands of group control: the popup's buttons and a group's menu, in their order.
struct GroupCommand {
    int id;
    int textId;
    int operateType;
    // Confirmation texts; 0: the command is sent at once.
    int allTitle, allMessage;  // to all groups (popup)
    int oneTitle, oneMessage;  // to one group (its menu)
};

// The volume commands, in the order of the popup's buttons.
struct GroupVolume {
    int id;
    int textId;
    int operateType;
    int mute;
};

// The command that takes the rooms out of the class: the one destructive button of the popup.
constexpr int kGroupCommandRemove = 4;

// Operate type of a window layout sent to the groups.
constexpr int kGroupOperateLayout = 6;

inline const QList<GroupCommand>& GroupCommands() {
    static const QList<GroupCommand> commands = {
        {5, 572, 9, 0, 0, 0, 0},       {6, 573, 10, 0, 0, 0, 0}, {0, 574, 1, 609, 610, 558, 575},
        {1, 576, 2, 0, 0, 0, 0},       {2, 577, 3, 0, 0, 0, 0},  {3, 578, 4, 611, 612, 578, 579},
        {4, 580, 5, 613, 614, 580, 581},
    };
    return commands;
}

inline const GroupCommand* FindGroupCommand(int id) {
    for (const GroupCommand& c : GroupCommands())
        if (c.id == id) return &c;
    return nullptr;
}

inline const QList<GroupVolume>& GroupVolumes() {
    static const QList<GroupVolume> volumes = {{0, 582, 7, 1}, {1, 583, 7, 0}, {3, 585, 8, 1}, {2, 584, 8, 0}};
    return volumes;
}

inline const GroupVolume* FindGroupVolume(int id) {
    for (const GroupVolume& v : GroupVolumes())
        if (v.id == id) return &v;
    return nullptr;
}
