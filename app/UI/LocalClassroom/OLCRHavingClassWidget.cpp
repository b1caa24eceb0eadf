/*
 * Builds the panel of a lesson as a message box with two grids and a finish button, then fills it
 * with lesson data. The constructor reads the lesson status and header into flags first, and the
 * builders use those flags to pick blocks, buttons and body height. Parts that don't apply are not
 * created and their pointers stay null, which the setters rely on. After that, SetLessonHeader,
 * SetSignCount and SetMemberCount change texts and the visibility of one label, but not the
 * layout. Button clicks leave as signals, so the owner of the panel carries out the actions.
 */
#include "OLCRHavingClassWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AddCourseButton.h"
#include "AppManager.h"
#include "DataCenter.h"
#include "HavingClassInfoWidget.h"
#include "HavingClassSignButton.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

using kr::Text;

namespace {
constexpr int kMargin = 10;
constexpr int kSpacing = 10;
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 45;
// Two 120 px cells and the 10 px gap give 250, which fits in the 262 px left of the 282 px body
// after both margins.
constexpr int kGridWidth = 2 * kCellWidth + kSpacing;
// Texts take the whole width of their block before they are elided.
constexpr int kElideWidth = kCellWidth;
constexpr int kOnlineLessonMode = 2;
constexpr int kLocalLessonMode = 0;
constexpr int kLeadingKind = 1;
constexpr int kCloudTeacher = 1;
constexpr int kVisitor = 3;
// Statuses from this value up count as being in a lesson; a lower one gives the short panel with
// the add-course button.
constexpr int kFirstLessonStatus = 2;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

// All flags must be set before BodyWidget() runs, because the grids are built there and read them.
// They are not read again, so a lesson that changes its mode, status or kind needs a new panel.
OLCRHavingClassWidget::OLCRHavingClassWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    m_inLesson = Data()->GetHDKTStatus() >= kFirstLessonStatus;
    m_onlineLesson = header.GetLessonMode() == kOnlineLessonMode;
    // A local lesson counts as led by this classroom whatever its type, while an online one counts
    // only with the leading type.
    m_leadingClassroom = header.GetType() == kLeadingKind || header.GetLessonMode() == kLocalLessonMode;
    m_temporaryLesson = header.GetTemporaryLesson();
    m_cloudTeacher = header.GetTeacherAccountType() == kCloudTeacher;
    setObjectName(QStringLiteral("OLCRHavingClassWidget"));
    setTitle(Text(926));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("having_class_widget.qss")));
    setWidget(BodyWidget());
}

// Built on the first call and kept, so the constructor and later callers share one body and the
// flags are evaluated once.
QWidget* OLCRHavingClassWidget::BodyWidget() {
    if (!m_body) {
        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("having-class-body"));
        // Only an online lesson in progress has a second row of buttons, so only it gets the 300
        // px body.
        const bool tall = m_onlineLesson && m_inLesson;
        m_body->setFixedSize(kBodyWidth, tall ? kOnlineBodyHeight : kBodyHeight);
        m_body->setLayout(BodyLayout());
    }
    return m_body;
}

// The two builders must run before addLayout, since they create the grids that are added here.
QVBoxLayout* OLCRHavingClassWidget::BodyLayout() {
    if (!m_bodyLayout) {
        m_bodyLayout = new QVBoxLayout();
        m_bodyLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        BuildInfoGrid();
        BuildButtonGrid();
        m_bodyLayout->addLayout(m_infoGrid);
        m_bodyLayout->addLayout(m_buttonGrid);
        // Both grids are two cells wide and stand in the middle of the body, with the finish
        // button as wide as they are under them.
        m_bodyLayout->setAlignment(m_infoGrid, Qt::AlignHCenter);
        m_bodyLayout->setAlignment(m_buttonGrid, Qt::AlignHCenter);
        // Text 952 appears only for a classroom that takes part in an online lesson without
        // leading it; a local lesson and a leading classroom get 951.
        m_finish = Button("finish-class-btn", Text(m_onlineLesson && !m_leadingClassroom ? 952 : 951));
        m_finish->setFixedWidth(kGridWidth);
        m_finish->setProperty("role", QStringLiteral("destructive"));
        connect(m_finish, &QPushButton::clicked, this, &OLCRHavingClassWidget::finishClass);
        m_bodyLayout->addWidget(m_finish, 0, Qt::AlignHCenter);
    }
    return m_bodyLayout;
}

