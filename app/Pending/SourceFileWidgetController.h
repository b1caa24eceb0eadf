#pragma once

#include "SourceBaseWidgetController.h"

// The file sources of the source panel.
// It stands here, as an empty list, until its area builds it.
class SourceFileWidgetController : public SourceBaseWidgetController {
    Q_OBJECT
public:
    explicit SourceFileWidgetController(QObject* parent = nullptr) : SourceBaseWidgetController(parent) {}

signals:
    void showAllPhotos();
    void showCloudSpace();
};
