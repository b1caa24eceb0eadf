#pragma once

#include "QuestionBaseWidget.h"

class KRContainer;
class QLabel;
class RandomSelectedWidget;

// The window of a random pick or a rush answer: a waiting text until the box names the student,
// then the student with the right and wrong marks.
class QuestionRandomWidget : public QuestionBaseWidget {
    Q_OBJECT
public:
    QuestionRandomWidget(QWidget* parent, Qt::WindowFlags flags);

    void SetStatus(bool running, int status) override;
    void SetQuestionData(const HDKTLessonQuestionData& question) override;
    KRWidget* BodyWidget() override;

    // Shows the selected page with this student; an open cancel confirmation goes.
    void ShowStudent(const HDKTStudentAnswerData& answer);
    void ShowWaiting(int textId);

    KRContainer* Pages();
    QLabel* DoingLabel();
    QWidget* SelectedPage();
    RandomSelectedWidget* Selected();

signals:
    void result(HDKTStudentAnswerData student, int isright);

private:
    KRWidget* m_body = nullptr;
    KRContainer* m_pages = nullptr;
    QLabel* m_doingLabel = nullptr;
    QWidget* m_selectedPage = nullptr;
    RandomSelectedWidget* m_selected = nullptr;
};
