/*
 * Lays out the window of a question whose answers are shown as a chart, with a list of students
 * below it, and decides which buttons the teacher sees. The parts are created by their getters on
 * first use, so they can be asked for in any order. New question data passes through
 * SetQuestionData, which ends in SetStatus; that method sets the buttons from the status, the
 * question type and the right to operate. The choice of a classroom arrives in ShowMemberClasses,
 * which shows or hides the list and sets the window's size to match.
 */
#include "QuestionHistogramWidget.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "AnswerSelectItemDelegate.h"
#include "CustomSegmentWidget.h"
#include "DownloadProgressBar.h"
#include "HistogramWidget.h"
#include "KRContainer.h"
#include "KRHeadView.h"
#include "KRLocalization.h"
#include "KRWidget.h"

namespace {
constexpr int kVote = 7;
constexpr int kFinished = 3;
// Redo is enabled with one answer record and disabled from the second on.
constexpr int kMaxRecordsForRedo = 2;
constexpr int kWidth = 862;
constexpr int kAllMemberHeight = 530;
constexpr int kMemberHeight = 660;
// Has to equal the id the controller gives its entry for all classrooms, or ShowMemberClasses
// would treat that entry as a single one.
const QString kAllMember = QStringLiteral("allMember");

// Gives the number of the title text for a question type. 0 means the type has none, and
// SetQuestionData then leaves the title as it is.
int TitleOf(int type) {
    switch (type) {
    case 1: return 1052;
    case 2: return 1053;
    case 3: return 1054;
    case 4: return 1055;
    case kVote: return 1056;
    default: return 0;
    }
}
}  // namespace

QuestionHistogramWidget::QuestionHistogramWidget(QWidget* parent, Qt::WindowFlags flags)
    : QuestionBaseWidget(parent, flags) {}

KRWidget* QuestionHistogramWidget::BodyWidget() {
    if (!m_body) {
        m_body = new KRWidget(this);
        auto* layout = new QVBoxLayout(m_body);
        layout->setContentsMargins(12, 7, 12, 8);
        layout->setSpacing(8);
        if (IsOnlineLesson()) {
            layout->addWidget(ClassSegmentContainer());
            // Starts hidden; only an online lesson has this row at all.
            ClassSegmentContainer()->hide();
        }
        // The chart first, where it stays: pressing a bar lists its students under it without
        // moving the bars. All the room the window has beyond the chart is the list's, whatever
        // page it shows, so that nothing above the chart grows or shrinks with it.
        layout->addWidget(Histogram());
        layout->addWidget(ListContainer(), 1);
    }
    return m_body;
}

HistogramWidget* QuestionHistogramWidget::Histogram() {
    if (!m_histogram) {
        m_histogram = new HistogramWidget(this);
        m_histogram->setObjectName(QStringLiteral("histogram-container"));
        // The fixed height keeps the bars in place while the list below takes the remaining room.
        m_histogram->setFixedHeight(324);
    }
    return m_histogram;
}

KRContainer* QuestionHistogramWidget::ListContainer() {
    if (!m_listContainer) {
        m_listContainer = new KRContainer(this);
        m_listContainer->setObjectName(QStringLiteral("listview-container"));
        m_listContainer->setContentsMargins(30, 0, 30, 0);
        m_listContainer->AddWidget(HintPage());
        m_listContainer->AddWidget(StudentList());
    }
    return m_listContainer;
}

QListView* QuestionHistogramWidget::StudentList() {
    if (!m_studentList) {
        m_studentList = new QListView(this);
        m_studentList->setObjectName(QStringLiteral("student-listview"));
        // Icon mode lets items be dragged about by default, so dragging is turned off and the
        // movement set to Static below.
        m_studentList->setViewMode(QListView::IconMode);
        m_studentList->setResizeMode(QListView::Adjust);
        m_studentList->setWrapping(true);
        m_studentList->setSelectionMode(QAbstractItemView::NoSelection);
        m_studentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_studentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_studentList->setSpacing(10);
        m_studentList->setDragEnabled(false);
        m_studentList->setMovement(QListView::Static);
        m_studentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_studentList->setContextMenuPolicy(Qt::CustomContextMenu);
        // A view doesn't take ownership of its delegate, so the delegate is given this window
        // instead.
        m_delegate = new AnswerSelectItemDelegate(this);
        m_delegate->SetListView(m_studentList);
        m_studentList->setItemDelegate(m_delegate);
        // Both scroll bars are off, so touch scrolling is set up on the viewport, the widget that
        // receives the touches.
        QScroller::grabGesture(m_studentList->viewport(), QScroller::TouchGesture);
    }
    return m_studentList;
}

