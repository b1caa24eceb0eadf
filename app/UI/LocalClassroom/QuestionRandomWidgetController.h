#pragma once

#include "QuestionBaseWidgetController.h"
#include "QuestionRandomWidget.h"

// Random pick and rush answer: waits for the student whom the box names, sends the teacher's
// right or wrong mark and follows the box's confirmation.
class QuestionRandomWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionRandomWidgetController(QWidget* parentWidget, QObject* parent);
    ~QuestionRandomWidgetController() override;

    QWidget* Widget() override;
    void LoadQuestion() override;
    void SetQuestionData(const HDKTLessonQuestionData& question) override;
    bool HasAllMemberSegment() override;
    void WidgetConnect() override;
    void OnStudentAnswer(const HDKTStudentAnswerData& answer) override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    bool ShowsFailureOf(ApiManager* manager) const override;
    void RestoreAfterRefusal(ApiManager* manager) override;

    QuestionRandomWidget* Window() const { return m_window; }

private:
    void SendConfirm(const HDKTStudentAnswerData& student, int isright);

    QPointer<QuestionRandomWidget> m_window;  // the parent window may delete it first
    HDKTQuestionConfirmManager* m_confirm = nullptr;
    HDKTQuestionConfirmNotifyManager* m_confirmNotify = nullptr;
    int m_confirmedMark = 0;  // the mark the box last took or reported
};
