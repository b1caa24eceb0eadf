#pragma once

#include "QuestionBaseWidgetController.h"

// Stands here on the question frame until its item builds its own window.
class QuestionRandomWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionRandomWidgetController(QWidget* parent, QObject* owner) : QuestionBaseWidgetController(parent, owner) {}
};
