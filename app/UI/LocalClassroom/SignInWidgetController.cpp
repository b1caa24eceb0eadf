/*
 * Runs a lesson's sign-in window, from building it on first use to applying the answers and pushes
 * that change it. m_students keeps the lesson's students from all classrooms, while the sign-in
 * model keeps the rows on show, which in an online lesson are just those of this classroom's
 * classes. A list answer or a sign-in push updates both and then calls RefreshCounts(), which
 * writes the numbers to the window and DataCenter. An online lesson gets no rows until
 * ReloadClassrooms() has set m_myClassroom, so that method asks for the list again. Pictures
 * arrive on their own and find their row by student id.
 */
#include "SignInWidgetController.h"

#include <QDebug>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QUrl>

#include "AppManager.h"
#include "ClassSegmentWidget.h"
#include "ClassroomItemModel.h"
#include "CommonTool.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "ListBound.h"
#include "OVManager.h"
#include "Base64Pictures.h"
#include "PictureDecoder.h"
#include "SignInItemModel.h"
#include "SignInWidget.h"

namespace {
const char kMemberListUpdate[] = "NOTIFY_OLCR_MEMBER_LIST_UPDATE";
constexpr int kStatusSetUp = 2;
// Statuses above this one count as having entered the class: 3 is still signing in, 4 is past it.
constexpr int kStatusSignIn = 3;
constexpr int kOnlineLessonMode = 2;
constexpr int kLeadingKind = 1;
constexpr int kMinimumWidth = 864;
constexpr int kMinimumHeight = 630;
// The screen's two view commands: {OperatingFlag, StartLessonFlag}.
constexpr int kShowQRCode[] = {0, 2};
constexpr int kEnterClass[] = {1, 1};
constexpr int kTextSignedInAlone = 91763;   // "%1 signed in": a lesson without a roster has no total
constexpr int kTextQRCodeShown = 91764;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

SignInWidgetController::SignInWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // Registered by name so that queued signal connections can carry these types as arguments.
    qRegisterMetaType<HDKTSigninStudentData>("HDKTSigninStudentData");
    qRegisterMetaType<OLCRAttendClass>("OLCRAttendClass");
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    // Status, mode and role are read once here and kept for the controller's life. Show() and
    // Widget() ask DataCenter for the status again where they need the current one.
    m_entered = Data()->GetHDKTStatus() > kStatusSignIn;
    m_onlineLesson = header.GetLessonMode() == kOnlineLessonMode;
    m_leadingClassroom = header.GetType() == kLeadingKind;
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kMemberListUpdate);
}

// The six API managers come from Manager() without a parent and hold this object as their
// callback, so they must go with it. Deleting one that was never used does nothing, as its pointer
// is still null. The same holds for m_screen if the parent window has already deleted it, because
// the QPointer is then null.
SignInWidgetController::~SignInWidgetController() {
    delete m_signInModel;
    m_signInModel = nullptr;
    delete m_screen;
    m_screen = nullptr;
    delete m_signinManager;
    delete m_signinUpdateManager;
    delete m_signinNotifyManager;
    delete m_deviceUpdateManager;
    delete m_deviceNotifyManager;
    delete m_viewShowManager;
    delete m_downloader;
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, kMemberListUpdate);
}

// ---- the window ----

