/*
 * Keeps a question's bars, student rows and stored answers in step. Data enters through the
 * overrides, and RebuildAnswerModel must run before UpdateStatisticsResult, which rewrites the row
 * keys of number questions. The window and both models are made on first use, so code should go
 * through Widget(), AnswerModel() and FilterModel() unless it checks the pointers itself.
 */
#pragma once

#include <QStringList>

#include "QuestionBaseWidgetController.h"

class AnswerSelectModel;
class QSortFilterProxyModel;
#include "QuestionHistogramWidget.h"

// Counts the answers of a choice, true/false, number or vote question per option for the chosen
// member classroom and class, lists the students behind the pressed bars, and sends the teacher's
// right answer and option count.
class QuestionHistogramWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionHistogramWidgetController(QWidget* parentWidget, QObject* parent);
    ~QuestionHistogramWidgetController() override;

    QWidget* Widget() override;
    void LoadQuestion() override;
    void SetQuestionData(const HDKTLessonQuestionData& question) override;
    bool HasAllMemberSegment() override;
    void SetSegments(const QStringList& titles) override;
    void WidgetConnect() override;
    void OnStudentAnswer(const HDKTStudentAnswerData& answer) override;
    void OnMemberChanged() override;
    void RefreshAnswers() override;
    AnswerCount CountOf(const HDKTStudentAnswerData& answer) const override;
    void SetStudentAvatar(const QString& studentAccountId, const QPixmap& avatar) override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    bool ShowsFailureOf(ApiManager* manager) const override;
    void RestoreAfterRefusal(ApiManager* manager) override;

    void UpdateStatisticsResult();
    void RebuildAnswerModel();
    void SetStemCount(int count);
    // Also recounts the bars, while SetStemCount leaves that to its caller.
    void SetRightAnswers(QStringList answers);
    AnswerSelectModel* AnswerModel();
    QSortFilterProxyModel* FilterModel();

    // Null until Widget() has run, and again once the parent has deleted the window.
    QuestionHistogramWidget* Window() const { return m_window; }
    int StemCount() const { return m_stemCount; }
    QStringList RightAnswers() const { return m_rightAnswers; }
    QVector<HDKTAnswerStatistics> LastStatistics() const { return m_lastStatistics; }

private:
    void OnSelectHistogram(QStringList answerItemList, bool bInvalid, bool bUncommit);
    void SendStemCount(int count);
    void SendRightAnswers(const QStringList& items);
    bool PushCounts(const QString& questionId) const;
    QStringList InvalidLetters() const;

    // Starting at 6 means that no letter is invalid before the first count arrives.
    int m_stemCount = 6;
    // The last answers set from question data or a push, not those just sent.
    QStringList m_rightAnswers;
    QPointer<QuestionHistogramWidget> m_window;  // the parent window may delete it first
    AnswerSelectModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
    HDKTStemCountUpdateManager* m_stemCountUpdate = nullptr;
    HDKTStemCountUpdateNotifyManager* m_stemCountNotify = nullptr;
    HDKTRightAnswerUpdateManager* m_rightAnswerUpdate = nullptr;
    HDKTRightAnswerUpdateNotifyManager* m_rightAnswerNotify = nullptr;
    // The numbers that have a bar, in bar order, chosen from the latest record.
    QStringList m_shownNumbers;
    QVector<HDKTAnswerStatistics> m_lastStatistics;
};
