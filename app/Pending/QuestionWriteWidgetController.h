#pragma once

#include "QuestionBaseWidgetController.h"

// Stands here on the question frame until its item builds its own window.
class QuestionWriteWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionWriteWidgetController(QWidget* parent, QObject* owner) : QuestionBaseWidgetController(parent, owner) {}
};
