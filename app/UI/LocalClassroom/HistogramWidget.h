/*
 * Declares the chart widget that turns a question and its statistics into bars and reports the
 * user's choices through signals. The setters carry state inward and depend on order: permission
 * to operate, then the question, then the statistics. The accessors expose the inner widgets and
 * current state without changing them.
 */
#pragma once

#include <QList>
#include <QVector>

#include "CommonApi.h"
#include "KRWidget.h"

class HistogramButton;
class HistogramContainer;
class NumberInputPopupWidget;
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The answer chart: one bar per option, an invalid (or other) bar and an uncommitted bar, the
// answer buttons that mark the right answer, and the rows that change the option count or enter
// the right number. It only emits; its owner sends the requests.
class HistogramWidget : public KRWidget {
    Q_OBJECT
public:
    explicit HistogramWidget(QWidget* parent = nullptr);

    void SetOperateEnable(bool enable);
    // Applies type, bar count and selection mode in one go, and clears earlier checks on the way.
    void SetQuestionData(const HDKTLessonQuestionData& question);
    void SetQuestionType(int type);
    void SetBarCount(int count);
    void SetStatistics(QVector<HDKTAnswerStatistics> entries);
    void SetMathAnswer(QString answer);
    void ReapplySelection();

    HistogramButton* Bar(int index) const;
    QPushButton* AnswerButton(int index) const;
    // Returns null for an index outside the columns, as QList::value does.
    QWidget* Column(int index) const { return m_columns.value(index); }
    QPushButton* ReduceButton() const { return m_reduceButton; }
    QPushButton* PlusButton() const { return m_plusButton; }
    QPushButton* AnswerCorrectButton() const { return m_answerCorrectButton; }
    QLabel* AnswerCountLabel() const { return m_answerCountLabel; }
    QLabel* InvalidLabel() const { return m_invalidLabel; }
    QWidget* OptionCountRow() const { return m_optionCountRow; }
    QWidget* NumberAnswerRow() const { return m_numberAnswerRow; }
    // Null until the popup has been opened for the first time.
    NumberInputPopupWidget* NumberPopup() const { return m_numberPopup; }
    int BarCount() const { return m_barCount; }
    int QuestionType() const { return m_questionType; }
    bool MultiSelect() const { return m_multiSelect; }
    QString MathAnswer() const { return m_numberAnswer; }

    static constexpr int kOptionBars = 6;
    // Equal to kOptionBars because the option ids run from 0 to 5 and this is the next one. The
    // constructor's loop ends at kUncommittedBar, so the three constants must change together.
    static constexpr int kInvalidBar = 6;
    static constexpr int kUncommittedBar = 7;

signals:
    void setAnswerCount(int count);
    // At most one of the three parts is set: the list is empty whenever a flag is true.
    void selectHistogram(QStringList answerItemList, bool bInvalid, bool bUncommit);
    // The list is empty when the last mark was taken away.
    void selectRightAnswer(QStringList answerItemList);
    void setMathAnswer(QString answer);

private:
    void OnBarClicked(int id);
    void OnAnswerClicked(int id);
    void OpenNumberPopup();
    void Recolour();
    static void Repolish(QWidget* widget);

    bool m_mayOperate = true;
    QVBoxLayout* m_mainLayout = nullptr;
    HistogramContainer* m_barArea = nullptr;
    QWidget* m_optionCountRow = nullptr;
    QWidget* m_numberAnswerRow = nullptr;
    QPushButton* m_reduceButton = nullptr;
    QPushButton* m_plusButton = nullptr;
    QPushButton* m_answerCorrectButton = nullptr;
    QLabel* m_answerCountLabel = nullptr;
    NumberInputPopupWidget* m_numberPopup = nullptr;
    QLabel* m_invalidLabel = nullptr;
    // Indexed by bar id; the widgets belong to m_barArea through their Qt parent.
    QList<QWidget*> m_columns;
    QButtonGroup* m_barGroup = nullptr;
    QButtonGroup* m_answerGroup = nullptr;
    int m_questionType = 1;
    int m_barCount = 6;
    // Its type can differ from m_questionType if SetQuestionType is called on its own; the invalid
    // column follows this one.
    HDKTLessonQuestionData m_question;
    QString m_numberAnswer;
    QString m_popupFilledWith;  // the answer the popup's field was last filled with
    bool m_multiSelect = false;
};