QWidget* SignInWidgetController::Widget() {
    if (!m_screen) {
        // The flags are worked out once, when the window is built, so a later status change does
        // not add or remove the close button. A member classroom of an online lesson built at
        // status 3 gets no close button; built at status 2 or 4 it gets one.
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowMaximizeButtonHint;
        // A member classroom of an online lesson cannot leave the sign-in by closing it.
        if (m_entered || !m_onlineLesson || m_leadingClassroom || Data()->GetHDKTStatus() == kStatusSetUp)
            flags |= Qt::WindowCloseButtonHint;
        m_screen = new SignInWidget(m_parentWidget, flags);
        // An online lesson shows the rows through ClassFilter(), one class at a time. A local
        // lesson has no class segments to choose from and shows the model itself. Both fill the
        // same SignInModel().
        if (m_onlineLesson) {
            m_screen->SignListView()->setModel(ClassFilter());
            m_screen->ClassroomListView()->setModel(ClassroomModel());
        } else {
            m_screen->SignListView()->setModel(SignInModel());
        }
        m_screen->setMinimumSize(kMinimumWidth, kMinimumHeight);
        connect(m_screen, &SignInWidget::joinClass, this, &SignInWidgetController::OnJoinClass);
        connect(m_screen, &SignInWidget::editDeviceId, this, &SignInWidgetController::OnEditDeviceId);
        // In an online lesson the leading classroom alone starts the class; the request of a
        // member classroom is dropped here without a message.
        connect(m_screen, &SignInWidget::enterClass, this, [this] {
            if (m_onlineLesson && !m_leadingClassroom) return;
            SendViewShow(kEnterClass[0], kEnterClass[1]);
        });
        // Both view commands go out through m_viewShowManager, so the answer does not tell which
        // of them it belongs to. The flag marks the QR code's, and the answer to entering the
        // class then passes without a toast.
        connect(m_screen, &SignInWidget::showQRCode, this, [this] {
            SendViewShow(kShowQRCode[0], kShowQRCode[1]);
            m_qrCodeAsked = true;
        });
        connect(m_screen, &SignInWidget::segmentClicked, this, &SignInWidgetController::onSegmentClicked);
        SetWidget(m_screen);
    }
    return m_screen;
}

// The base call has to have created the window through Widget() by the time it returns, since
// m_screen is used unchecked below. The mode comes from the current status, so 3 gives mode 0 and
// 4 gives mode 1 even if the controller was made earlier.
void SignInWidgetController::Show() {
    KRWidgetController::Show();
    m_screen->SetMode(Data()->GetHDKTStatus() > kStatusSignIn ? 1 : 0);
    m_screen->show();
    LoadSignIn();
}

SignInItemModel* SignInWidgetController::SignInModel() {
    if (!m_signInModel) m_signInModel = new SignInItemModel(this);
    return m_signInModel;
}

ClassroomItemModel* SignInWidgetController::ClassroomModel() {
    if (!m_classroomModel) m_classroomModel = new ClassroomItemModel(this);
    return m_classroomModel;
}

// Sits between the sign-in model and the list view of an online lesson. Until onSegmentClicked()
// sets a pattern, the empty filter lets every row through. The dynamic setting makes the proxy
// check rows again as pushes add or change them. Indexes from RowOf() belong to the source model
// and must not be used on this proxy.
QSortFilterProxyModel* SignInWidgetController::ClassFilter() {
    if (!m_classFilter) {
        m_classFilter = new QSortFilterProxyModel(this);
        m_classFilter->setSourceModel(SignInModel());
        m_classFilter->setFilterRole(SignInItemModel::RoleClassId);
        m_classFilter->setDynamicSortFilter(true);
    }
    return m_classFilter;
}

// ---- loading ----

void SignInWidgetController::LoadSignIn() {
    if (m_screen) m_screen->DismissLoading();
    // The subscription goes out ahead of the list request, so a sign-in made between the two can
    // still arrive as a push.
    Manager(m_signinNotifyManager)->LoadData();
    Manager(m_signinManager)->LoadData();
    Manager(m_deviceNotifyManager)->LoadData();
    // An online lesson sets its classroom info later, in ReloadClassrooms(), once the member list
    // is announced. A local lesson waits for no such list, so its info goes to the window at once.
    if (m_onlineLesson) {
        OVManager::ShareInstance()->LoadCourseInClass();
    } else if (m_screen) {
        m_screen->SetClassroomInfo(m_onlineLesson, m_leadingClassroom, m_myClassroom);
    }
}

void SignInWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() == kMemberListUpdate) ReloadClassrooms();
}

