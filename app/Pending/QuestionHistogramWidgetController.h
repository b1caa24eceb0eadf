/*
 * Fixes the window title to "Answers" and takes all other behaviour from the question base.
 */
#pragma once

#include "QuestionBaseWidgetController.h"

class QuestionHistogramWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionHistogramWidgetController(QWidget* parent, QObject* owner)
        : QuestionBaseWidgetController(QStringLiteral("Answers"), parent, owner) {}
};
