#pragma once

#include <QPointer>

#include "CourseContainerWidget.h"
#include "CourseCreateWidgetController.h"
#include "CourseTabWidgetController.h"
#include "KRWidgetController.h"
#include "OLCRApplyCourseWidgetController.h"

// The course choice dialog: shows the course tabs, the course creation page or the apply page,
// each made on first use and dropped when it closes, with the title of the page shown.
class CourseContainerWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 892;
    static constexpr int kMinimumHeight = 460;
    static constexpr int kToastSeconds = 3;

    CourseContainerWidgetController(QWidget* parentWidget, QObject* parent);
    ~CourseContainerWidgetController() override;

    QWidget* Widget() override;
    CourseContainerWidget* Dialog();
    void Show();

    CourseTabWidgetController* CourseTabController();
    OLCRApplyCourseWidgetController* ApplyCourseController();
    CourseCreateWidgetController* CreateCourseController();
    void ShowApplyCourse();
    void ShowCreateCourse();

    // The page controllers made so far (null before first use and after their page closed).
    CourseTabWidgetController* TabsIfAny() const { return m_tabs; }
    OLCRApplyCourseWidgetController* ApplyIfAny() const { return m_apply; }
    CourseCreateWidgetController* CreateIfAny() const { return m_create; }

private:
    void ShowTabs();

    QPointer<QWidget> m_parentWidget;
    QPointer<CourseContainerWidget> m_dialog;
    QPointer<CourseTabWidgetController> m_tabs;
    QPointer<OLCRApplyCourseWidgetController> m_apply;
    QPointer<CourseCreateWidgetController> m_create;
};
