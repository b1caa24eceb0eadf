#pragma once

#include "QuestionBaseWidget.h"

class AnswerSelectItemDelegate;
class HistogramWidget;
class KRContainer;
class QLabel;
class QListView;

// The window of the counted question types: the histogram, and under it either a hint or the list
// of the students behind the pressed bars.
class QuestionHistogramWidget : public QuestionBaseWidget {
    Q_OBJECT
public:
    QuestionHistogramWidget(QWidget* parent, Qt::WindowFlags flags);

    void SetStatus(bool running, int status) override;
    void SetQuestionData(const HDKTLessonQuestionData& question) override;
    void SetSegments(const QStringList& titles) override;
    void ShowMemberClasses(OLCRAttendClass member) override;
    KRWidget* BodyWidget() override;

    HistogramWidget* Histogram();
    KRContainer* ListContainer();
    QListView* StudentList();
    QWidget* HintPage();
    QLabel* HintLabel();

    void SetHasRightAnswer(bool has) { m_hasRightAnswer = has; }
    bool HasRightAnswer() const { return m_hasRightAnswer; }

private:
    bool m_hasRightAnswer = false;
    KRContainer* m_listContainer = nullptr;
    HistogramWidget* m_histogram = nullptr;
    QListView* m_studentList = nullptr;
    QWidget* m_hintPage = nullptr;
    AnswerSelectItemDelegate* m_delegate = nullptr;
    QLabel* m_hintLabel = nullptr;
    KRWidget* m_body = nullptr;
};
