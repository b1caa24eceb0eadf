/*
 * Drives the apply page by three requests that share this object as their callback: the class
 * list, the application and the entry into a lesson. Show loads the classes, and the page's
 * applyCourse signal sends an application with confirm set to false. The answer's code and result
 * type then lead to the confirmation box, the lesson entry, the notice or the enterLesson signal.
 * An OK in the box repeats the application with confirm set to true, using the course number and
 * class stored at the first one.
 */
#include "OLCRApplyCourseWidgetController.h"

#include "KRProgressHUD.h"
#include "OLCRApplyCourseConfirmWidget.h"
#include "OLCRApplyCourseWidget.h"
#include "OLCRClassItemModel.h"

OLCRApplyCourseWidgetController::OLCRApplyCourseWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    Page();
}

// The managers go first, since each has this object as its callback. The confirmation box is
// created without a parent and is deleted by hand. The page is taken out of the base class before
// it is deleted, so the base is not left holding a dead widget. Deleting a null pointer does
// nothing, so managers that were not yet needed take no check.
OLCRApplyCourseWidgetController::~OLCRApplyCourseWidgetController() {
    delete m_enterManager;
    delete m_applyManager;
    delete m_confirm.data();
    SetWidget(nullptr);
    delete m_page.data();
    delete m_classesManager;
}

QWidget* OLCRApplyCourseWidgetController::Widget() { return Page(); }

OLCRApplyCourseWidget* OLCRApplyCourseWidgetController::Page() {
    // m_page turns null by itself when the page is deleted elsewhere; the next call then builds
    // and connects a new one.
    if (!m_page) {
        m_page = new OLCRApplyCourseWidget(nullptr);
        connect(m_page, &OLCRApplyCourseWidget::applyCourse, this, &OLCRApplyCourseWidgetController::OnApplyCourse);
        SetWidget(m_page);
    }
    return m_page;
}

void OLCRApplyCourseWidgetController::Show() {
    KRWidgetController::Show();
    // The manager is made on the first Show and reused, while the classes are asked for again each
    // time the page is shown.
    if (!m_classesManager) {
        m_classesManager = new OLCRGetOwnClassesManager;
        m_classesManager->SetCallback(this);
    }
    m_classesManager->LoadData();
}

OLCRApplyCourseManager* OLCRApplyCourseWidgetController::ApplyManager() {
    if (!m_applyManager) {
        m_applyManager = new OLCRApplyCourseManager;
        m_applyManager->SetCallback(this);
    }
    return m_applyManager;
}

void OLCRApplyCourseWidgetController::OnApplyCourse(QString courseNo) {
    m_courseNo = courseNo;
    KRProgressHUD::showHUDInWidget(m_parentWidget, kBusyGraceMs);
    OLCRApplyCourseManager* apply = ApplyManager();
    apply->SetOnlineCourseNo(courseNo);
    apply->OnOnlineCourseNoChanged();
    // The class is stored with the course number because OnConfirmed sends both again: the
    // confirmed application must match the first one even if the page's input has changed since.
    m_lastClass = Page()->SelectedClass();
    apply->SetClassId(m_lastClass.GetClassId());
    apply->OnClassIdChanged();
    // False marks the first attempt. The flag is also read back in OnCallApiDidFailed to decide
    // where an error is shown.
    apply->SetConfirm(false);
    apply->OnConfirmChanged();
    apply->LoadData();
}

void OLCRApplyCourseWidgetController::OnConfirmed() {
    KRProgressHUD::showHUDInWidget(m_parentWidget, kBusyGraceMs);
    OLCRApplyCourseManager* apply = ApplyManager();
    apply->SetOnlineCourseNo(m_courseNo);
    apply->OnOnlineCourseNoChanged();
    apply->SetClassId(m_lastClass.GetClassId());
    apply->OnClassIdChanged();
    apply->SetConfirm(true);
    apply->OnConfirmChanged();
    apply->LoadData();
    // The box is dropped without waiting for the answer, so an error that comes later is shown on
    // the page.
    DropConfirm();
}

void OLCRApplyCourseWidgetController::DropConfirm() {
    if (!m_confirm) return;
    OLCRApplyCourseConfirmWidget* box = m_confirm;
    // The member is cleared before the deferred delete, so ShowConfirm can make a new box at once
    // while the old one lives on until the event loop deletes it.
    m_confirm = nullptr;
    box->deleteLater();
}