// Rebuilds the classroom strip from the current room. The ratios come from the students held at
// this moment, so before the first list has arrived they read 0/0; in the leading classroom
// RefreshCounts() rewrites them later.
void SignInWidgetController::ReloadClassrooms() {
    m_room = OVManager::ShareInstance()->GetOLCRRoom();
    m_members.clear();
    m_members = list_bound::Bounded(m_room.GetSlaveClasses(), kMaxClassrooms, "sign-in classroom strip");
    m_myClassroom = m_room.GetMyClassroom(Data()->GetHDKTLessonHeaderData().GetTeacherAccountId());
    ClassroomItemModel* model = ClassroomModel();
    model->clear();
    for (const OLCRAttendClass& member : m_members) {
        int signedCount = 0;
        int total = 0;
        GetMemberSignInedRatio(member, signedCount, total);
        auto* item = new QStandardItem();
        item->setData(QVariant::fromValue(member), ClassroomItemModel::RoleMember);
        item->setData(member.GetEduUuid(), ClassroomItemModel::RoleUuid);
        item->setData(member.GetStatus(), ClassroomItemModel::RoleStatus);
        item->setData(QStringLiteral("%1/%2").arg(signedCount).arg(total), ClassroomItemModel::RoleRatio);
        model->appendRow(item);
    }
    if (m_screen) m_screen->SetClassroomInfo(m_onlineLesson, m_leadingClassroom, m_myClassroom);
    // The class list may have changed with the room, so the filter starts again at the first
    // class.
    onSegmentClicked(0);
    // OnSignInList() picks its rows by m_myClassroom. A list that came while that was still empty
    // matched no class and left no rows, so it is loaded again now that the classes are known.
    Manager(m_signinManager)->LoadData();
}

// The id is a position in this classroom's class list. If the classroom is not known yet or the
// position is out of range, the filter stays as it was. Escaping keeps special characters literal:
// a class id "3.1" does not let "3x1" through.
void SignInWidgetController::onSegmentClicked(int id) {
    m_selectedClass = id;
    const OLCRAttendClass my = OVManager::ShareInstance()->GetMyClassroom();
    if (my.GetEduUuid().isEmpty()) return;
    const QList<OLCRClass> classes = my.GetClassList();
    if (id < 0 || id >= classes.size()) return;
    // The class id exactly: an id is no pattern, and class "1" is not class "10".
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(classes[id].GetClassId()));
    ClassFilter()->setFilterRegularExpression(QRegularExpression(pattern));
}

// ---- answers and pushes ----

void SignInWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    // Success here means that an answer came; its result code can still be a refusal, so the
    // branches look at the code themselves. The manager's pointer tells which request was
    // answered, and that is what makes the casts to the response types below valid.
    const int code = response->GetResult();
    if (manager == m_signinManager) {
        OnSignInList(response);
    } else if (manager == m_signinNotifyManager) {
        auto* push = static_cast<HDKTSigninUpdateNotify*>(response);
        if (code == 0 && push->GetPushed()) OnSignInPush(push->GetData());
    } else if (manager == m_deviceNotifyManager) {
        auto* push = static_cast<HDKTStudentDeviceUpdateNotify*>(response);
        if (code == 0 && push->GetPushed()) OnDevicePush(push->GetData());
    } else if (manager == m_signinUpdateManager) {
        // No row changes here: the student's new state comes in through the sign-in push.
        if (m_screen) m_screen->DismissLoading();
    } else if (manager == m_deviceUpdateManager) {
        if (!m_screen) return;
        m_screen->DismissLoading();
        m_screen->ShowToast(code != 0 ? response->GetMessage() : kr::Text(1272));
    } else if (manager == m_viewShowManager && m_qrCodeAsked) {
        // The code shows on the box, not here: the teacher is told where to look.
        m_qrCodeAsked = false;
        if (!m_screen) return;
        if (code == 0) {
            m_screen->ShowToast(kr::Text(kTextQRCodeShown));
        } else if (!response->GetMessage().isEmpty()) {
            m_screen->ShowToast(response->GetMessage());
        }
    }
}

// Any failed call ends the loading state and leaves students and rows as they are. The QR flag is
// dropped too, or the answer to a later command to enter the class would be taken for the QR
// code's.
void SignInWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    if (manager == m_viewShowManager) m_qrCodeAsked = false;
    if (!m_screen) return;
    m_screen->DismissLoading();
    // A cancelled subscription or a lost connection carries no text to show.
    if (!response->GetMessage().isEmpty()) m_screen->ShowToast(response->GetMessage());
}