// Sets only the lower line of a block; the title stays unset until SetLessonHeader writes it.
HavingClassInfoWidget* OLCRHavingClassWidget::InfoBlock(int subTitleId) {
    auto* block = new HavingClassInfoWidget(this);
    block->setFixedSize(kCellWidth, kCellHeight);
    block->SubTitleLabel()->setText(Text(subTitleId));
    return block;
}

QPushButton* OLCRHavingClassWidget::Button(const char* name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kCellWidth, kCellHeight);
    return button;
}

// The first row holds the lesson block and the sign-in button, the second the lesson number and
// time. Both columns keep a minimum of 120 px, so the grid stays two cells wide even when just the
// first cell is filled.
void OLCRHavingClassWidget::BuildInfoGrid() {
    m_infoGrid = new QGridLayout();
    m_infoGrid->setContentsMargins(0, 0, 0, 0);
    m_infoGrid->setSpacing(kSpacing);
    m_infoGrid->setColumnMinimumWidth(0, kCellWidth);
    m_infoGrid->setColumnMinimumWidth(1, kCellWidth);
    m_lessonInfo = InfoBlock(1524);
    m_infoGrid->addWidget(m_lessonInfo, 0, 0, Qt::AlignLeft);
    // Outside a lesson the sign-in button and the number and time blocks stay null; SetSignCount
    // and SetLessonHeader depend on that.
    if (!m_inLesson) return;
    m_signButton = new HavingClassSignButton(this);
    m_signButton->setObjectName(QStringLiteral("signin-btn"));
    m_signButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_signButton->setFixedSize(kCellWidth, kCellHeight);
    connect(m_signButton, &QPushButton::clicked, this, &OLCRHavingClassWidget::studentDetail);
    m_infoGrid->addWidget(m_signButton, 0, 1);
    m_lessonNumber = InfoBlock(1526);
    m_lessonTime = InfoBlock(1525);
    m_infoGrid->addWidget(m_lessonNumber, 1, 0);
    m_infoGrid->addWidget(m_lessonTime, 1, 1);
}

void OLCRHavingClassWidget::BuildButtonGrid() {
    m_buttonGrid = new QGridLayout();
    m_buttonGrid->setContentsMargins(0, 0, 0, 0);
    m_buttonGrid->setSpacing(kSpacing);
    m_buttonGrid->setColumnMinimumWidth(0, kCellWidth);
    m_buttonGrid->setColumnMinimumWidth(1, kCellWidth);
    // Both lambdas create their button only when called, so a branch that leaves one out also
    // leaves its member null.
    auto cloudSpace = [this] {
        m_cloudSpace = Button("cloud-space-btn", Text(1527));
        connect(m_cloudSpace, &QPushButton::clicked, this, &OLCRHavingClassWidget::cloudSpace);
        return m_cloudSpace;
    };
    auto courseDetail = [this] {
        m_courseDetail = Button("course-detail-btn", Text(1528));
        connect(m_courseDetail, &QPushButton::clicked, this, &OLCRHavingClassWidget::courseDetail);
        return m_courseDetail;
    };
    if (!m_inLesson) {
        m_addCourse = new AddCourseButton(this);
        m_addCourse->setObjectName(QStringLiteral("add-course-btn"));
        m_addCourse->setFixedSize(kCellWidth, kCellHeight);
        connect(m_addCourse, &QPushButton::clicked, this, &OLCRHavingClassWidget::courseAdd);
        m_buttonGrid->addWidget(m_addCourse, 0, 0);
        m_buttonGrid->addWidget(cloudSpace(), 0, 1);
        return;
    }
    // In a local lesson the cloud space is offered only to a cloud teacher; for others the course
    // detail moves into the first cell.
    if (!m_onlineLesson) {
        if (m_cloudTeacher) {
            m_buttonGrid->addWidget(cloudSpace(), 0, 0);
            m_buttonGrid->addWidget(courseDetail(), 0, 1);
        } else {
            m_buttonGrid->addWidget(courseDetail(), 0, 0, Qt::AlignLeft);
        }
        return;
    }
    m_buttonGrid->addWidget(cloudSpace(), 0, 0);
    m_buttonGrid->addWidget(courseDetail(), 0, 1);
    m_memberList = Button("member-list-btn", QString());
    connect(m_memberList, &QPushButton::clicked, this, &OLCRHavingClassWidget::memberList);
    // Gives the button its first caption, ending in "(0)". It has to follow the creation of the
    // button, as SetMemberCount returns at once while the pointer is null.
    SetMemberCount(0);
    m_buttonGrid->addWidget(m_memberList, 1, 0, Qt::AlignLeft);
    // The mode is online at this point, so the flag can only come from the leading type, and other
    // classrooms have an empty last cell.
    if (m_leadingClassroom) {
        m_remotePicture = Button("remote-picture-btn", Text(1530));
        connect(m_remotePicture, &QPushButton::clicked, this, &OLCRHavingClassWidget::remotePicture);
        m_buttonGrid->addWidget(m_remotePicture, 1, 1);
    }
}

