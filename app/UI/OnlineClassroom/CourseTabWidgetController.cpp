/*
 * Creates the tab widget and the two page controllers on demand and connects them. The tab widget
 * fetches its pages back through GetWidget, and the pages' signals are passed on as this
 * controller's own. Lessons for the online page are loaded when the tab widget is first built with
 * both tabs, and again on each switch to that page.
 */
#include "CourseTabWidgetController.h"

#include "CourseTabWidget.h"
#include "LocalCourseWidgetController.h"
#include "OLCRCourseWidgetController.h"

CourseTabWidgetController::CourseTabWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {}

// The page controllers get no QObject parent here, so they are deleted by hand. The tab widget may
// already be gone with its parent; the QPointer is then null and the delete does nothing.
CourseTabWidgetController::~CourseTabWidgetController() {
    delete m_online;
    delete m_local;
    delete m_tabWidget.data();
}

QWidget* CourseTabWidgetController::Widget() {
    if (!m_tabWidget) {
        m_tabWidget = new CourseTabWidget(m_parentWidget);
        // Calls straight back into GetWidget, which creates both page controllers before this
        // returns.
        m_tabWidget->SetCallback(this);
        // The initial page raises no currentWidgetChanged, hence this explicit first load; it is
        // skipped when only local classes are offered.
        if (m_tabWidget->TabMode() == CourseTabWidget::MODE_BOTH) OnlineController()->LoadTodayLessons();
        connect(m_tabWidget, &CourseTabWidget::currentWidgetChanged, this, [this](QWidget* page) {
            if (m_online && page == m_online->Widget()) m_online->LoadTodayLessons();
        });
        connect(m_tabWidget, &KRWidget::closed, this, &KRWidgetController::widgetClosed);
    }
    return m_tabWidget;
}

void CourseTabWidgetController::Show() {
    KRWidgetController::Show();
    static_cast<CourseTabWidget*>(Widget())->show();
}

void CourseTabWidgetController::SetClassModelSyncData(QList<ClassModelSyncData> list) {
    LocalController()->SetClassModelSyncData(list);
}

QList<ClassModelSyncData> CourseTabWidgetController::ClassModel() { return LocalController()->ClassModel(); }

// The indexes match CourseTabWidget::Tab; for others the null result makes the tab widget ignore
// the request.
QWidget* CourseTabWidgetController::GetWidget(int index) {
    if (index == 1) return LocalController()->Widget();
    if (index == 0) return OnlineController()->Widget();
    return nullptr;
}

LocalCourseWidgetController* CourseTabWidgetController::LocalController() {
    if (!m_local) {
        m_local = new LocalCourseWidgetController(m_parentWidget);
        connect(m_local, &LocalCourseWidgetController::applyCourse, this, &CourseTabWidgetController::applyCourse);
        connect(m_local, &LocalCourseWidgetController::enterCourseSuccessful, this,
                &CourseTabWidgetController::localCourseSuccessful);
        connect(m_local, &LocalCourseWidgetController::createCourse, this, &CourseTabWidgetController::createCourse);
    }
    return m_local;
}

// Both pages feed the same applyCourse signal, so its receiver cannot tell them apart, while
// entering a course is reported by a separate signal for each page.
OLCRCourseWidgetController* CourseTabWidgetController::OnlineController() {
    if (!m_online) {
        m_online = new OLCRCourseWidgetController(m_parentWidget, nullptr);
        connect(m_online, &OLCRCourseWidgetController::applyCourse, this, &CourseTabWidgetController::applyCourse);
        connect(m_online, &OLCRCourseWidgetController::enterCourseSuccessful, this,
                &CourseTabWidgetController::onlineCourseSuccessful);
    }
    return m_online;
}