void SignInWidgetController::OnSignInList(ApiResponse* response) {
    if (response->GetResult() != 0) {
        // A refusal keeps the list as it was.
        if (m_screen && !response->GetMessage().isEmpty()) m_screen->ShowToast(response->GetMessage());
        return;
    }
    // The whole lesson is kept, not just this classroom, because the counts of the other
    // classrooms are taken from it. Of 1200 students the first 1000 stay.
    m_students = static_cast<HDKTSigninResponse*>(response)->GetData().mid(0, kMaxStudents);
    SignInItemModel* model = SignInModel();
    model->removeRows(0, model->rowCount());
    for (const HDKTSigninStudentData& student : m_students) {
        if (m_onlineLesson && !IsInMember(student, m_myClassroom)) continue;
        auto* item = new QStandardItem();
        FillRow(item, student, PictureOf(student));
        model->appendRow(item);
    }
    RefreshCounts();
}

// Applies one pushed record to m_students and to the row on show. The two are looked up separately
// because in an online lesson a student of another classroom is in m_students but has no row.
// Leaving early skips RefreshCounts(), which is right only while nothing has been changed.
void SignInWidgetController::OnSignInPush(const HDKTSigninStudentData& record) {
    const HDKTLessonHeaderData header = Data()->GetHDKTLessonHeaderData();
    const QString id = record.GetStudentAccountId();
    const QModelIndex row = RowOf(id);
    const int listIndex = ListIndexOf(id);
    SignInItemModel* model = SignInModel();
    // Both marks are needed for a sign-out: no sign-in time and a sign-out flag. Any other record
    // takes the sign-in path and must carry update flag 1 to have an effect.
    const bool signOut = record.GetScSigninDatetime() == 0 && record.GetSignoutFlag() != 0;
    if (signOut) {
        if (listIndex < 0 && !row.isValid()) return;
        if (header.GetTemporaryLesson()) {
            // A temporary lesson lists only the students signed in.
            if (row.isValid()) model->removeRow(row.row());
            if (listIndex >= 0) m_students.removeAt(listIndex);
        } else {
            // The student stays listed with the time set back to 0, so a lesson of 30 still shows
            // a total of 30 after the sign-out.
            if (listIndex >= 0) {
                m_students[listIndex].SetScSigninDatetime(0);
                m_students[listIndex].OnScSigninDatetimeChanged();
            }
            if (row.isValid()) FillRow(model->itemFromIndex(row), record, PictureOf(record));
        }
    } else {
        if (record.GetUpdateFlag() != 1) return;
        // A student already listed gets the new time and no second entry, so a repeated push does
        // not raise the total.
        if (listIndex >= 0) {
            m_students[listIndex].SetScSigninDatetime(record.GetScSigninDatetime());
            m_students[listIndex].OnScSigninDatetimeChanged();
        } else if (m_students.size() < kMaxStudents) {
            m_students.append(record);
        } else {
            // With the list full, a new student is dropped before a row is made, so the model does
            // not show someone missing from m_students.
            return;
        }
        // A student of another classroom gets no row, but the new entry in m_students still raises
        // the counts of that classroom.
        if (row.isValid()) {
            FillRow(model->itemFromIndex(row), record, PictureOf(record));
        } else if (!m_onlineLesson || IsInMember(record, m_myClassroom)) {
            auto* item = new QStandardItem();
            FillRow(item, record, PictureOf(record));
            model->appendRow(item);
        }
    }
    RefreshCounts();
}

void SignInWidgetController::OnDevicePush(const HDKTSigninStudentData& record) {
    const QModelIndex row = RowOf(record.GetStudentAccountId());
    if (!row.isValid()) return;
    // The variant holds a copy, so the changed student has to be written back for the model to see
    // it. Device numbers play no part in the counts, so no refresh follows.
    HDKTSigninStudentData student = row.data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>();
    student.SetClickerNo(record.GetClickerNo());
    student.OnClickerNoChanged();
    student.SetTabletNo(record.GetTabletNo());
    student.OnTabletNoChanged();
    student.SetDeviceType(record.GetDeviceType());
    student.OnDeviceTypeChanged();
    SignInModel()->setData(row, QVariant::fromValue(student), SignInItemModel::RoleStudent);
}

