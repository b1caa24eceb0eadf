/*
 * Runs the classroom as a chain of requests and windows: login leads to departments or straight to
 * lessons, a chosen room is bound, and a chosen lesson is entered. Answers come back through one
 * callback and are told apart by the request object that sent them, so each kind of request keeps
 * one long-lived object. Windows are created on demand, owned here and closed from two sides: by
 * the user, through queued signals, and by status notifications, which drop the windows that do
 * not belong to the new status. A window may therefore be gone when an answer or a queued signal
 * arrives, and the handlers test for that.
 */
#include "KLClassroomManager.h"

#include <QPixmap>

#include "AppManager.h"
#include "DataCenter.h"
#include "KLLessonSelectWidget.h"
#include "KLLoginWidget.h"
#include "KLRoomSelectWidget.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "OVManager.h"
#include "SQLManager.h"

namespace {
// Both names are compared by content with the name of an incoming notification, so they must match
// the poster's text exactly, spaces and capitals included.
const char kStatusChanged[] = "KOLTA classroom status changed";
const char kWillEnd[] = "NOTIFY KL CLASS WILLEND";
// The two pairs share the values 1 and 2 but go to different requests, the first to SendShowDetail
// and the second to SendClassOperate. Both take a plain int, so the compiler will not notice a
// mix-up.
constexpr int kShow = 1;
constexpr int kHide = 2;
constexpr int kEnter = 1;
constexpr int kEnd = 2;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

KLClassroomManager::KLClassroomManager(QObject* parent) : QObject(parent) {
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kStatusChanged);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kWillEnd);
}

KLClassroomManager::~KLClassroomManager() {
    // Observing stops first, so that no notification reaches OnReceiveNotification while the
    // windows are being torn down.
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    m_parent = nullptr;
    Drop(m_login);
    Drop(m_room);
    Drop(m_lessons);
    Drop(m_detail);
    Drop(m_endBox);
    Drop(m_willEndBox);
    // The element type is spelled out because the pointers have different classes and a bare
    // braced list could not deduce one. A new request member has to be added here, or it leaks and
    // keeps a callback to a dead object.
    for (ApiManager* m : std::initializer_list<ApiManager*>{m_loginManager, m_roomListManager, m_bindManager,
                                                             m_operateManager, m_lessonListManager, m_detailManager,
                                                             m_showDetailManager, m_logoutManager, m_deptsManager}) {
        // The callback is cleared before the delete, so a request ending now cannot call back into
        // this half-destroyed manager.
        if (m) m->SetCallback(nullptr);
        delete m;
    }
}

// Creates the request on first use and hands back the same object afterwards. The reference
// parameter stores the pointer in the member, which OnCallApiDidSuccess later compares with the
// sender. As the object is reused, parameters set for a new call replace those of the call before.
template <typename T>
T* KLClassroomManager::Request(T*& manager) {
    if (!manager) {
        manager = new T();
        manager->SetCallback(this);
    }
    return manager;
}

// Deletes at once and nulls the member, so a second call does nothing. The header only
// forward-declares the windows; their full definitions must be included here for the delete to be
// valid.
template <typename W>
void KLClassroomManager::Drop(W*& window) {
    delete window;
    window = nullptr;
}

// The lambda holds the member by reference, so pass a field of this object and never a local
// variable. Call it after the window is stored in the member, since the QPointer is taken from
// there. The optional follow-up runs after the window is gone, and not at all if the window was
// already dropped.
template <typename W, typename Signal>
void KLClassroomManager::DropOn(W*& member, Signal signal, std::function<void()> then) {
    // Queued, so that a window is never deleted inside its own signal; a window already replaced
    // or deleted is left alone.
    QPointer<W> window = member;
    connect(member, signal, this, [this, &member, window, then] {
        if (!window || member != window) return;
        Drop(member);
        if (then) then();
    }, Qt::QueuedConnection);
}

void KLClassroomManager::Toast(const QString& text) const { KRToast::showToastInWidget(nullptr, text, QPixmap(), 3); }

// --- steps ---

void KLClassroomManager::ShowLoginWidget(bool relogin) {
    // Stored even when the window is already open, so the latest call decides what OnLoginAnswer
    // does after success.
    m_relogin = relogin;
    if (!m_login) {
        m_login = new KLLoginWidget(nullptr);
        connect(m_login, &KLLoginWidget::onApply, this, [this](QString name, QString pwd) {
            // The box may move its status (and so close this window) before the login answer.
            m_rememberLogin = m_login && m_login->IsRememberChecked();
            // In this class a value set on a request is followed by its matching Changed call, and
            // LoadData comes last; keep that order when adding a parameter.
            KLLoginManager* login = Request(m_loginManager);
            login->SetUsername(name);
            login->OnUsernameChanged();
            login->SetPassword(pwd);
            login->OnPasswordChanged();
            login->LoadData();
        }, Qt::QueuedConnection);
        DropOn(m_login, &KRMessageBox::rejected);
    }
    m_login->open();
}

void KLClassroomManager::LoadDepartments() { Request(m_deptsManager)->LoadData(); }

