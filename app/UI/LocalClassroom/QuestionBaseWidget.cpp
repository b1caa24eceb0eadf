/*
 * Provides the common frame of a question window: it creates its widgets on first use, lays them
 * out and turns button clicks into signals. The lesson flags are read once at construction, and
 * SetQuestionData stores the question and derives the running state from its status. Stop, cancel,
 * finish and redo leave as operate(1), operate(2), operate(3) and operate(4), and only cancel asks
 * for confirmation first. ShowMemberClasses refills the class bar for one classroom, and
 * SetCommitCount and SetMemberCommitText write the progress. Accessors call each other while
 * building, so asking for a container also creates what it contains.
 */
#include "QuestionBaseWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include "ClassSegmentWidget.h"
#include "CustomSegmentWidget.h"
#include "DataCenter.h"
#include "DownloadProgressBar.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRWidget.h"
#include "ListBound.h"
#include "OVManager.h"
#include "KRTheme.h"

namespace {
constexpr int kLessonModeOnline = 2;
constexpr int kLessonKindLeading = 1;
constexpr int kQuestionTypeVote = 7;
constexpr int kWriteBoard = 8;
constexpr int kStatusStopped = 1;
// Ours: what the two result-view buttons do on the box, as tool tips.
constexpr int kTipShowOnBox = 92010;
constexpr int kTipHideFromBox = 92011;
// An entry with this edu uuid gets the summary line in SetMemberCommitText, whatever classes it
// lists.
const QString kAllMember = QStringLiteral("allMember");
}  // namespace

// Takes a snapshot of the current lesson header. A lesson that is not online may be operated by
// its classroom in any case; an online one gives mayOperate only to the leading type, so a
// classroom that merely takes part gets false.
QuestionLessonFlags QuestionLessonFlags::Read() {
    const HDKTLessonHeaderData header = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData();
    QuestionLessonFlags flags;
    flags.online = header.GetLessonMode() == kLessonModeOnline;
    flags.leading = header.GetType() == kLessonKindLeading;
    flags.mayOperate = !flags.online || flags.leading;
    return flags;
}

QuestionBaseWidget::QuestionBaseWidget(QWidget* parent, Qt::WindowFlags flags)
    : ModalBaseWidget(parent, flags), m_flags(QuestionLessonFlags::Read()) {}

// Removes an open confirmation while this object is still whole, before the base class deletes its
// child widgets. If the box is already gone the QPointer is null and the delete does nothing.
QuestionBaseWidget::~QuestionBaseWidget() { delete m_cancelBox.data(); }

// Only records the state. It is virtual, and SetQuestionData and the stop and redo buttons all go
// through it, so an override sees each of these changes.
void QuestionBaseWidget::SetStatus(bool running, int status) {
    m_running = running;
    m_status = status;
}

// The question is stored before SetStatus is called, so an override of SetStatus can already read
// the new one through Question().
void QuestionBaseWidget::SetQuestionData(const HDKTLessonQuestionData& question) {
    m_question = question;
    const int status = question.GetCurrentStatus();
    // Status 1 is the only one that means stopped; all others, 0 included, count as running.
    SetStatus(status != kStatusStopped, status);
}

// Does nothing by default; a window that uses segment titles overrides it.
void QuestionBaseWidget::SetSegments(const QStringList&) {}

// Refills the bar for the chosen classroom and goes back to its first class. The list is cut to
// kMaxClassButtons before buttons are made, so a very long one cannot flood the bar.
void QuestionBaseWidget::ShowMemberClasses(OLCRAttendClass member) {
    ClassSegmentContainer()->setVisible(true);
    const QList<OLCRClass> classes = list_bound::Bounded(member.GetClassList(), kMaxClassButtons, "question class segment");
    // The class buttons and the school name are shown only for an online lesson with at least two
    // classes. In a local lesson the result is false however many classes there are.
    m_severalClasses = m_flags.online && classes.size() > 1;
    ClassSegment()->ClearAllButtons();
    for (int i = 0; i < classes.size(); ++i) ClassSegment()->SetButtonText(classes.at(i).GetClassName(), i);
    ClassSegment()->SetButtonSelected(0);
    // Tells listeners about the reset to the first class, as no user click does it here. It is
    // emitted for an empty list too, so a receiver must check index 0 against its own data.
    emit childSegmentClicked(0);
    ClassSegment()->setVisible(m_severalClasses);
    SchoolNameLabel()->setVisible(m_severalClasses);
    SchoolNameLabel()->setText(member.GetSchool().GetSchoolName());
    // The cast holds because ClassSegmentBottomContainer() installs a QHBoxLayout; another layout
    // type there would break it. Taking and deleting the items frees only the layout entries, not
    // the widgets, so the bar and the label can be added again below. Without the clearing,
    // another 20 px spacer would be added on each call.
    auto* layout = static_cast<QHBoxLayout*>(ClassSegmentBottomContainer()->layout());
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
    if (m_severalClasses) {
        layout->addWidget(ClassSegment());
        layout->addWidget(ClassCountLabel(), 1, Qt::AlignRight);
        layout->addSpacing(20);
    } else {
        // With the class bar hidden, the count label is the only item and stands in the middle.
        layout->addWidget(ClassCountLabel(), 1, Qt::AlignHCenter);
    }
}