// Writes all the roles that other code looks up: RowOf() searches by student id, ClassFilter() and
// the class counts use the class id, and RefreshCounts() reads the signed state. A new role that
// depends on the student has to be filled here as well.
void SignInWidgetController::FillRow(QStandardItem* item, const HDKTSigninStudentData& student, const QPixmap& picture) {
    item->setData(student.GetStudentAccountId(), SignInItemModel::RoleStudentId);
    item->setData(QVariant::fromValue(student), SignInItemModel::RoleStudent);
    item->setData(student.GetClassId(), SignInItemModel::RoleClassId);
    item->setData(student.IsSignedIn(), SignInItemModel::RoleSigned);
    item->setData(picture, Qt::DecorationRole);
}

// Returns an index of the source model, or an invalid one if the student has no row. The row count
// is tested first because an empty model has no index (0, 0) to start from. An index holds only
// until rows change, so callers look it up anew each time.
QModelIndex SignInWidgetController::RowOf(const QString& studentId) const {
    if (!m_signInModel || m_signInModel->rowCount() == 0) return QModelIndex();
    const QModelIndexList hits = m_signInModel->match(m_signInModel->index(0, 0), SignInItemModel::RoleStudentId,
                                                      studentId, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return hits.value(0);
}

int SignInWidgetController::ListIndexOf(const QString& studentId) const {
    for (int i = 0; i < m_students.size(); ++i) {
        if (m_students[i].GetStudentAccountId() == studentId) return i;
    }
    return -1;
}

// A classroom without classes matches no student, which is also the case for m_myClassroom before
// the member list has come.
bool SignInWidgetController::IsInMember(const HDKTSigninStudentData& student, const OLCRAttendClass& member) const {
    const QString classId = student.GetClassId();
    for (const OLCRClass& c : member.GetClassList()) {
        if (c.GetClassId() == classId) return true;
    }
    return false;
}

// ---- counts ----

void SignInWidgetController::RefreshCounts() {
    // Has to run after any change to the students or their signed state. Signed rows are counted
    // in the unfiltered model, so the class chosen in the window does not affect the numbers.
    SignInItemModel* model = SignInModel();
    const int rows = model->rowCount();
    int signedCount = 0;
    for (int i = 0; i < rows; ++i) signedCount += model->item(i)->data(SignInItemModel::RoleSigned).toBool() ? 1 : 0;
    Data()->UpdateHDKTSignCount(signedCount);

    if (m_onlineLesson) {
        GetAllMemberSignedAndTotal(m_remoteSigned, m_remoteTotal);
        if (m_screen) m_screen->RemoteCountLabel()->setText(kr::Text(1412).arg(m_remoteSigned).arg(m_remoteTotal));
        int mySigned = 0;
        int myTotal = 0;
        GetMemberSignInedRatio(m_myClassroom, mySigned, myTotal);
        if (m_screen) m_screen->SetTitleCounts(mySigned, myTotal);
        Data()->UpdateHDKTAllCount(myTotal);
        // The position in this list is also the segment's position in the window, so the cut keeps
        // i within the segments that exist.
        const QList<OLCRClass> classes = m_myClassroom.GetClassList().mid(0, SignInWidget::kMaxClasses);
        for (int i = 0; i < classes.size(); ++i) {
            int classSigned = 0;
            int classTotal = 0;
            // Counts the rows of one class: with five rows of which three are signed in, the
            // segment gets 3 and 5. A class without rows gets 0 and 0.
            for (int r = 0; r < rows; ++r) {
                const QStandardItem* item = model->item(r);
                if (item->data(SignInItemModel::RoleClassId).toString() != classes[i].GetClassId()) continue;
                ++classTotal;
                classSigned += item->data(SignInItemModel::RoleSigned).toBool() ? 1 : 0;
            }
            if (m_screen) m_screen->ClassSegment()->UpdatePercentInfo(classSigned, classTotal, i);
        }
        // Strip items are found by classroom uuid, not by position, and only their ratio is
        // rewritten, so the items themselves stay in place.
        if (m_leadingClassroom && m_classroomModel) {
            for (const OLCRAttendClass& member : m_members) {
                const QModelIndexList hits =
                    m_classroomModel->match(m_classroomModel->index(0, 0), ClassroomItemModel::RoleUuid,
                                            member.GetEduUuid(), 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (hits.isEmpty()) continue;
                int s = 0;
                int t = 0;
                GetMemberSignInedRatio(member, s, t);
                m_classroomModel->setData(hits.first(), QStringLiteral("%1/%2").arg(s).arg(t), ClassroomItemModel::RoleRatio);
            }
        }
        return;
    }
    // Students leave a temporary lesson's list when they sign out, so the number of rows is no
    // expected total, and none is sent to DataCenter.
    if (Data()->GetHDKTLessonHeaderData().GetTemporaryLesson()) {
        if (m_screen) m_screen->SignCountLabel()->setText(kr::Text(kTextSignedInAlone).arg(signedCount));
        return;
    }
    if (m_screen) m_screen->SetSignCount(signedCount, rows);
    Data()->UpdateHDKTAllCount(rows);
}

// Counts the students of all member classrooms, each once. The break matters when two classrooms
// list the same class: its student adds one here, but one to each classroom's own ratio in
// GetMemberSignInedRatio(). Students in no member classroom are left out.
void SignInWidgetController::GetAllMemberSignedAndTotal(int& signedCount, int& total) {
    signedCount = 0;
    total = 0;
    for (const HDKTSigninStudentData& student : m_students) {
        for (const OLCRAttendClass& member : m_members) {
            if (!IsInMember(student, member)) continue;
            ++total;
            if (student.IsSignedIn()) ++signedCount;
            break;
        }
    }
    qDebug() << "GetAllMemberSigned" << " signined:" << signedCount << "total:" << total << "\n";
}

// Works on m_students and not on the rows, since other classrooms' students have none. The
// caller's old values are overwritten.
void SignInWidgetController::GetMemberSignInedRatio(const OLCRAttendClass& member, int& signedCount, int& total) {
    signedCount = 0;
    total = 0;
    for (const HDKTSigninStudentData& student : m_students) {
        if (!IsInMember(student, member)) continue;
        ++total;
        if (student.IsSignedIn()) ++signedCount;
    }
    qDebug() << "GetMemberSigned" << member.GetEduUuid() << " signined:" << signedCount << "total:" << total << "\n";
}

// ---- requests ----

void SignInWidgetController::SendViewShow(int operatingFlag, int startLessonFlag) {
    HDKTSigninViewShowData data;
    data.SetOperatingFlag(operatingFlag);
    data.OnOperatingFlagChanged();
    data.SetStartLessonFlag(startLessonFlag);
    data.OnStartLessonFlagChanged();
    // One manager serves both view commands, so its data must be set anew before each LoadData().
    HDKTSigninViewShowManager* manager = Manager(m_viewShowManager);
    manager->SetData(data);
    manager->OnDataChanged();
    manager->LoadData();
}

// Sends 1 to sign the student in and 0 to sign out. The loading state set at the end lasts until
// OnCallApiDidSuccess() or OnCallApiDidFailed() gets the answer.
void SignInWidgetController::OnJoinClass(const HDKTSigninStudentData& student, bool join) {
    HDKTSigninUpdateRequestData data;
    data.SetStudentAccountType(student.GetStudentAccountType());
    data.OnStudentAccountTypeChanged();
    data.SetStudentAccountId(student.GetStudentAccountId());
    data.OnStudentAccountIdChanged();
    data.SetFlag(join ? 1 : 0);
    data.OnFlagChanged();
    HDKTSigninUpdateManager* manager = Manager(m_signinUpdateManager);
    manager->SetData(data);
    manager->OnDataChanged();
    manager->LoadData();
    if (m_screen) m_screen->ShowLoading();
}

void SignInWidgetController::OnEditDeviceId(const QString& studentId, const QString& deviceId, int deviceType) {
    HDKTStudentDeviceUpdateData data;
    data.SetStudentAccountId(studentId);
    data.SetDeviceId(deviceId);
    data.SetDeviceType(deviceType);
    HDKTStudentDeviceUpdateManager* manager = Manager(m_deviceUpdateManager);
    manager->SetData(data);
    manager->OnDataChanged();
    manager->LoadData();
    if (m_screen) m_screen->ShowLoading();
}

// ---- pictures ----

QPixmap SignInWidgetController::PictureOf(const HDKTSigninStudentData& student) {
    // A stored avatar ends the search. Otherwise the download is only started, and the photo fills
    // the row until OnAvatarDecoded() replaces it.
    const QString id = student.GetStudentAccountId();
    const QPixmap cached = Data()->GetHDKTAvatar(id);
    if (!cached.isNull()) return cached;
    if (!student.GetHeadimgurl().isEmpty()) StartDownloadAvatar(id, student.GetHeadimgurl());
    return Photos()->Picture(id, student.GetStudentPhoto());
}

Base64Pictures* SignInWidgetController::Photos() {
    if (!m_photos) {
        m_photos = new Base64Pictures(QSize(kAvatarPixels, kAvatarPixels), kMaxPhotoTextLength, this);
        connect(m_photos, &Base64Pictures::ready, this, [this](const QString& id, const QPixmap& picture) {
            // A downloaded avatar goes before the photo.
            if (!Data()->GetHDKTAvatar(id).isNull()) return;
            // The row is looked up on arrival, because the student may have left the list while
            // the photo was being decoded.
            const QModelIndex row = RowOf(id);
            if (row.isValid()) SignInModel()->setData(row, picture, Qt::DecorationRole);
        });
    }
    return m_photos;
}

void SignInWidgetController::StartDownloadAvatar(const QString& studentAccountId, const QString& url) {
    // Pictures come from the box's own file service only: an address elsewhere is not followed.
    const QUrl address(url);
    // The host is compared as text with the box's IPv4 address, so an https address or a host name
    // for the same box is skipped. An empty box address is ruled out first, as an address without
    // a host would equal it.
    const QString box = Data()->GetDevice().GetIpv4();
    if (studentAccountId.isEmpty() || box.isEmpty() || address.scheme() != QLatin1String("http") ||
        address.host() != box) {
        qDebug().noquote() << "student picture not fetched:" << studentAccountId;
        return;
    }
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        // The student id serves as the download id, which is how the finished data finds its way
        // back to the right student.
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this,
                [this](HttpDownloadPair pair) { OnAvatarDownloaded(pair.GetDownloadId(), m_downloader->GetData()); });
    }
    HttpDownloadPair pair;
    pair.SetDownloadId(studentAccountId);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    m_downloader->AddDownloadPair(pair);
    m_downloader->LoadData();
}

