/*
 * Holds a copy of the last question passed to SetQuestionData and records that call. Question()
 * returns a default-constructed value until then, and setting a question does not show the window.
 */
#pragma once

#include "CommonApi.h"
#include "PendingWindowController.h"

// An answered question's detail, standing here until its item builds it.
class QuestionDetailWidgetController : public PendingWindowController {
    Q_OBJECT
public:
    QuestionDetailWidgetController(QWidget* parent, QObject* owner)
        : PendingWindowController(QStringLiteral("Question detail"), parent, owner) {}
    void SetQuestionData(const HDKTLessonQuestionData& question) {
        m_question = question;
        Record(QStringLiteral("SetQuestionData"));
    }
    HDKTLessonQuestionData Question() const { return m_question; }

private:
    HDKTLessonQuestionData m_question;
};