// The tool tip holds the full text only when the label had to cut it. Otherwise it is cleared, so
// no tip from an earlier, longer text remains.
void OLCRHavingClassWidget::SetElided(QLabel* label, const QString& text) {
    label->ensurePolished();  // measured with the font of the style sheet
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, kElideWidth);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

void OLCRHavingClassWidget::SetTeacher(QLabel* label, const QString& name) {
    // The two-argument arg() replaces both places in one pass, so a name that itself contains "%1"
    // is shown as it is.
    const QString full = QStringLiteral("%1: %2").arg(Text(1524), name);
    label->ensurePolished();
    // A block too narrow for "Teacher: " and the name shows the name, which is what tells teachers
    // apart; the whole line stays in the tool tip.
    const bool fits = label->fontMetrics().horizontalAdvance(full) <= kElideWidth;
    const QString shown = label->fontMetrics().elidedText(fits ? full : name, Qt::ElideRight, kElideWidth);
    label->setText(shown);
    label->setToolTip(shown == full ? QString() : full);
}

// Works in whole seconds and drops the rest. For example 3725000 ms are 3725 s, so 1 hour, and the
// remaining 125 s give 2 minutes: "01:02".
QString OLCRHavingClassWidget::LessonTimeText(qlonglong milliseconds) {
    const qlonglong seconds = milliseconds / 1000;
    const qlonglong hours = seconds / 3600;
    qlonglong minutes = (seconds - hours * 3600) / 60;
    if (hours > 0) return QString::asprintf("%02lld:%02lld", hours, minutes);
    // From 0 to 119 s the result is "00:01", and 120 s gives "00:02". A negative time ends here
    // too and shows "00:01". Full hours have returned above, so 3600 s still reads "01:00".
    if (minutes < 2) minutes = 1;
    return QString::asprintf("00:%02lld", minutes);
}

// The layout follows the flags from construction, while names, account type and time come from the
// header passed in. The number and time blocks exist only in a lesson, so they may be touched only
// in that branch.
void OLCRHavingClassWidget::SetLessonHeader(const HDKTLessonHeaderData& header) {
    QLabel* title = m_lessonInfo->TitleLabel();
    QLabel* subTitle = m_lessonInfo->SubTitleLabel();
    const int accountType = header.GetTeacherAccountType();
    if (m_inLesson) {
        if (m_cloudTeacher) {
            SetElided(title, m_temporaryLesson ? Text(1426) : header.GetSubjectName());
        } else {
            SetElided(title, Text(918));
        }
        // A visitor gets the bare caption without a name.
        if (accountType == kVisitor) {
            SetElided(subTitle, Text(1524));
        } else {
            SetTeacher(subTitle, header.GetTeacherName());
        }
        SetElided(m_lessonTime->TitleLabel(), LessonTimeText(header.GetLessonTime()));
        SetElided(m_lessonNumber->TitleLabel(), header.GetInteractiveLessonNo());
    } else {
        // Before a lesson the two lines swap roles: the name is the title and the caption stands
        // below it.
        SetElided(title, accountType == kVisitor ? Text(918) : header.GetTeacherName());
        SetElided(subTitle, Text(1524));
    }
}

// A temporary lesson hides the total and leaves the signed-in number alone. Outside a lesson there
// is no button and the call does nothing.
void OLCRHavingClassWidget::SetSignCount(int signedCount) {
    if (!m_signButton) return;
    m_signButton->TotalLabel()->setVisible(!m_temporaryLesson);
    m_signButton->SignInLabel()->setText(QString::number(signedCount));
}

// The button exists only in an online lesson in progress; in other panels the count is dropped.
void OLCRHavingClassWidget::SetMemberCount(int count) {
    if (!m_memberList) return;
    m_memberList->setText(QStringLiteral("%1 (%2)").arg(Text(1529)).arg(count));
}