void KLClassroomManager::LoadLessonList() {
    KLLessonListGetManager* list = Request(m_lessonListManager);
    // The room comes from the status in the data center, not from the room last chosen in the
    // window.
    list->SetRoomId(Data()->GetKLStatus().GetRoomId());
    list->OnRoomIdChanged();
    list->LoadData();
}

void KLClassroomManager::LoadLessonDetail() { Request(m_detailManager)->LoadData(); }

void KLClassroomManager::SendShowDetail(int operate) {
    KLShowLessonDetailManager* show = Request(m_showDetailManager);
    show->SetOperate(operate);
    show->OnOperateChanged();
    show->LoadData();
}

void KLClassroomManager::SendClassOperate(const KLLessonInfo& lesson, int operation) {
    KLClassOperateManager* operate = Request(m_operateManager);
    operate->SetLessonInfo(lesson);
    operate->OnLessonInfoChanged();
    operate->SetOperation(operation);
    operate->OnOperationChanged();
    operate->LoadData();
}

void KLClassroomManager::SendLogout() { Request(m_logoutManager)->LoadData(); }

// --- windows ---

KLRoomSelectWidget* KLClassroomManager::RoomWindow() {
    if (!m_room) {
        m_room = new KLRoomSelectWidget(nullptr);
        const auto queued = Qt::QueuedConnection;
        connect(m_room, &KLRoomSelectWidget::chooseDept, this, [this](KLDeptInfo dept) {
            KLRoomListGetManager* rooms = Request(m_roomListManager);
            rooms->SetDeptId(dept.GetID());
            rooms->OnDeptIdChanged();
            rooms->LoadData();
        }, queued);
        connect(m_room, &KLRoomSelectWidget::chooseRoom, this, [this](KLRoomInfo room) {
            KLBindRoomManager* bind = Request(m_bindManager);
            bind->SetRoomId(room.GetRoomId());
            bind->OnRoomIdChanged();
            // The bind request goes out before the window is dropped. A room list still on its way
            // then finds m_room null and is ignored.
            bind->LoadData();
            Drop(m_room);
        }, queued);
        connect(m_room, &KLRoomSelectWidget::onLogout, this, &KLClassroomManager::SendLogout, queued);
        DropOn(m_room, &KRMessageBox::rejected);
    }
    return m_room;
}

KLLessonSelectWidget* KLClassroomManager::LessonWindow() {
    if (!m_lessons) {
        m_lessons = new KLLessonSelectWidget(nullptr);
        const auto queued = Qt::QueuedConnection;
        connect(m_lessons, &KLLessonSelectWidget::enterCourse, this, [this](KLLessonInfo lesson) {
            SendClassOperate(lesson, kEnter);
            Drop(m_lessons);
        }, queued);
        connect(m_lessons, &KLLessonSelectWidget::onLogout, this, &KLClassroomManager::SendLogout, queued);
        DropOn(m_lessons, &KRMessageBox::rejected);
    }
    return m_lessons;
}

KLLessonDetailWidget* KLClassroomManager::DetailWindow() {
    if (!m_detail) {
        m_detail = new KLLessonDetailWidget(nullptr);
        const auto queued = Qt::QueuedConnection;
        connect(m_detail, &KLLessonDetailWidget::onEndLesson, this, &KLClassroomManager::AskEndLesson, queued);
        // Closing the detail window by hand also sends the hide request, the counterpart of the
        // show request sent when the detail arrived. A window dropped by a status change sends
        // nothing.
        DropOn(m_detail, &KRMessageBox::rejected, [this] { SendShowDetail(kHide); });
    }
    return m_detail;
}

// Reached through a queued connection, which passes a copy of the lesson, so the reference stays
// valid after the detail window is deleted on the next line.
void KLClassroomManager::AskEndLesson(const KLLessonInfo& lesson) {
    Drop(m_detail);
    Drop(m_endBox);
    m_endBox = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    m_endBox->setMessage(kr::Text(1377));
    m_endBox->setTitle(kr::Text(1376));
    m_endBox->setDestructive();
    // The lesson is captured by value because this runs long after the method has returned. The
    // handler runs inside the box's own signal, so it deletes nothing; the queued drop on closed
    // does that.
    connect(m_endBox, &KRMessageBox::accepted, this, [this, lesson] {
        SendShowDetail(kHide);
        SendClassOperate(lesson, kEnd);
    });
    DropOn(m_endBox, &KRFrame::closed);
    m_endBox->open();
}

// --- answers ---

