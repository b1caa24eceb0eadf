/*
 * Takes the page from its inputs through the request to one of the outcomes. The page's
 * createCourse signal starts a single request object that is reused for later courses, and its two
 * callbacks decide which page comes next. Closing is disabled when the request goes out and
 * enabled again on each path that hands the page back to the user. After a success it stays
 * disabled until the wait timer runs out.
 */
#include "CourseCreateWidgetController.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtDebug>

#include "CourseCreateEditWidget.h"
#include "CourseCreateFailedWidget.h"
#include "CourseCreateLoadingWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRToast.h"

namespace {
constexpr unsigned kToastSeconds = 3;
constexpr int kSecondsPerMinute = 60;
// Ours: the online class did not start after the box took the course.
constexpr int kTextClassNotStarted = 91144;

using kr::Text;
}  // namespace

CourseCreateWidgetController::CourseCreateWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    SetWidget(Widget());
}

// The base class lets go of the page before it is deleted. The page pointer is guarded, so a page
// already destroyed with its parent widget is null here and deleting it does nothing. The request
// has no parent and must be freed by hand, while the timer goes as a child of this object.
CourseCreateWidgetController::~CourseCreateWidgetController() {
    SetWidget(nullptr);
    delete m_page.data();
    delete m_request;
}

QWidget* CourseCreateWidgetController::Widget() { return Page(); }

CourseCreateContainerWidget* CourseCreateWidgetController::Page() {
    if (!m_page) {
        m_page = new CourseCreateContainerWidget(m_parentWidget);
        connect(m_page, &KRWidget::closed, this, &KRWidgetController::widgetClosed);
        // The slot runs inside the emit, so the loading page is already in place when the signal
        // returns to the page.
        connect(m_page, &CourseCreateContainerWidget::createCourse, this, &CourseCreateWidgetController::OnCreateCourse,
                Qt::DirectConnection);
    }
    return m_page;
}

void CourseCreateWidgetController::Show() {
    KRWidgetController::Show();
    Page()->show();
    ShowEditState();
}

// Undoes what the other states hid: the loading state hides the bottom bar, the failure state the
// create button.
void CourseCreateWidgetController::ShowEditState() {
    CourseCreateContainerWidget* page = Page();
    page->BottomBar()->setVisible(true);
    page->CreateButton()->setVisible(true);
    page->CloseButton()->setVisible(true);
    page->Container()->ShowWidget(page->EditWidget());
}

void CourseCreateWidgetController::OnCreateCourse(QString courseId, QString classId, int duration, int roomCount) {
    qDebug() << QStringLiteral("createCourse: courseId:%1 classId:%2 duration:%3 roomCount:%4 \n")
                    .arg(courseId, classId, QString::number(duration), QString::number(roomCount));
    if (!m_request) {
        m_request = new OLCRCreateCourseManager;
        m_request->SetCallback(this);
    }
    // The two special ids exist only for the input lists; the request carries an empty id in their
    // place.
    m_request->SetClassId(classId == CourseCreateEditWidget::kNoClassId ? QString() : classId);
    m_request->OnClassIdChanged();
    m_request->SetCourseId(courseId == CourseCreateEditWidget::kOtherSubjectId ? QString() : courseId);
    m_request->OnCourseIdChanged();
    // The page counts in minutes, the request in seconds: 45 becomes 2700.
    m_request->SetDurationSecond(duration * kSecondsPerMinute);
    m_request->OnDurationSecondChanged();
    m_request->SetClassroomCount(roomCount);
    m_request->OnClassroomCountChanged();
    m_request->LoadData();
    // A wait left from an earlier course would otherwise bring the inputs back while this one is
    // still loading.
    if (m_statusWait) m_statusWait->stop();
    CourseCreateContainerWidget* page = Page();
    page->BottomBar()->setVisible(false);
    page->Container()->ShowWidget(page->LoadingWidget());
    emit setCloseEnable(false);
}

void CourseCreateWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_request || !m_page) return;
    const int result = response->GetResult();
    // Created: the online class starts and the classroom manager closes the course dialog; without
    // that push the teacher gets the inputs back after a while.
    if (result == 0) {
        if (!m_statusWait) {
            m_statusWait = new QTimer(this);
            m_statusWait->setSingleShot(true);
            connect(m_statusWait, &QTimer::timeout, this, &CourseCreateWidgetController::OnStatusWaitOver);
        }
        // Starting a running timer begins the full wait again. The loading page stays up and
        // closing stays disabled meanwhile.
        m_statusWait->start(m_statusWaitMs);
        return;
    }
    if (result == kResultNotFound) {
        ShowEditState();
        const QString text = Text(875);
        if (!text.isEmpty()) showOVToastInWidget(m_page, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
        emit setCloseEnable(true);
        return;
    }
    // The bottom bar was hidden when the request went out. It returns with the close button alone,
    // since this page has no inputs to send.
    m_page->BottomBar()->setVisible(true);
    m_page->CloseButton()->setVisible(true);
    m_page->CreateButton()->setVisible(false);
    m_page->Container()->ShowWidget(m_page->FailedWidget());
    m_page->FailedWidget()->ResultLabel()->setText(QStringLiteral("%1: %2").arg(Text(1442)).arg(result));
    emit setCloseEnable(true);
}

void CourseCreateWidgetController::OnStatusWaitOver() {
    // The page can be destroyed with its parent during the wait, and Page() would then build a new
    // one.
    if (!m_page) return;
    qDebug() << "no online class status after the course was created";
    ShowEditState();
    showOVToastInWidget(m_page, Text(kTextClassNotStarted), QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
    emit setCloseEnable(true);
}

void CourseCreateWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager != m_request || !m_page) return;
    // No answer came: the teacher gets the inputs back, with why, and may close the dialog again.
    ShowEditState();
    const QString text = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    if (!text.isEmpty()) showOVToastInWidget(m_page, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
    emit setCloseEnable(true);
}