QWidget* QuestionHistogramWidget::HintPage() {
    if (!m_hintPage) {
        m_hintPage = new QWidget(this);
        auto* layout = new QVBoxLayout(m_hintPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(17);
        // This stretch and the one after the label share the free height and keep the hint in the
        // middle.
        layout->addStretch();
        // Across the page, its text centred: a long hint wraps instead of being cut.
        layout->addWidget(HintLabel());
        layout->addStretch();
    }
    return m_hintPage;
}

QLabel* QuestionHistogramWidget::HintLabel() {
    if (!m_hintLabel) {
        m_hintLabel = new QLabel(this);
        m_hintLabel->setObjectName(QStringLiteral("listview-unselest-label"));
        m_hintLabel->setAlignment(Qt::AlignCenter);
        m_hintLabel->setWordWrap(true);
    }
    return m_hintLabel;
}

void QuestionHistogramWidget::SetQuestionData(const HDKTLessonQuestionData& question) {
    // The base goes first, because SetStatus at the end reads the type and the answer records back
    // through Question().
    QuestionBaseWidget::SetQuestionData(question);
    Histogram()->SetQuestionData(question);
    const int title = TitleOf(question.GetQuestionType());
    if (title != 0) HeadView()->SetTitle(kr::Text(title));
    const bool follows = IsOnlineLesson() && !IsLeading();
    // The condition groups as (vote or follows) ? 1035 : 1034, so a vote shows text 1035 on the
    // leading side too.
    HintLabel()->setText(kr::Text(question.GetQuestionType() == kVote || follows ? 1035 : 1034));
    SetStatus(question.GetCurrentStatus() != 1, question.GetCurrentStatus());
}

// Sets the visibility of every button anew on each call, so it doesn't matter which state came
// before. Progress bar and percentage show only while running outside an online lesson.
void QuestionHistogramWidget::SetStatus(bool running, int status) {
    QuestionBaseWidget::SetStatus(running, status);
    const bool online = IsOnlineLesson();
    ProgressBar()->setVisible(running && !online);
    PercentLabel()->setVisible(running && !online);
    CommitCountLabel()->setVisible(!online);
    // A finished question leaves only the detail button of these. The return matters: the lines
    // below would show the operation buttons again.
    if (status == kFinished) {
        for (QPushButton* b : {ScreenSwitchButton(), StopButton(), CancelButton(), FinishButton(), RedoButton(),
                               ScreenButton()}) {
            b->setVisible(false);
        }
        ShowDetailButton()->setVisible(true);
        return;
    }
    const bool vote = Question().GetQuestionType() == kVote;
    const bool may = MayOperate();
    ScreenButton()->setVisible(true);
    ShowDetailButton()->setVisible(false);
    StopButton()->setVisible(running && may);
    CancelButton()->setVisible(running && may);
    // Stop and cancel belong to a running question, these to a stopped one, so the two sets never
    // show together. Without the right to operate neither does.
    ScreenSwitchButton()->setVisible(!running && may);
    FinishButton()->setVisible(!running && may);
    RedoButton()->setVisible(!running && !vote && may);
    if (!running && !vote) {
        // One record and no right answer give 1 < 2 and an enabled button; a second record or a
        // right answer disables it.
        RedoButton()->setEnabled(Question().GetAnswerRecords().size() < kMaxRecordsForRedo && !m_hasRightAnswer);
    }
}

void QuestionHistogramWidget::SetSegments(const QStringList& titles) {
    // A title's position is its button's index, the same index the controller uses for its member
    // list.
    for (int i = 0; i < titles.size(); ++i) MemberSegment()->SetButtonText(titles.at(i), i);
    // The cast holds because BodyWidget gives its widget a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(BodyWidget()->layout());
    // Taken out before it is put in again, so that repeated calls keep one entry, at the top above
    // the class row and the chart.
    layout->removeWidget(MemberSegment());
    layout->insertWidget(0, MemberSegment(), 0, Qt::AlignHCenter);
}

void QuestionHistogramWidget::ShowMemberClasses(OLCRAttendClass member) {
    QuestionBaseWidget::ShowMemberClasses(member);
    // With all classrooms chosen the list is hidden and the window is 530 high; for a single
    // classroom it is 660, which gives the list the 130 more.
    if (member.GetEduUuid() == kAllMember) {
        ListContainer()->hide();
        setFixedSize(kWidth, kAllMemberHeight);
    } else {
        ListContainer()->show();
        setFixedSize(kWidth, kMemberHeight);
    }
}