void KLClassroomManager::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Login is handled before the common checks: its failures are reported in OnLoginAnswer and
    // never lead to the invalid-token path below.
    if (manager == m_loginManager) {
        if (auto* login = dynamic_cast<KLLoginResponse*>(response)) OnLoginAnswer(login);
        return;
    }
    // Answers to these two are ignored, errors and invalid tokens included.
    if (manager == m_logoutManager || manager == m_showDetailManager) return;
    auto* answer = dynamic_cast<KLBaseApiResponse*>(response);
    if (!answer) return;
    // Tested before the result code, so an invalid token reopens the login as a relogin instead of
    // just showing a message.
    if (answer->tokenInvalid()) {
        ShowLoginWidget(true);
        Toast(answer->GetMessage());
        return;
    }
    if (answer->GetResult() != 0) {
        Toast(answer->GetMessage());
        return;
    }
    // Answers of m_operateManager match no branch: an error was shown above, and a success shows
    // its effect through the status notification, if there is one.
    if (manager == m_deptsManager) {
        auto* depts = dynamic_cast<KLDeptsGetResponse*>(answer);
        if (!depts) return;
        KLRoomSelectWidget* room = RoomWindow();
        room->open();
        room->SetDeptList(depts->GetDeptList());
    } else if (manager == m_roomListManager) {
        auto* rooms = dynamic_cast<KLRoomListGetResponse*>(answer);
        // The window may have closed while the list was loading; the list is then discarded rather
        // than reopening it.
        if (rooms && m_room) m_room->SetRoomList(rooms->GetRoomList());
    } else if (manager == m_bindManager) {
        // Started from the settings, the chain ends with the bound room; from home it goes on to
        // the lessons.
        if (m_from == kFromHome) LoadLessonList();
    } else if (manager == m_lessonListManager) {
        auto* lessons = dynamic_cast<KLLessonListGetResponse*>(answer);
        if (!lessons) return;
        KLLessonSelectWidget* window = LessonWindow();
        window->open();
        window->SetLessonList(lessons->GetLessonList());
    } else if (manager == m_detailManager) {
        auto* detail = dynamic_cast<KLLessonDetailGetResponse*>(answer);
        if (!detail) return;
        KLLessonDetailWidget* window = DetailWindow();
        window->open();
        window->SetLessonInfo(detail->GetLessonInfo());
        SendShowDetail(kShow);
    }
}

void KLClassroomManager::OnLoginAnswer(KLLoginResponse* response) {
    // A refused login leaves the window open for another try. After a success it is not closed
    // here either; OnStatusChanged drops it in statuses 2, 3 and 4.
    if (response->GetResult() != 0) {
        Toast(response->GetMessage());
        return;
    }
    KLLoginAccount account;
    // Name and password are read back from the request, not from the window, which may already be
    // gone.
    account.SetName(m_loginManager->GetUsername());
    account.OnNameChanged();
    account.SetPassword(m_loginManager->GetPassword());
    account.OnPasswordChanged();
    account.SetRemberFlag(m_rememberLogin);
    account.OnRemberFlagChanged();
    if (SQLManager* store = AppManager::DefaultManager()->GetSQLManager()) store->SaveKLLoginAccount(account);
    // The settings path loads departments even on a relogin; m_relogin and the bound-room flag
    // matter only from home.
    if (m_from == kFromSettings) {
        LoadDepartments();
    } else if (m_from == kFromHome) {
        if (m_relogin) {
            OVManager::ShareInstance()->ResumeKLClassroom();
        } else if (response->GetRoomBound()) {
            LoadLessonList();
        } else {
            LoadDepartments();
        }
    }
}

// --- notifications ---

void KLClassroomManager::OnReceiveNotification(const KRNotification& notification) {
    const std::string name = notification.GetName();
    if (name == kStatusChanged) {
        OnStatusChanged();
    } else if (name == kWillEnd) {
        OnWillEnd();
    }
}

void KLClassroomManager::OnStatusChanged() {
    // Statuses 2, 3 and 4 each spare one window, the room, lesson list and detail window in that
    // order, and close the other steps. For example, status 3 drops login, room and detail but
    // leaves m_lessons alone. Statuses 1 and 5 spare the login window.
    switch (Data()->GetKLStatus().GetStatus()) {
    case 1:
    case 5:
        Drop(m_room);
        Drop(m_lessons);
        Drop(m_detail);
        break;
    case 2:
        Drop(m_login);
        Drop(m_lessons);
        Drop(m_detail);
        Drop(m_willEndBox);
        break;
    case 3:
        Drop(m_login);
        Drop(m_room);
        Drop(m_detail);
        Drop(m_willEndBox);
        break;
    case 4:
        Drop(m_login);
        Drop(m_room);
        Drop(m_lessons);
        Drop(m_willEndBox);
        break;
    case 6:
        Toast(kr::Text(1363));
        break;
    case 7:
        Toast(kr::Text(1364));
        break;
    default:
        break;
    }
    // Outside the switch on purpose of order: the question about ending a lesson is withdrawn on
    // any status change, also for 6, 7 and unlisted values.
    Drop(m_endBox);
}

void KLClassroomManager::OnWillEnd() {
    // With time left a passing toast is enough; at zero or below a box is opened that waits for
    // the user.
    if (Data()->GetKLEndDuration() > 0) {
        Toast(kr::Text(1362));
        return;
    }
    // No signal is connected to delete this box, so a dismissed one stays allocated until the next
    // notice, status 2, 3 or 4, or the destructor.
    Drop(m_willEndBox);
    m_willEndBox = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, nullptr);
    m_willEndBox->setMessage(kr::Text(1361));
    m_willEndBox->open();
}
