/*
 * Supplies the parts of the statistics window and turns a course's counts into the summary strip's
 * title and rates. Each getter builds its part on the first call and returns the same one
 * afterwards; the controller puts the parts together in the window's layout. Clicks in the grid,
 * the strip and the segment bar leave the window as signals, so it loads nothing itself.
 */
#include "CourseDetailWidget.h"

#include <QListView>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>
#include <QtDebug>

#include "CentredTileView.h"
#include "CourseDetailItemDelegate.h"
#include "CourseDetailItemModel.h"
#include "CoursePreviewWidget.h"
#include "CustomSegmentWidget.h"
#include "KRLocalization.h"
#include "OVManager.h"

namespace {
constexpr int kStatusFinished = 3;
constexpr int kMasterClassroom = 1;
constexpr int kSegmentHeight = 40;
constexpr int kStripHeight = 60;
const QString kAllMember = QStringLiteral("allMember");

using kr::Text;
}  // namespace

CourseDetailWidget::CourseDetailWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    // Lets the question type travel by value through queued signal connections.
    qRegisterMetaType<HDKTLessonQuestionData>("HDKTLessonQuestionData");
}

// The segment bar is created without a parent, and only joins the window if the controller puts it
// in the layout. Deleting it here covers both cases, and the guarded pointer is null if it has
// already gone.
CourseDetailWidget::~CourseDetailWidget() { delete m_segment.data(); }

QVBoxLayout* CourseDetailWidget::MainLayout() {
    if (!m_layout) {
        // Has no parent yet: the controller fills it and then installs it with setLayout().
        m_layout = new QVBoxLayout;
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(10);
    }
    return m_layout;
}

QScrollArea* CourseDetailWidget::ScrollArea() {
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("scroll-view"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return m_scroll;
}

QWidget* CourseDetailWidget::ContentWidget() {
    if (!m_content) {
        // Belongs to the window only until the controller hands it to the scroll area, which then
        // owns it.
        m_content = new QWidget(this);
        m_content->setObjectName(QStringLiteral("container-widget"));
    }
    return m_content;
}

CoursePreviewWidget* CourseDetailWidget::PreviewWidget() {
    if (!m_preview) {
        m_preview = new CoursePreviewWidget(this);
        m_preview->setObjectName(QStringLiteral("preview-widget"));
        m_preview->setFixedHeight(kStripHeight);
        connect(m_preview, &CoursePreviewWidget::jumpSignin, this, &CourseDetailWidget::jumpSignin);
    }
    return m_preview;
}

CustomSegmentWidget* CourseDetailWidget::SegmentWidget() {
    if (!m_segment) {
        m_segment = new CustomSegmentWidget(nullptr);
        m_segment->setObjectName(QStringLiteral("class-menu-seg"));
        m_segment->setFixedHeight(kSegmentHeight);
        connect(m_segment, &CustomSegmentWidget::onButtonClicked, this, &CourseDetailWidget::segmentClicked);
    }
    return m_segment;
}

QListView* CourseDetailWidget::GetListView() {
    if (!m_list) {
        // The cards' columns sit centred in the window, however wide it is.
        m_list = new CentredTileView(CourseDetailItemDelegate::kCardWidth, this);
        m_list->setObjectName(QStringLiteral("course-detail-list-view"));
        m_list->setViewMode(QListView::IconMode);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setWrapping(true);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setSpacing(10);
        m_list->setDragEnabled(false);
        m_list->setMovement(QListView::Static);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setItemDelegate(new CourseDetailItemDelegate(m_list));
        // A finger dragged over the grid scrolls it; the cards themselves cannot be moved or
        // dragged.
        QScroller::grabGesture(m_list, QScroller::TouchGesture);
        connect(m_list, &QListView::clicked, this, &CourseDetailWidget::OnClicked);
    }
    return m_list;
}

void CourseDetailWidget::OnClicked(const QModelIndex& index) {
    const auto que = index.data(CourseDetailItemModel::DataRole).value<HDKTLessonQuestionData>();
    qDebug() << "listview clicked\n";
    // Only a finished question has its own page to open; a click on one with any other status
    // leads to the question in progress.
    if (que.GetCurrentStatus() == kStatusFinished) emit showQuestion(que);
    else emit jumpCurrentQuestion();
}

void CourseDetailWidget::UpdateListViewHeight(int count) {
    // Two cards a row, rounded up: 5 questions give 2 + 1 = 3 rows and a height of 3 * 275 + 130 =
    // 955. No questions leave the fixed 130.
    const int rows = count / 2 + count % 2;
    const int height = rows * kRowHeight + kFixedHeight;
    qDebug() << "UpdateListViewHeight rows:" << rows << "height:" << height;
    // A fixed height replaces the minimum height the controller gave the content, so the content
    // can also become lower than that.
    ContentWidget()->setFixedHeight(height);
}

void CourseDetailWidget::SetCourseInfo(KTCourseInfoData info, OLCRAttendClass member) {
    QString title;
    const QString uuid = member.GetEduUuid();
    // A default member, with an empty uuid, stands for a lesson that is not online and gets the
    // class and subject as its title. The "all" entry must be tested before the identity type, as
    // it is no real classroom.
    if (uuid.isEmpty())
        title = kr::ClassTitle(info.GetGradeName(), info.GetClassName()) + info.GetSubjectName();
    else if (uuid == kAllMember) title = Text(1419);
    else if (member.GetLessonIdentityType() != kMasterClassroom)
        title = Text(1420).arg(OVManager::ShareInstance()->SlaveClassNumber(member));
    else title = Text(1421);
    const int students = info.GetStudentCount();
    // The cast comes before the division, which would otherwise cut to 0 or 1: 27 of 30 gives
    // about 90. A count of zero gives a rate of 0.
    const float signInRate = students > 0 ? float(info.GetSignInCount()) / students * 100 : 0;
    const int answers = info.GetAnswerCount();
    const float secondRate = answers > 0 ? float(info.GetRightAnswerCount()) / answers * 100 : 0;
    PreviewWidget()->SetPreviewData(title, info.GetSignInCount(), students, signInRate, secondRate);
}
