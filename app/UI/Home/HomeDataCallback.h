#pragma once

#include <QVariant>

// Layout state that the home controller holds and the live display reads.
// Roles: 1 Mode, 2 SubMode, 3 FullScreenPos, 4 SwitchIdList (QList<int>), 5 SwitchRectList (QList<QRect>).
class HomeDataCallback {
public:
    enum Role { RoleMode = 1, RoleSubMode = 2, RoleFullScreenPos = 3, RoleSwitchIdList = 4, RoleSwitchRectList = 5 };

    virtual ~HomeDataCallback() = default;
    virtual QVariant GetData(int role) = 0;
};
