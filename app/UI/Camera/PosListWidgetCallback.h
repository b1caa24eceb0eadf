#pragma once

#include <QList>
#include <QString>

#include "CameraPosition.h"

// What the preset-position lists ask of their owner.
class PosListWidgetCallback {
public:
    virtual ~PosListWidgetCallback() = default;
    virtual void SelectPosition(CameraPosition position) = 0;
    virtual void AddPosition(QString name) = 0;
    virtual void RenamePosition(int index, QString name) = 0;
    virtual void RemovePosition(int index) = 0;
    virtual void ClearPositions() = 0;
    // The numbers already used after the default name prefix.
    virtual QList<int> UsedDefaultNumbers() = 0;
};