KRWidget* QuestionBaseWidget::BodyWidget() {
    if (!m_bodyWidget) m_bodyWidget = new KRWidget(this);
    return m_bodyWidget;
}

// Builds the frame with the body above the bottom bar. The layout is returned without being
// installed on the window, which is left to the caller. BodyWidget() is virtual, so a derived
// window's own body is placed here, provided this is first called after its construction.
QVBoxLayout* QuestionBaseWidget::MainLayout() {
    if (!m_mainLayout) {
        m_mainLayout = new QVBoxLayout;
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_mainLayout->setSpacing(0);
        auto* main = new KRWidget(this);
        main->setObjectName(QStringLiteral("main-widget"));
        auto* inner = new QVBoxLayout(main);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        inner->addWidget(BodyWidget());
        inner->addWidget(BottomContainer());
        m_mainLayout->addWidget(main);
    }
    return m_mainLayout;
}

KRWidget* QuestionBaseWidget::BottomContainer() {
    if (!m_bottomContainer) {
        m_bottomContainer = new KRWidget(this);
        m_bottomContainer->setObjectName(QStringLiteral("bottom-container"));
        m_bottomContainer->setLayout(BottomLayout());
    }
    return m_bottomContainer;
}

// The commit count, bar and percentage stand on the left and the operations on the right. All
// buttons are created and added here; this function hides none of them according to the lesson
// flags.
QHBoxLayout* QuestionBaseWidget::BottomLayout() {
    if (!m_bottomLayout) {
        m_bottomLayout = new QHBoxLayout;
        m_bottomLayout->setContentsMargins(11, 9, 11, 9);
        m_bottomLayout->setSpacing(10);
        m_bottomLayout->addWidget(CommitCountLabel());
        m_bottomLayout->addWidget(ProgressBar());
        m_bottomLayout->addWidget(PercentLabel());
        m_bottomLayout->addStretch();
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(120, 0, 0, 0);
        buttons->setSpacing(0);
        buttons->addWidget(ScreenSwitchButton());
        buttons->addStretch();
        for (QPushButton* b : {ScreenButton(), StopButton(), CancelButton(), RedoButton(), FinishButton(),
                               ShowDetailButton()}) {
            buttons->addWidget(b);
        }
        m_bottomLayout->addLayout(buttons);
    }
    return m_bottomLayout;
}

QLabel* QuestionBaseWidget::CommitCountLabel() {
    if (!m_commitCountLabel) {
        m_commitCountLabel = new QLabel(kr::Text(1036), this);
        m_commitCountLabel->setObjectName(QStringLiteral("commit-count-label"));
        // Plain text stops Qt from reading a text that looks like markup as rich text.
        m_commitCountLabel->setTextFormat(Qt::PlainText);
    }
    return m_commitCountLabel;
}

DownloadProgressBar* QuestionBaseWidget::ProgressBar() {
    if (!m_progressBar) {
        m_progressBar = new DownloadProgressBar(this);
        m_progressBar->setFixedSize(179, 11);
        // The range matches the whole percentages that SetCommitCount passes in. The starting
        // value here and the text in PercentLabel() last only until its first call, which sets
        // both from the same number.
        m_progressBar->setRange(0, 100);
        m_progressBar->setValue(50);
        m_progressBar->setBackgroundColor(QColor(QStringLiteral("#DDDDDD")));
        QLinearGradient gradient(0, 0, 100, 0);
        gradient.setColorAt(0, QColor(QStringLiteral("#00B0FF")));
        gradient.setColorAt(1, QColor(QStringLiteral("#0078FF")));
        m_progressBar->setForegroundColor(gradient);
    }
    return m_progressBar;
}

QLabel* QuestionBaseWidget::PercentLabel() {
    if (!m_percentLabel) {
        m_percentLabel = new QLabel(QStringLiteral("25%"), this);
        m_percentLabel->setObjectName(QStringLiteral("percent-label"));
    }
    return m_percentLabel;
}

