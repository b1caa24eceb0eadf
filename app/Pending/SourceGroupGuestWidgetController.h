#pragma once

#include "SourceBaseWidgetController.h"

// What the group guests shared, in the source panel.
// It stands here, as an empty list, until its area builds it.
class SourceGroupGuestWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    explicit SourceGroupGuestWidgetController(QObject* parent = nullptr) : SourceBaseWidgetController(parent) {}
};
