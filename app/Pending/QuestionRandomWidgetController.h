#pragma once

#include "QuestionBaseWidgetController.h"

class QuestionRandomWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionRandomWidgetController(QWidget* parent, QObject* owner)
        : QuestionBaseWidgetController(QStringLiteral("Random pick"), parent, owner) {}
};