void SignInWidgetController::OnAvatarDownloaded(const QString& id, const QByteArray& data) {
    if (!m_avatarDecoder) {
        m_avatarDecoder = new PictureDecoder(QSize(kAvatarPixels, kAvatarPixels), PictureReader::Shown::Small, this);
        connect(m_avatarDecoder, &PictureDecoder::decoded, this, &SignInWidgetController::OnAvatarDecoded);
    }
    m_avatarDecoder->Decode(id, data);
}

void SignInWidgetController::OnAvatarDecoded(const QString& id, const QImage& image) {
    // QPixmap belongs to the GUI thread, so the decoder hands over a QImage and the conversion
    // happens here. An image that gives no pixmap leaves the row's present picture alone.
    const QPixmap picture = QPixmap::fromImage(image);
    if (picture.isNull()) return;
    qDebug() << "Update messenger avatar, studnet id: " << id;
    // Stored even if the student has no row now, so that PictureOf() finds it when one is made.
    // From here on the Base64 photo no longer replaces it. The row shows the stored copy, the same
    // one that later calls get.
    Data()->UpdateHDKTAvatar(id, CommonTool::roundAvatar(picture, 0));
    const QModelIndex row = RowOf(id);
    const QPixmap stored = Data()->GetHDKTAvatar(id);
    if (row.isValid() && !stored.isNull()) SignInModel()->setData(row, stored, Qt::DecorationRole);
}