void OLCRApplyCourseWidgetController::ShowConfirm(const OLCRApplyCourseData& data) {
    if (!m_confirm) {
        auto* box = new OLCRApplyCourseConfirmWidget(nullptr);
        m_confirm = box;
        // Queued, so OnConfirmed, which drops the box, runs only after the box has finished
        // emitting its signal.
        connect(box, &OLCRApplyCourseConfirmWidget::confirmed, this, &OLCRApplyCourseWidgetController::OnConfirmed,
                Qt::QueuedConnection);
        // The queued closed signal may arrive after OnConfirmed has dropped this box and another
        // has taken its place. The guard then differs from m_confirm, or is null, and the newer
        // box stays.
        QPointer<OLCRApplyCourseConfirmWidget> guard(box);
        connect(box, &KRMessageBox::closed, this, [this, guard] {
            if (guard && guard == m_confirm) DropConfirm();
        }, Qt::QueuedConnection);
    }
    const OLCRClass cls = data.GetClass();
    // Without a class name the text is the grade name directly followed by the user name: "G3" and
    // "T1" give "G3T1".
    const QString classText = !cls.GetClassName().isEmpty()
                                  ? cls.FullName()
                                  : QStringLiteral("%1%2").arg(cls.GetGradeName(), cls.GetUserName());
    const OLCRCourse course = data.GetCourse();
    m_confirm->SetData(course.GetName(), course.GetSchool().GetSchoolName(), classText);
    m_confirm->open();
}

void OLCRApplyCourseWidgetController::EnterLesson(const OLCRApplyCourseData& data) {
    if (!m_enterManager) {
        m_enterManager = new OLCREnterCourseManager;
        m_enterManager->SetCallback(this);
    }
    m_enterManager->SetClassId(data.GetClass().GetClassId());
    m_enterManager->OnClassIdChanged();
    m_enterManager->SetLessonId(data.GetLesson().GetLessonId());
    m_enterManager->OnLessonIdChanged();
    m_enterManager->SetLessonType(data.GetLesson().GetLessonType());
    m_enterManager->OnLessonTypeChanged();
    const OLCRCourse course = data.GetCourse();
    // The course id is preferred; the online course id is sent only when the course id is empty.
    m_enterManager->SetSubjectId(!course.GetCourseId().isEmpty() ? course.GetCourseId() : course.GetOnlineCourseId());
    m_enterManager->OnSubjectIdChanged();
    m_enterManager->LoadData();
}

void OLCRApplyCourseWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    KRProgressHUD::hideHUDForWidget(m_parentWidget);
    const int code = response->GetResult();
    if (manager == m_applyManager) {
        const OLCRApplyCourseData data = static_cast<OLCRApplyCourseResponse*>(response)->GetData();
        // This code is not 0 either, so it must be tested before the general error branch, or the
        // confirmation would show up as a warning.
        if (code == kResultConfirm) {
            ShowConfirm(data);
        } else if (code != 0) {
            Page()->ShowWarningToastIfNeeded(response->GetMessage());
        } else if (data.GetResultType() == kTypeEnter) {
            EnterLesson(data);
        } else if (data.GetResultType() == kTypeNotice) {
            DropConfirm();
            Page()->ShowNotice();
        } else {
            emit enterLesson(false);
        }
    } else if (manager == m_enterManager) {
        if (code != 0) Page()->ShowWarningToastIfNeeded(response->GetMessage());
    } else if (manager == m_classesManager) {
        if (code != 0) {
            Page()->ShowWarningToastIfNeeded(response->GetMessage());
            return;
        }
        // The cast relies on the manager comparison above, which tells the type of the response.
        const QList<OLCRClass> classes = static_cast<OLCRGetOwnClassesResponse*>(response)->GetClasses();
        Page()->SetClassListEmpty(classes.isEmpty());
        // Passing the class of the last application selects it again after the list is rebuilt.
        Page()->ClassModel()->SetClasses(classes, m_lastClass.GetClassId());
    }
}

void OLCRApplyCourseWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    KRProgressHUD::hideHUDForWidget(m_parentWidget);
    if (manager != m_applyManager) return;
    // A time-out or an unreadable answer carries no message of the box: its reason stands in.
    const QString message = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    // A failed first attempt is reported under the input, a failed confirmed one as a toast.
    if (!m_applyManager->GetConfirm()) {
        Page()->SetMessageText(message);
    } else if (m_confirm) {
        m_confirm->ShowWarningToastIfNeeded(message);
    } else {
        // The confirmation went with its OK: the message shows on the page rather than nowhere.
        Page()->ShowWarningToastIfNeeded(message);
    }
}