// The member is passed by reference, so the field is already set when the button is returned. That
// lets callers connect the result directly and then go on using the field.
QPushButton* QuestionBaseWidget::MakeButton(QPushButton*& member, const char* name, int textId) {
    member = new QPushButton(kr::Text(textId), this);
    member->setObjectName(QString::fromLatin1(name));
    member->setCursor(Qt::PointingHandCursor);
    KRTheme::SizeButton(member);
    return member;
}

QPushButton* QuestionBaseWidget::ScreenSwitchButton() {
    if (!m_screenSwitchButton) {
        connect(MakeButton(m_screenSwitchButton, "screen-switch-button", 1046), &QPushButton::clicked, this,
                [this] { emit hideWidget(3); });
        m_screenSwitchButton->setToolTip(kr::Text(kTipShowOnBox));
    }
    return m_screenSwitchButton;
}

QPushButton* QuestionBaseWidget::ScreenButton() {
    if (!m_screenButton) {
        connect(MakeButton(m_screenButton, "screen-button", 1038), &QPushButton::clicked, this,
                [this] { emit hideWidget(1); });
        m_screenButton->setToolTip(kr::Text(kTipHideFromBox));
    }
    return m_screenButton;
}

QPushButton* QuestionBaseWidget::StopButton() {
    if (!m_stopButton) {
        connect(MakeButton(m_stopButton, "stop-button", 1039), &QPushButton::clicked, this, [this] {
            // The signal goes out before the state changes, so a directly connected receiver still
            // sees the old status. The status set afterwards equals kStatusStopped, the same state
            // SetQuestionData gives a stopped question.
            emit operate(1);
            SetStatus(false, 1);
        });
    }
    return m_stopButton;
}

// The click only opens the confirmation; neither the status nor the operate signal is touched
// until the box is accepted.
QPushButton* QuestionBaseWidget::CancelButton() {
    if (!m_cancelButton) {
        connect(MakeButton(m_cancelButton, "cancle-button", 1040), &QPushButton::clicked, this,
                &QuestionBaseWidget::OpenCancelConfirmation);
    }
    return m_cancelButton;
}

QPushButton* QuestionBaseWidget::RedoButton() {
    if (!m_redoButton) {
        connect(MakeButton(m_redoButton, "redo-button", 1041), &QPushButton::clicked, this, [this] {
            // Here the state changes first, the other way round from the stop button, so a
            // directly connected receiver of operate(4) already finds the question running.
            SetStatus(true, 4);
            emit operate(4);
        });
    }
    return m_redoButton;
}

QPushButton* QuestionBaseWidget::FinishButton() {
    if (!m_finishButton) {
        // Finishing sends the signal and leaves the recorded status as it is.
        connect(MakeButton(m_finishButton, "finish-button", 1042), &QPushButton::clicked, this,
                [this] { emit operate(3); });
    }
    return m_finishButton;
}

QPushButton* QuestionBaseWidget::ShowDetailButton() {
    if (!m_showDetailButton) {
        connect(MakeButton(m_showDetailButton, "show-detail-button", 1043), &QPushButton::clicked, this,
                [this] { emit showDetail(); });
    }
    return m_showDetailButton;
}

CustomSegmentWidget* QuestionBaseWidget::MemberSegment() {
    if (!m_memberSegment) {
        m_memberSegment = new CustomSegmentWidget(this);
        m_memberSegment->setFixedHeight(40);
        connect(m_memberSegment, &CustomSegmentWidget::onButtonClicked, this, &QuestionBaseWidget::segmentClicked);
    }
    return m_memberSegment;
}

ClassSegmentWidget* QuestionBaseWidget::ClassSegment() {
    if (!m_classSegment) {
        m_classSegment = new ClassSegmentWidget(this);
        m_classSegment->setObjectName(QStringLiteral("child-segment"));
        m_classSegment->setFixedHeight(30);
        connect(m_classSegment, &ClassSegmentWidget::onButtonClicked, this, &QuestionBaseWidget::childSegmentClicked);
    }
    return m_classSegment;
}

