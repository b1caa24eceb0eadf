#pragma once

#include <QStringList>

#include "SourceBaseWidgetController.h"

// The group list of the source panel.
// It stands here, as an empty list, until its area builds it.
class SourceGroupWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    explicit SourceGroupWidgetController(QObject* parent = nullptr) : SourceBaseWidgetController(parent) {}

signals:
    void shareClicked(bool checked, QStringList uuidList);
};
