/*
 * Runs a window with two pages, a waiting text and the chosen student. SetQuestionData picks the
 * title and the waiting text by question type, then moves on to the student page if someone has
 * already answered. SetStatus decides which buttons are visible. The parts are created by their
 * getters on first use, so calls may come in any order.
 */
#include "QuestionRandomWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DownloadProgressBar.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRWidget.h"
#include "QuestionTypes.h"
#include "RandomSelectedWidget.h"

namespace {
constexpr int kStatusFinished = 3;
}  // namespace

QuestionRandomWidget::QuestionRandomWidget(QWidget* parent, Qt::WindowFlags flags) : QuestionBaseWidget(parent, flags) {}

KRWidget* QuestionRandomWidget::BodyWidget() {
    if (!m_body) {
        m_body = new KRWidget(this);
        auto* layout = new QVBoxLayout(m_body);
        layout->setContentsMargins(12, 7, 12, 8);
        layout->setSpacing(8);
        layout->addWidget(Pages());
    }
    return m_body;
}

KRContainer* QuestionRandomWidget::Pages() {
    if (!m_pages) {
        m_pages = new KRContainer(this);
        // Both pages are added here, before ShowWaiting or ShowStudent asks the container for one
        // of them.
        m_pages->AddWidget(DoingLabel());
        m_pages->AddWidget(SelectedPage());
    }
    return m_pages;
}

QLabel* QuestionRandomWidget::DoingLabel() {
    if (!m_doingLabel) {
        m_doingLabel = new QLabel(this);
        m_doingLabel->setObjectName(QStringLiteral("doing-label"));
        m_doingLabel->setAlignment(Qt::AlignCenter);
        // The text is shown literally, so markup in it is not interpreted.
        m_doingLabel->setTextFormat(Qt::PlainText);
    }
    return m_doingLabel;
}

QWidget* QuestionRandomWidget::SelectedPage() {
    if (!m_selectedPage) {
        m_selectedPage = new QWidget(this);
        auto* layout = new QVBoxLayout(m_selectedPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addStretch();
        layout->addWidget(Selected(), 0, Qt::AlignCenter);
        layout->addStretch();
    }
    return m_selectedPage;
}

RandomSelectedWidget* QuestionRandomWidget::Selected() {
    if (!m_selected) {
        m_selected = new RandomSelectedWidget(this);
        // Connected only on creation; connecting on every call would emit result several times for
        // one press.
        connect(m_selected, &RandomSelectedWidget::result, this, &QuestionRandomWidget::result);
    }
    return m_selected;
}

void QuestionRandomWidget::ShowWaiting(int textId) {
    DoingLabel()->setText(kr::Text(textId));
    Pages()->ShowWidget(DoingLabel());
}

void QuestionRandomWidget::ShowStudent(const HDKTStudentAnswerData& answer) {
    Pages()->ShowWidget(SelectedPage());
    Selected()->SetStudent(answer);
    DeleteCancelConfirmation();
}

void QuestionRandomWidget::SetStatus(bool running, int status) {
    QuestionBaseWidget::SetStatus(running, status);
    // Comes after the base class has set its own visibility, so that these parts stay hidden
    // whatever the status.
    for (QWidget* w : std::initializer_list<QWidget*>{CommitCountLabel(), StopButton(), ProgressBar(), PercentLabel(),
                                                      ScreenSwitchButton(), RedoButton()}) {
        w->setVisible(false);
    }
    if (status == kStatusFinished) {
        CancelButton()->setVisible(false);
        FinishButton()->setVisible(false);
        ScreenButton()->setVisible(false);
        ShowDetailButton()->setVisible(true);
    } else {
        ScreenButton()->setVisible(true);
        // Cancel and finish exclude each other by running, and neither shows without the right to
        // operate.
        CancelButton()->setVisible(running && MayOperate());
        FinishButton()->setVisible(!running && MayOperate());
        ShowDetailButton()->setVisible(false);
    }
    // A random pick hides the whole bottom bar while it runs; a rush question keeps it.
    BottomContainer()->setVisible(!(Question().GetQuestionType() == question_type::kRandom && running));
    Selected()->TrueButton()->setVisible(MayOperate());
    Selected()->FalseButton()->setVisible(MayOperate());
}

void QuestionRandomWidget::SetQuestionData(const HDKTLessonQuestionData& question) {
    QuestionBaseWidget::SetQuestionData(question);
    if (question.GetQuestionType() == question_type::kRandom) {
        HeadView()->SetTitle(kr::Text(1063));
        // The waiting page is the starting point; the loop below replaces it if a student is
        // already known.
        ShowWaiting(1064);
    } else if (question.GetQuestionType() == question_type::kRush) {
        HeadView()->SetTitle(kr::Text(1065));
        ShowWaiting(1066);
    }
    const QList<HDKTAnswerRecordData> records = question.GetAnswerRecords();
    // Without records an empty one is used, so the loop needs no special case.
    const HDKTAnswerRecordData first = records.isEmpty() ? HDKTAnswerRecordData() : records.first();
    for (const HDKTStudentAnswerData& answer : first.GetStudentAnswers()) {
        // A stamp of 0 means no answer yet. The first student with a later stamp is shown and the
        // rest are ignored.
        if (answer.GetAnsweredStamp() > 0) {
            ShowStudent(answer);
            break;
        }
    }
}
