/*
 * Feeds the in-class dialog with data and carries out what is clicked in it. The course request
 * delivers the room, from which Rebuild() makes m_list and, if the dialog is visible, its rows; a
 * pushed attendance change or a new Show() requests the course again. After a reconnect the status
 * request and the attendance subscription are started anew. A microphone click sends a request,
 * and the row changes only on its successful answer. m_list is the source for the rows: its index
 * is the row number.
 */
#include "OLCRInClassWidgetController.h"

#include <QDebug>
#include <QMutexLocker>
#include <QPixmap>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "ListBound.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRInClassWidget.h"
#include "OVManager.h"

namespace {
const char kReconnected[] = "reconnect and logged in";
constexpr int kBusyGraceMs = 500;
constexpr int kToastSeconds = 3;
constexpr int kClassEndedText = 956;
constexpr int kClassLeftText = 957;

// The pointer is taken by reference so that the new manager lands in the member. The callback is
// set once, at creation, before the caller's first LoadData(), and later calls reuse the same
// object.
template <typename T>
T* Make(T*& manager, ApiManagerCallback* callback) {
    if (!manager) {
        manager = new T();
        manager->SetCallback(callback);
    }
    return manager;
}
}  // namespace

OLCRInClassWidgetController::OLCRInClassWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    qRegisterMetaType<OLCRInClassInfo>("OLCRInClassInfo");
    SetWidget(Widget());
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kReconnected);
}

OLCRInClassWidgetController::~OLCRInClassWidgetController() {
    // Observing ends first, so a reconnect cannot start requests on managers that are being
    // deleted. m_finish was made without a parent, so nothing else would delete it along with this
    // controller.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    delete m_finish.data();
    for (ApiManager* manager : std::initializer_list<ApiManager*>{m_courseManager, m_statusManager, m_attendManager,
                                                                  m_micManager}) {
        if (manager) manager->Cancel();
        delete manager;
    }
    delete m_widget.data();
}

QWidget* OLCRInClassWidgetController::Widget() {
    if (!m_widget) {
        m_widget = new OLCRInClassWidget(m_parentWidget);
        // Queued, so the slot runs after the delegate has finished its mouse event and does not
        // work on the rows while an index is still in use.
        connect(m_widget, &OLCRInClassWidget::micControl, this, &OLCRInClassWidgetController::OnMicControl,
                Qt::QueuedConnection);
        connect(m_widget, &OLCRInClassWidget::finishClass, this, &OLCRInClassWidgetController::OnFinishClass,
                Qt::QueuedConnection);
        connect(m_widget, &OLCRInClassWidget::showCourseDetail, this, &OLCRInClassWidgetController::showCourseDetail,
                Qt::QueuedConnection);
        connect(m_widget, &OLCRInClassWidget::showStudent, this, &OLCRInClassWidgetController::showStudent,
                Qt::QueuedConnection);
    }
    return m_widget;
}

bool OLCRInClassWidgetController::Visible() const { return m_widget && m_widget->isVisible(); }

void OLCRInClassWidgetController::Show() {
    Widget();
    m_widget->open();
    // An empty list means that no course answer has been stored, since Rebuild() puts in at least
    // the master's row. Otherwise the known rows appear at once and the course is only refreshed;
    // the subscription started earlier is kept.
    if (m_list.isEmpty()) {
        KRProgressHUD::showHUDInWidget(m_widget->Body(), kBusyGraceMs);
        LoadCourse();
        LoadInClassStatus();
        return;
    }
    LoadCourse();
    m_widget->SetInClassList(m_list);
}

void OLCRInClassWidgetController::LoadCourse() { Make(m_courseManager, this)->LoadData(); }

void OLCRInClassWidgetController::LoadInClassStatus() {
    Make(m_statusManager, this)->LoadData();
    // Renewed each time instead of reused like the other managers, so the old subscription is
    // dropped before the new one starts. Not to be called from the m_attendManager branch of a
    // callback: it would delete the manager that is reporting.
    if (m_attendManager) {
        m_attendManager->Cancel();
        delete m_attendManager;
        m_attendManager = nullptr;
    }
    Make(m_attendManager, this)->LoadData();
}

void OLCRInClassWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    const int code = response->GetResult();
    if (manager == m_courseManager) {
        if (Visible()) KRProgressHUD::hideHUDForWidget(m_widget->Body());
        if (code == 0) {
            Rebuild(static_cast<OLCRGetCourseInClassResponse*>(response)->GetRoom());
        } else {
            WarnIfVisible(response->GetMessage());
        }
    } else if (manager == m_statusManager) {
        if (code != 0) qDebug() << "get in class status failed";
    } else if (manager == m_attendManager) {
        // The subscription's own answer is no change of the classrooms.
        if (static_cast<OLCRAttendClassStatusNotifyResponse*>(response)->GetPushed()) LoadCourse();
    } else if (manager == m_micManager) {
        if (code == 0) {
            OnMicAnswer(static_cast<OLCRMicControlResponse*>(response)->GetData());
        } else {
            WarnIfVisible(response->GetMessage());
        }
    }
}

