/*
 * Runs the course choice dialog by swapping pages in its one body. Each page has its own
 * controller, whose widgetClosed signal decides what comes next: closing the tabs closes the
 * dialog, while closing the create or apply page brings the tabs back. These signals are connected
 * as queued, so a controller is not dropped in the middle of its own emission.
 */
#include "CourseContainerWidgetController.h"

#include <QPixmap>

#include "CourseContainerWidget.h"
#include "CourseCreateWidgetController.h"
#include "CourseTabWidgetController.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "OLCRApplyCourseWidgetController.h"
#include "OVManager.h"

using kr::Text;

namespace {
constexpr int kTitleTabs = 1020;
constexpr int kTitleCreate = 1439;
constexpr int kTitleApply = 930;
}  // namespace

CourseContainerWidgetController::CourseContainerWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // Within a constructor the virtual call resolves to this class's Widget(), so the dialog is
    // made here already.
    SetWidget(Widget());
}

CourseContainerWidgetController::~CourseContainerWidgetController() {
    // The page controllers have no QObject parent and must be deleted by hand. They go before the
    // dialog they were built on, and the base class lets go of the dialog before that is deleted
    // too.
    delete m_apply.data();
    delete m_create.data();
    delete m_tabs.data();
    SetWidget(nullptr);
    delete m_dialog.data();
}

QWidget* CourseContainerWidgetController::Widget() { return Dialog(); }

CourseContainerWidget* CourseContainerWidgetController::Dialog() {
    if (!m_dialog) {
        m_dialog = new CourseContainerWidget(m_parentWidget);
        m_dialog->setTitle(Text(kTitleTabs));
        m_dialog->setMinimumSize(kMinimumWidth, kMinimumHeight);
    }
    return m_dialog;
}

void CourseContainerWidgetController::Show() {
    // Modal from its first showing: a window made modal once shown leaves its page unshaded.
    Dialog()->open();
    KRWidgetController::Show();
    ShowTabs();
}

void CourseContainerWidgetController::ShowTabs() {
    // Runs on every return from another page as well, so the body can be handed tabs it was given
    // before.
    QWidget* tabs = CourseTabController()->Widget();
    Dialog()->Body()->AddWidget(tabs);
    Dialog()->Body()->ShowWidget(tabs);
    Dialog()->setTitle(Text(kTitleTabs));
}

CourseTabWidgetController* CourseContainerWidgetController::CourseTabController() {
    if (!m_tabs) {
        auto* tabs = new CourseTabWidgetController(Dialog(), nullptr);
        m_tabs = tabs;
        connect(tabs, &KRWidgetController::widgetClosed, this, [this, tabs] {
            // A queued signal can arrive twice: the first delivery clears m_tabs, so the second no
            // longer matches and does nothing.
            if (m_tabs != tabs) return;
            Close();
            m_tabs = nullptr;
            tabs->deleteLater();
        }, Qt::QueuedConnection);
        connect(tabs, &CourseTabWidgetController::createCourse, this, &CourseContainerWidgetController::ShowCreateCourse,
                Qt::QueuedConnection);
    }
    return m_tabs;
}

OLCRApplyCourseWidgetController* CourseContainerWidgetController::ApplyCourseController() {
    if (!m_apply) {
        auto* apply = new OLCRApplyCourseWidgetController(Dialog(), nullptr);
        m_apply = apply;
        connect(apply, &KRWidgetController::widgetClosed, this, [this, apply] {
            if (m_apply != apply) return;
            // The page is taken out of the body while its controller is still alive to name it;
            // only then is the controller released.
            Dialog()->Body()->RemoveWidget(apply->Widget());
            ShowTabs();
            m_apply = nullptr;
            apply->deleteLater();
        }, Qt::QueuedConnection);
    }
    return m_apply;
}

CourseCreateWidgetController* CourseContainerWidgetController::CreateCourseController() {
    if (!m_create) {
        auto* create = new CourseCreateWidgetController(Dialog(), nullptr);
        m_create = create;
        connect(create, &KRWidgetController::widgetClosed, this, [this, create] {
            if (m_create != create) return;
            Dialog()->Body()->RemoveWidget(create->Widget());
            ShowTabs();
            m_create = nullptr;
            create->deleteLater();
        }, Qt::QueuedConnection);
        connect(create, &CourseCreateWidgetController::setCloseEnable, this, [this](bool enable) {
            Dialog()->setHeadCloseButtonEnabled(enable);
        }, Qt::QueuedConnection);
    }
    return m_create;
}

void CourseContainerWidgetController::ShowApplyCourse() {
    QWidget* page = ApplyCourseController()->Widget();
    Dialog()->Body()->AddWidget(page);
    Dialog()->Body()->ShowWidget(page);
    Dialog()->setTitle(Text(kTitleApply));
    // Unlike the tabs and the create page, this controller is also told to Show(), once its page
    // is in the body.
    ApplyCourseController()->Show();
}

void CourseContainerWidgetController::ShowCreateCourse() {
    // Creating a course needs at least one synced class entry. The toast goes to the parent widget
    // because the dialog itself closes.
    if (OVManager::ShareInstance()->GetClassModelSyncData().isEmpty()) {
        KRToast::showToastInWidget(m_parentWidget, Text(1450), QPixmap(), kToastSeconds);
        Close();
        return;
    }
    QWidget* page = CreateCourseController()->Widget();
    Dialog()->Body()->AddWidget(page);
    Dialog()->Body()->ShowWidget(page);
    Dialog()->setTitle(Text(kTitleCreate));
}
