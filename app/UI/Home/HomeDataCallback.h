#pragma once

#include <QVariant>

// Layout state that the home controller holds and the live display reads.
// Roles: 1 Mode, 2 SubMode, 3 FullScreenPos, 4 SwitchIdList (QList<int>), 5 SwitchRectList (QList<QRect>).
class HomeDataCallback {
public:
    enum Role { RoleMode = 1, RoleSubMode = 2, RoleFullScreenPos = 3, RoleSwitchIdList = 4, RoleSwitchRectList = 5 };

    virtual ~HomeDataCallback() = default;
    virtual QVariant GetData(int role) = 0;
    // Stores a value of a role; false when the role is unknown or the value does not convert.
    virtual bool SetData(int role, QVariant value) { Q_UNUSED(role) Q_UNUSED(value) return false; }
    // Reads the box's speaker and microphone state again.
    virtual void RefreshVolumeAndMic() {}
};