// A failed status request is only logged, since nothing shown depends on its answer; the other
// three warn, and only while the dialog is visible.
void OLCRInClassWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_statusManager) {
        qDebug() << "get in class status failed";
        return;
    }
    if (manager != m_courseManager && manager != m_attendManager && manager != m_micManager) return;
    if (!Visible()) return;
    KRProgressHUD::hideHUDForWidget(m_widget->Body());
    WarnIfVisible(response->GetMessage());
}

void OLCRInClassWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kReconnected) LoadInClassStatus();
}

void OLCRInClassWidgetController::WarnIfVisible(const QString& text) {
    if (Visible()) m_widget->ShowWarningToastIfNeeded(text);
}

OLCRInClassInfo OLCRInClassWidgetController::MakeEntry(const OLCRAttendClass& attendClass, bool isMaster,
                                                        bool currentMaster) {
    OLCRInClassInfo info;
    info.UpdateWithClass(attendClass);
    info.SetIsMasterClass(isMaster);
    info.OnIsMasterClassChanged();
    info.SetIsCurrentMasterClass(currentMaster);
    info.OnIsCurrentMasterClassChanged();
    info.SetStatus(attendClass.GetStatus());
    info.OnStatusChanged();
    info.SetMicStatus(attendClass.GetMicStatus() != 0);
    info.OnMicStatusChanged();
    // Each class adds grade, name and a space, for at most kMaxClassNames classes;
    // OLCRInClassItemDelegate::ClassLine() trims the last space. Without classes it stays empty,
    // and the row then shows the user name.
    QString classes;
    for (const OLCRClass& c : attendClass.GetClassList().mid(0, kMaxClassNames)) classes += c.GetGradeName() + c.GetClassName() + QLatin1Char(' ');
    info.SetClassName(classes);
    info.OnClassNameChanged();
    info.SetRemark(QStringLiteral("%1").arg(OVManager::ShareInstance()->SlaveClassNumber(attendClass)));
    info.OnRemarkChanged();
    return info;
}

void OLCRInClassWidgetController::Rebuild(const OLCRRoom& room) {
    QMutexLocker lock(&m_mutex);
    const bool currentMaster =
        OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetType() == kLeading;
    QList<OLCRInClassInfo> list;
    // The master goes in first, so it is row 0 and the first slave is row 1; OnMicAnswer() relies
    // on the dialog having the same order.
    list << MakeEntry(room.GetMasterClass(), true, currentMaster);
    for (const OLCRAttendClass& slave : list_bound::Bounded(room.GetSlaveClasses(), kMaxRows, "in-class rows"))
        list << MakeEntry(slave, false, currentMaster);
    m_list = list;
    if (Visible()) {
        m_widget->SetRoom(room);
        m_widget->SetInClassList(m_list);
    }
}

void OLCRInClassWidgetController::OnMicControl(bool on, const QString& eduUuid) {
    if (eduUuid.isEmpty()) return;
    OLCRMicControlManager* manager = Make(m_micManager, this);
    manager->SetEduUuid(eduUuid);
    manager->OnEduUuidChanged();
    manager->SetOpen(on);
    manager->OnOpenChanged();
    manager->LoadData();
}

// Stores the confirmed state in m_list and then in the same row number of the dialog, without a
// new course request. Only the first entry with the id is changed, and an id that has left the
// list meanwhile does nothing.
void OLCRInClassWidgetController::OnMicAnswer(const OLCRMicControlData& sent) {
    for (int i = 0; i < m_list.size(); ++i) {
        if (m_list.at(i).GetEduUuid() != sent.GetEduUuid()) continue;
        OLCRInClassInfo entry = m_list.at(i);
        entry.SetMicStatus(sent.GetOpen());
        entry.OnMicStatusChanged();
        m_list[i] = entry;
        if (Visible()) m_widget->UpdateRow(i, entry);
        return;
    }
}

void OLCRInClassWidgetController::OnFinishClass() {
    if (!m_finish) {
        m_finish = new OLCRFinishClassWidgetController(m_parentWidget, nullptr);
        OLCRFinishClassWidgetController* finish = m_finish;
        QPointer<QWidget> parentWidget = m_parentWidget;
        connect(finish, &OLCRFinishClassWidgetController::logoutSuccessful, this, [parentWidget](bool isSlaveClass) {
            showOVToastInWidget(parentWidget, kr::Text(isSlaveClass ? kClassLeftText : kClassEndedText),
                                ToastIcon(ToastKind::Success), kToastSeconds);
        }, Qt::QueuedConnection);
        // Queued and ended with deleteLater(), so the controller is not destroyed inside its own
        // signal. The next finish click then builds a new one, which reads the lesson kind afresh.
        // The comparison keeps a newer controller from being cleared by an older one's signal.
        connect(finish, &KRWidgetController::widgetClosed, this, [this, finish] {
            if (m_finish == finish) m_finish = nullptr;
            finish->deleteLater();
        }, Qt::QueuedConnection);
    }
    m_finish->Show();
}
