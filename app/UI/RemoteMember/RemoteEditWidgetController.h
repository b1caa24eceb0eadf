#pragma once

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

// The remote display editor. First form: an empty window; the editor's pages come with the
// online classroom.
class RemoteEditWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit RemoteEditWidgetController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override;
    void ShowEditor();
};
