#pragma once

#include "QuestionBaseWidgetController.h"

class QuestionWriteWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionWriteWidgetController(QWidget* parent, QObject* owner)
        : QuestionBaseWidgetController(QStringLiteral("Write board"), parent, owner) {}
};