// Puts the school name above the class row. Creating it also creates the class bar and the count
// label through ClassSegmentBottomContainer().
QFrame* QuestionBaseWidget::ClassSegmentContainer() {
    if (!m_classSegmentContainer) {
        m_classSegmentContainer = new QFrame(this);
        m_classSegmentContainer->setObjectName(QStringLiteral("child-segment-container"));
        auto* layout = new QVBoxLayout(m_classSegmentContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(SchoolNameLabel());
        layout->addWidget(ClassSegmentBottomContainer());
    }
    return m_classSegmentContainer;
}

QFrame* QuestionBaseWidget::ClassSegmentBottomContainer() {
    if (!m_classSegmentBottomContainer) {
        m_classSegmentBottomContainer = new QFrame(this);
        m_classSegmentBottomContainer->setObjectName(QStringLiteral("child-segment-bottom-container"));
        m_classSegmentBottomContainer->setFixedHeight(30);
        // This first arrangement is the one for several classes; ShowMemberClasses clears and
        // rebuilds it for each classroom, so a change to the spacing belongs in both places.
        auto* layout = new QHBoxLayout(m_classSegmentBottomContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(ClassSegment());
        layout->addWidget(ClassCountLabel(), 1, Qt::AlignRight);
        layout->addSpacing(20);
    }
    return m_classSegmentBottomContainer;
}

QLabel* QuestionBaseWidget::SchoolNameLabel() {
    if (!m_schoolNameLabel) {
        m_schoolNameLabel = new QLabel(this);
        m_schoolNameLabel->setObjectName(QStringLiteral("school-name-label"));
        // The name comes from lesson data and is shown literally, even if it contains markup
        // characters.
        m_schoolNameLabel->setTextFormat(Qt::PlainText);
    }
    return m_schoolNameLabel;
}

QLabel* QuestionBaseWidget::ClassCountLabel() {
    if (!m_classCountLabel) {
        m_classCountLabel = new QLabel(this);
        m_classCountLabel->setObjectName(QStringLiteral("myclassroom-count-label"));
        m_classCountLabel->setTextFormat(Qt::PlainText);
    }
    return m_classCountLabel;
}

void QuestionBaseWidget::SetCommitCount(int committed, int total) {
    // A total below 1 gives 0 and avoids a division by zero. The fraction is cut off below, so 2
    // of 3 gives 66% and 199 of 200 gives 99%; 100% does not appear while someone is still
    // missing.
    const double percent = total < 1 ? 0.0 : committed * 100.0 / total;
    CommitCountLabel()->setText(kr::Text(1036).arg(QStringLiteral("(%1/%2)").arg(committed).arg(total)));
    ProgressBar()->setValue(int(percent));
    PercentLabel()->setText(QString::number(int(percent)) + QLatin1Char('%'));
}

// Picks one of three texts: a summary for all members or several classes, school and class title
// for exactly one class, school and user name for none. With 12 of 30 answered, the single class
// ends in " (12/30)". A write board has no counts, so it shows just the name, and in the summary
// case nothing.
void QuestionBaseWidget::SetMemberCommitText(int answered, int total, OLCRAttendClass member) {
    const bool writeBoard = m_question.GetQuestionType() == kWriteBoard;
    const QList<OLCRClass> classes = member.GetClassList();
    const QString school = member.GetSchool().GetSchoolName();
    QString text;
    if (member.GetEduUuid() == kAllMember || classes.size() > 1) {
        if (!writeBoard) text = QStringLiteral("%1 (%2/%3)").arg(kr::Text(1418)).arg(answered).arg(total);
    } else if (classes.size() == 1) {
        const OLCRClass& cls = classes.first();
        text = school + kr::ClassTitle(cls.GetGradeName(), cls.GetClassName());
        if (!writeBoard) text += QStringLiteral(" (%1/%2)").arg(answered).arg(total);
    } else {
        text = school + member.GetUserName();
        if (!writeBoard) text += QStringLiteral(" (%1/%2)").arg(answered).arg(total);
    }
    // Set even when the text is empty, so the line of the member shown before disappears.
    ClassCountLabel()->setText(text);
}

void QuestionBaseWidget::SelectMemberSegment(int index) { MemberSegment()->SetButtonSelected(index); }

// Deletes the box at once, which also resets the QPointer; calling it with no box open is
// harmless.
void QuestionBaseWidget::DeleteCancelConfirmation() { delete m_cancelBox.data(); }

// Only one confirmation exists at a time, and the answer comes back through signals instead of a
// return value. A vote gets its own wording.
void QuestionBaseWidget::OpenCancelConfirmation() {
    DeleteCancelConfirmation();
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(kr::Text(1040));
    box->setMessage(kr::Text(m_question.GetQuestionType() == kQuestionTypeVote ? 1048 : 1045));
    m_cancelBox = box;
    connect(box, &KRMessageBox::accepted, this, [this] { emit operate(2); });
    // The closed handler is queued and runs later from the event loop, when
    // DeleteCancelConfirmation may already have destroyed this box. The guard is then null and the
    // handler returns. The comparison with m_cancelBox makes sure that only this box is forgotten,
    // not a newer one.
    QPointer<KRMessageBox> guard(box);
    connect(box, &KRFrame::closed, this, [this, guard] {
        if (!guard) return;
        if (m_cancelBox == guard) m_cancelBox = nullptr;
        guard->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}
