/*
 * Builds and runs the answer chart: eight columns, each holding a bar and the widget under it,
 * with one index addressing the column, its bar and, for the options, its answer button. The owner
 * passes in the question first, which sets labels, visible columns and selection rules, and then
 * the statistics, which fill the bars and mark the right answers. Clicks on bars and answer
 * buttons are reduced to a consistent selection here and leave as signals. Checks made from code
 * do not trigger those signals, because the groups' buttonClicked reacts to clicks and not to
 * setChecked.
 */
#include "HistogramWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtDebug>

#include "HistogramButton.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "QuestionTypes.h"
#include "NumberInputPopupWidget.h"

namespace {
using namespace question_type;
// Also the fixed number of options of a true/false question.
constexpr int kMinBars = 2;
constexpr int kPopupBelow = 2;
constexpr int kOptionCountTip = 90775;  // ours
}  // namespace

HistogramWidget::HistogramWidget(QWidget* parent) : KRWidget(parent) {
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(20, 20, 20, 20);
    m_mainLayout->setSpacing(24);

    m_barArea = new HistogramContainer(this);
    auto* bars = new QHBoxLayout(m_barArea);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(20);
    bars->addStretch();
    m_barGroup = new QButtonGroup(this);
    // An exclusive group would not let the user uncheck the checked button. Both groups stay
    // non-exclusive, and the click handlers clear the other buttons themselves.
    m_barGroup->setExclusive(false);
    m_answerGroup = new QButtonGroup(this);
    m_answerGroup->setExclusive(false);
    for (int i = 0; i <= kUncommittedBar; ++i) {
        auto* column = new QWidget(m_barArea);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(17);
        // Every bar stands at the top of its column, on the container's base line, whatever the
        // height of the widget under it.
        auto* bar = new HistogramButton(column);
        layout->addWidget(bar, 0, Qt::AlignHCenter);
        QWidget* under = nullptr;
        if (i < kOptionBars) {
            auto* answer = new QPushButton(column);
            answer->setObjectName(QStringLiteral("answer-text-btn"));
            answer->setCheckable(true);
            answer->setCursor(Qt::PointingHandCursor);
            // The id given here is the index that buttonClicked hands to OnAnswerClicked.
            m_answerGroup->addButton(answer, i);
            under = answer;
        } else if (i == kInvalidBar) {
            m_invalidLabel = new QLabel(kr::Text(90770), column);
            m_invalidLabel->setObjectName(QStringLiteral("invalid-label"));
            under = m_invalidLabel;
        } else {
            auto* uncommitted = new QLabel(kr::Text(90772), column);
            uncommitted->setObjectName(QStringLiteral("uncommit-label"));
            under = uncommitted;
        }
        layout->addWidget(under, 0, Qt::AlignHCenter);
        layout->addStretch();
        m_barGroup->addButton(bar, i);
        // Appended in id order, so m_columns.at(i) is the column of Bar(i).
        m_columns << column;
        bars->addWidget(column);
    }
    bars->addStretch();

    m_optionCountRow = new QWidget(this);
    auto* count = new QHBoxLayout(m_optionCountRow);
    count->setContentsMargins(0, 0, 0, 0);
    count->setSpacing(22);
    m_reduceButton = new QPushButton(m_optionCountRow);
    m_reduceButton->setObjectName(QStringLiteral("reduce-btn"));
    m_reduceButton->setText(QStringLiteral("-"));
    m_reduceButton->setProperty("role", QStringLiteral("stepper"));
    m_reduceButton->setProperty("step", QStringLiteral("down"));
    m_reduceButton->setToolTip(kr::Text(90773));
    m_answerCountLabel = new QLabel(m_optionCountRow);
    m_answerCountLabel->setObjectName(QStringLiteral("answer-count-label"));
    // The row has no caption of its own: the number says how many options the question has.
    m_answerCountLabel->setToolTip(kr::Text(kOptionCountTip));
    m_plusButton = new QPushButton(m_optionCountRow);
    m_plusButton->setObjectName(QStringLiteral("plus-btn"));
    m_plusButton->setText(QStringLiteral("+"));
    m_plusButton->setProperty("role", QStringLiteral("stepper"));
    m_plusButton->setProperty("step", QStringLiteral("up"));
    m_plusButton->setToolTip(kr::Text(90774));
    count->addStretch();
    count->addWidget(m_reduceButton);
    count->addWidget(m_answerCountLabel);
    count->addWidget(m_plusButton);
    count->addStretch();

    m_numberAnswerRow = new QWidget(this);
    auto* number = new QHBoxLayout(m_numberAnswerRow);
    number->setContentsMargins(0, 0, 0, 0);
    number->setSpacing(0);
    auto* numberLabel = new QLabel(kr::Text(1047), m_numberAnswerRow);
    numberLabel->setObjectName(QStringLiteral("answer-correct-label"));
    numberLabel->setAlignment(Qt::AlignCenter);
    m_answerCorrectButton = new QPushButton(m_numberAnswerRow);
    m_answerCorrectButton->setObjectName(QStringLiteral("answer-correct-button"));
    number->addStretch();
    number->addWidget(numberLabel);
    number->addWidget(m_answerCorrectButton);
    number->addStretch();

    m_mainLayout->addWidget(m_barArea);
    m_mainLayout->addWidget(m_optionCountRow);
    m_mainLayout->addWidget(m_numberAnswerRow);
    m_mainLayout->addStretch();

    connect(m_barGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &HistogramWidget::OnBarClicked);
    connect(m_answerGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &HistogramWidget::OnAnswerClicked);
    // The steppers just announce the wanted number: with 4 options, plus emits 5 while m_barCount
    // stays 4 until the owner calls SetBarCount.
    connect(m_plusButton, &QPushButton::clicked, this, [this] { emit setAnswerCount(m_barCount + 1); });
    connect(m_reduceButton, &QPushButton::clicked, this, [this] { emit setAnswerCount(m_barCount - 1); });
    connect(m_answerCorrectButton, &QPushButton::clicked, this, &HistogramWidget::OpenNumberPopup);

    setObjectName(QStringLiteral("HistogramWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("histogram_widget.qss")));
    // This must come last, as it touches the buttons, labels, rows and columns created above.
    SetQuestionType(kSingle);
}

// The cast holds because the constructor puts nothing but HistogramButton objects into this group.
// An unknown id gives null.
HistogramButton* HistogramWidget::Bar(int index) const { return static_cast<HistogramButton*>(m_barGroup->button(index)); }

QPushButton* HistogramWidget::AnswerButton(int index) const {
    return static_cast<QPushButton*>(m_answerGroup->button(index));
}

// Style sheet rules that select by object name are matched when a widget is polished, so a renamed
// widget keeps its old look until it is polished again.
void HistogramWidget::Repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void HistogramWidget::SetOperateEnable(bool enable) {
    qDebug() << "SetOperateEnable :" << enable;
    // The flag is merely stored. Buttons and rows follow it at the next SetQuestionType, so call
    // this before SetQuestionData.
    m_mayOperate = enable;
}

void HistogramWidget::SetQuestionData(const HDKTLessonQuestionData& question) {
    // Stored before the calls below, because both of them read the type from m_question to decide
    // on the invalid column.
    m_question = question;
    SetQuestionType(question.GetQuestionType());
    // Has to follow SetQuestionType: it reads m_questionType and replaces the default bar count
    // set there with the question's own.
    SetBarCount(question.GetStemItemCount());
    // This governs how many bars may be selected at once. A vote carries its own setting, while
    // other types follow from the type itself.
    if (question.GetQuestionType() == kMultiple) {
        m_multiSelect = true;
    } else if (question.GetQuestionType() == kVote) {
        m_multiSelect = question.GetVoteExt().GetIsMultiChoice();
    } else {
        m_multiSelect = false;
    }
}

void HistogramWidget::SetQuestionType(int type) {
    m_questionType = type;
    // The object name selects the style sheet rule, so changing it needs the repolish at the end.
    auto name = [this](int i, const char* objectName, const QString& text) {
        QPushButton* b = AnswerButton(i);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setText(text);
        Repolish(b);
    };
    if (type == kSingle || type == kMultiple) {
        m_barCount = 4;
        // Gives A to F for the six buttons, including those that SetBarCount hides later.
        for (int i = 0; i < kOptionBars; ++i) name(i, "answer-text-btn", QString(QChar('A' + i)));
        m_invalidLabel->setObjectName(QStringLiteral("invalid-label"));
        m_invalidLabel->setText(kr::Text(90770));
        Repolish(m_invalidLabel);
    } else if (type == kTrueFalse) {
        // Just the first two buttons get names here; the other columns are hidden once SetBarCount
        // reduces the chart to two.
        m_barCount = 2;
        name(0, "answer-true-btn", QStringLiteral("1"));
        name(1, "answer-false-btn", QStringLiteral("0"));
    } else if (type == kNumber) {
        m_barCount = 4;
        // The numbers 0, 10 up to 50 are placeholders until SetStatistics writes the real answers
        // over them.
        for (int i = 0; i < kOptionBars; ++i) name(i, "answer-number-btn", QString::number(i * 10));
        m_invalidLabel->setObjectName(QStringLiteral("other-label"));
        m_invalidLabel->setText(kr::Text(90771));
        Repolish(m_invalidLabel);
    } else if (type == kVote) {
        m_barCount = 4;
        for (int i = 0; i < kOptionBars; ++i) name(i, "answer-text-btn", QString::number(i + 1));
    }
    for (int i = 0; i <= kUncommittedBar; ++i) Bar(i)->SetShowCount(type == kVote);
    // A vote has no right answer to mark, so its buttons stay disabled even when operating is
    // allowed.
    for (int i = 0; i < kOptionBars; ++i) AnswerButton(i)->setEnabled(type != kVote && m_mayOperate);
    m_barGroup->setExclusive(false);
    m_answerGroup->setExclusive(false);
    m_optionCountRow->setVisible((type == kSingle || type == kMultiple) && m_mayOperate);
    m_numberAnswerRow->setVisible(type == kNumber && m_mayOperate);
    // Provisional, based on the default count: SetBarCount decides again with the real one.
    m_columns.at(kInvalidBar)->setVisible(!(m_barCount == kOptionBars || m_question.GetQuestionType() == kVote));
}

// Brings the count into range and resets the chart for it. A choice question given 1 gets 2 and
// one given 9 gets 6; a true/false question given 4 gets 2. A number question may keep fewer than
// two bars, and with 0 no option column shows.
void HistogramWidget::SetBarCount(int p) {
    int count = p;
    if (p < kMinBars) {
        count = m_questionType == kNumber ? p : kMinBars;
    } else if (p > kOptionBars) {
        count = kOptionBars;
    } else if (m_questionType == kTrueFalse) {
        count = kMinBars;
    }
    m_barCount = count;
    for (int i = 0; i < kOptionBars; ++i) m_columns.at(i)->setVisible(i < count);
    // Together these keep the steppers within 2 to 6: at 2 reduce is off, and at 6 plus is off.
    m_reduceButton->setEnabled(count >= 3);
    m_plusButton->setEnabled(count <= 5);
    // The invalid column gives way when all six options are in use, and votes and true/false
    // questions do without it. The uncommitted column is left as it is.
    m_columns.at(kInvalidBar)->setVisible(!(count == kOptionBars || m_question.GetQuestionType() == kVote ||
                                            m_question.GetQuestionType() == kTrueFalse));
    // A new bar count drops the bar selection and the marked answers without a signal, so the
    // owner is not told of it from here.
    for (QAbstractButton* b : m_answerGroup->buttons()) b->setChecked(false);
    for (QAbstractButton* b : m_barGroup->buttons()) b->setChecked(false);
    m_answerCountLabel->setText(QString::number(count));
    Recolour();
}

// Entries are matched to bars by position: 0 to 5 are the options, 6 the invalid and 7 the
// uncommitted bar. The bar selection is left alone, so it survives a refresh of the numbers.
void HistogramWidget::SetStatistics(QVector<HDKTAnswerStatistics> entries) {
    // Pads a short list with default entries and cuts a long one, so that at(j) is in range for
    // all eight bars. The list is a copy, so the caller's own keeps its size.
    entries.resize(kUncommittedBar + 1);
    for (int j = 0; j <= kUncommittedBar; ++j) {
        Bar(j)->SetStatistics(entries.at(j));
        if (j >= kOptionBars) continue;
        QPushButton* answer = AnswerButton(j);
        answer->setChecked(entries.at(j).GetIsRight());
        // Keeps the full name for OnAnswerClicked, since the visible text may be shortened below
        // or be a mere letter.
        answer->setProperty("Answer", entries.at(j).GetAnswerName());
        if (m_questionType == kNumber || m_questionType == kVote) {
            const QString name = entries.at(j).GetAnswerName();
            answer->setText(answer->fontMetrics().elidedText(name, Qt::ElideRight, answer->width()));
            answer->setToolTip(name);
        }
    }
    Recolour();
}

// With no answer marked, all bars are green. Once one is, the marked bars are green and the rest
// orange, including the invalid and uncommitted ones: with B marked, bar 1 is green and the other
// seven are orange.
void HistogramWidget::Recolour() {
    bool anyRight = false;
    for (QAbstractButton* b : m_answerGroup->buttons()) anyRight = anyRight || b->isChecked();
    for (int i = 0; i <= kUncommittedBar; ++i) {
        const bool green = !anyRight || (i < kOptionBars && AnswerButton(i)->isChecked());
        Bar(i)->SetGradient(green ? HistogramButton::GreenGradient() : HistogramButton::OrangeGradient());
    }
}

// The clicked bar has already changed its state when this runs, so isChecked() tells whether the
// click selected or cleared it.
void HistogramWidget::OnBarClicked(int id) {
    if (id == kInvalidBar || id == kUncommittedBar) {
        const bool checked = Bar(id)->isChecked();
        if (checked) {
            // Invalid and uncommitted exclude each other and the option bars, because the signal
            // describes either a list of answers or one of the two flags.
            for (QAbstractButton* b : m_barGroup->buttons()) {
                if (b != Bar(id)) b->setChecked(false);
            }
        }
        // Unchecking sends an empty list with both flags false, which means that nothing is
        // selected.
        emit selectHistogram({}, id == kInvalidBar && checked, id == kUncommittedBar && checked);
        return;
    }
    Bar(kInvalidBar)->setChecked(false);
    Bar(kUncommittedBar)->setChecked(false);
    // In single selection a second bar replaces the first, and clicking the selected bar again
    // clears it and sends an empty list.
    if (!m_multiSelect && Bar(id)->isChecked()) {
        for (int i = 0; i < kOptionBars; ++i) {
            if (i != id) Bar(i)->setChecked(false);
        }
    }
    QStringList list;
    // The names follow the order of the bars, not that of the clicks.
    for (int i = 0; i < kOptionBars; ++i) {
        if (Bar(i)->isChecked()) list << Bar(i)->AnswerName();
    }
    emit selectHistogram(list, false, false);
}

// Replays the click handler without changing the checks, so that the selection is sent again with
// the current answer names. One checked bar is enough, as the handler collects the others itself.
// With none checked nothing is emitted.
void HistogramWidget::ReapplySelection() {
    if (QAbstractButton* checked = m_barGroup->checkedButton()) OnBarClicked(m_barGroup->id(checked));
}

void HistogramWidget::OnAnswerClicked(int id) {
    // Several right answers are possible for a multiple-choice question alone. Here the question
    // type decides, not m_multiSelect, which concerns the bars.
    if (m_questionType != kMultiple && AnswerButton(id)->isChecked()) {
        for (int i = 0; i < kOptionBars; ++i) {
            if (i != id) AnswerButton(i)->setChecked(false);
        }
    }
    QStringList list;
    for (int i = 0; i < kOptionBars; ++i) {
        // SetStatistics fills this property; before its first call the name is an empty string.
        if (AnswerButton(i)->isChecked()) list << AnswerButton(i)->property("Answer").toString();
    }
    emit selectRightAnswer(list);
    // Comes after the signal, so the colours also reflect any marks that a directly connected slot
    // has changed.
    Recolour();
}

void HistogramWidget::OpenNumberPopup() {
    // The popup is created on first use and then kept, which is how typed text can outlast closing
    // it.
    if (!m_numberPopup) {
        m_numberPopup = new NumberInputPopupWidget(this);
        connect(m_numberPopup, &NumberInputPopupWidget::result, this, &HistogramWidget::setMathAnswer);
        m_numberPopup->SetText(m_numberAnswer);
        m_popupFilledWith = m_numberAnswer;
    }
    if (m_numberPopup->isVisible()) return;
    // What was typed and not yet sent stays, until the box tells a right answer of its own.
    if (m_numberAnswer != m_popupFilledWith) {
        m_numberPopup->SetText(m_numberAnswer);
        m_popupFilledWith = m_numberAnswer;
    }
    // Both rectangles are in screen coordinates: the button to open at and the area of the whole
    // chart.
    const QRect anchor(m_answerCorrectButton->mapToGlobal(QPoint(0, 0)), m_answerCorrectButton->size());
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    m_numberPopup->Popup(anchor, area, kPopupBelow);
}

// Updates the button and the stored answer, not the popup, which picks up the new value the next
// time it is opened.
void HistogramWidget::SetMathAnswer(QString answer) {
    m_numberAnswer = answer;
    m_answerCorrectButton->setText(
        m_answerCorrectButton->fontMetrics().elidedText(answer, Qt::ElideRight, m_answerCorrectButton->width()));
    m_answerCorrectButton->setToolTip(answer);
}
