/*
 * Keeps one question window in step with the box it talks to. Requests and subscriptions go out
 * through managers made on first use, and their answers come back in OnCallApiDidSuccess or
 * OnCallApiDidFailed, where the manager's pointer tells which one answered. A click on an
 * operation only sends a request; the question's status changes when the box pushes the operation
 * back. The chosen classroom and class live in m_memberIndex and m_classIndex, which index
 * m_members and that member's class list, and the filters and counts read them. SetQuestionData
 * has to come before LoadQuestion, which asks for the question by the id held in m_question.
 */
#include "QuestionBaseWidgetController.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include "Base64Pictures.h"
#include "ClassSegmentWidget.h"
#include "CommonTool.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "ListBound.h"
#include "KRLocalization.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "OVManager.h"
#include "PictureDecoder.h"
#include "PictureReader.h"
#include "QuestionDetailWidgetController.h"

namespace {
const char kMemberListUpdate[] = "NOTIFY_OLCR_MEMBER_LIST_UPDATE";
// Stands in place of a real classroom's EduUuid in the entry that means all classrooms together.
const QString kAllMember = QStringLiteral("allMember");
constexpr int kMasterClassroom = 1;
constexpr int kStatusFinished = 3;
// An operation's flag is also stored as the question's status when it is pushed, so this and
// kStatusStopped must both stay 1.
constexpr int kOperationStop = 1;
constexpr int kOperationRedo = 4;
constexpr int kResultViewHide = 1;
constexpr int kStatusStopped = 1;
constexpr unsigned kToastSeconds = 3;
constexpr int kAvatarSide = 144;  // ours: twice the largest size a student's picture is shown

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Takes the pointer by reference so that the member itself becomes null, and a later Manager()
// call would create a new object instead of using a deleted one.
template <typename T>
void DeleteManager(T*& manager) {
    delete manager;
    manager = nullptr;
}
}  // namespace

QuestionBaseWidgetController::QuestionBaseWidgetController(QWidget* parentWidget, QObject* parent)
    : KRWidgetController(parent), m_parentWidget(parentWidget) {
    // Read once here: the window keeps these three flags for its whole life, even if the lesson's
    // state changes meanwhile.
    const QuestionLessonFlags flags = QuestionLessonFlags::Read();
    m_online = flags.online;
    m_leading = flags.leading;
    m_mayOperate = flags.mayOperate;
    // Qt needs the types registered by name to carry them as arguments through queued signal
    // connections.
    qRegisterMetaType<HDKTStudentAnswerData>("HDKTStudentAnswerData");
    qRegisterMetaType<HDKTLessonQuestionData>("HDKTLessonQuestionData");
    // The member list changes only the next question's segments; the window keeps its own.
    if (m_online) KRNotificationCenter::DefaultCenter()->AddObserver(this, kMemberListUpdate);
}

QuestionBaseWidgetController::~QuestionBaseWidgetController() {
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this);
    // Only lets go of the pointer; the parent widget does not belong to this controller.
    m_parentWidget = nullptr;
    // m_frame is a QPointer, so it is already null if the parent window deleted the frame first,
    // and deleting null does nothing.
    delete m_frame;
    m_frame = nullptr;
    DeleteManager(m_studentAnswerNotify);
    DeleteManager(m_operation);
    DeleteManager(m_operationNotify);
    DeleteManager(m_resultView);
    DeleteManager(m_lessonQuestion);
    DeleteManager(m_memberSelectGet);
    DeleteManager(m_memberSelectSet);
    DeleteManager(m_memberSelectNotify);
    delete m_downloader;
    m_downloader = nullptr;
    delete m_questionDetail;
    m_questionDetail = nullptr;
}

// Creates the window on first use, and again if its parent has deleted it, since the QPointer is
// then null. The signals are connected inside the same branch, so each window is connected once.
// m_frame is set before WidgetConnect runs, because that method uses it.
QWidget* QuestionBaseWidgetController::Widget() {
    if (!m_frame) {
        m_frame = new QuestionBaseWidget(m_parentWidget, kWindowFlags);
        m_frame->setLayout(m_frame->MainLayout());
        m_frame->setMinimumSize(862, 445);
        SetWidget(m_frame);
        WidgetConnect();
    }
    return m_frame;
}

void QuestionBaseWidgetController::LoadQuestion() {
    // Has to come first: m_frame is used below without a null check.
    Widget();
    // The member list is built before the member selection is subscribed to, because a pushed
    // EduUuid is looked up in m_members and ignored if it is not there.
    BuildMemberSegments();
    m_frame->DismissLoading();
    Manager(m_studentAnswerNotify)->LoadData();
    Manager(m_operationNotify)->LoadData();
    Manager(m_memberSelectNotify)->LoadData();
    HDKTLessonQuestionManager* lesson = Manager(m_lessonQuestion);
    lesson->SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    lesson->OnInteractiveQuestionIdChanged();
    lesson->LoadData();
}

void QuestionBaseWidgetController::SetQuestionData(const HDKTLessonQuestionData& question) { m_question = question; }

bool QuestionBaseWidgetController::HasAllMemberSegment() { return false; }

void QuestionBaseWidgetController::SetSegments(const QStringList&) {}

void QuestionBaseWidgetController::WidgetConnect() {
    connect(m_frame, &QuestionBaseWidget::operate, this, &QuestionBaseWidgetController::SendOperation);
    connect(m_frame, &QuestionBaseWidget::showDetail, this, &QuestionBaseWidgetController::ShowQuestionDetail);
    connect(m_frame, &QuestionBaseWidget::hideWidget, this, &QuestionBaseWidgetController::ShowResultView);
    connect(m_frame, &QuestionBaseWidget::segmentClicked, this, &QuestionBaseWidgetController::onSegmentClicked);
    connect(m_frame, &QuestionBaseWidget::childSegmentClicked, this,
            &QuestionBaseWidgetController::onChildSegmentClicked);
}

// The hooks below do nothing by default. CountOf answers NotCounted, so a question kind that
// doesn't override it gets 0 of 0 for its classes.
void QuestionBaseWidgetController::OnStudentAnswer(const HDKTStudentAnswerData&) {}
void QuestionBaseWidgetController::OnMemberChanged() {}
void QuestionBaseWidgetController::RefreshAnswers() {}
QuestionBaseWidgetController::AnswerCount QuestionBaseWidgetController::CountOf(const HDKTStudentAnswerData&) const {
    return AnswerCount::NotCounted;
}

void QuestionBaseWidgetController::CountClassAnswers(const OLCRClass& cls, int* answered, int* total) const {
    // value() gives 0 and 0 for a class without counted answers and, unlike operator[], adds no
    // entry to the hash.
    const QPair<int, int> counts = m_classCounts.value(cls.GetClassId());
    *answered = counts.first;
    *total = counts.second;
}
void QuestionBaseWidgetController::SetStudentAvatar(const QString&, const QPixmap&) {}

// Adds up the member's classes: with 3 of 5 in one class and 2 of 4 in another it gives 5 of 9. A
// member without classes gives 0 of 0.
void QuestionBaseWidgetController::CountAnswers(const OLCRAttendClass& member, int* answered, int* total) const {
    int sumAnswered = 0;
    int sumTotal = 0;
    for (const OLCRClass& cls : member.GetClassList()) {
        int a = 0;
        int t = 0;
        CountClassAnswers(cls, &a, &t);
        sumAnswered += a;
        sumTotal += t;
    }
    *answered = sumAnswered;
    *total = sumTotal;
}

void QuestionBaseWidgetController::SetMember(const OLCRAttendClass& member) { m_member = member; }

void QuestionBaseWidgetController::ShowWindow() {
    KRWidgetController::Show();
    m_frame->show();
}

// Fills m_members and the segment titles in the same order, so that a button's id is also the
// index into m_members. Outside an online lesson it does nothing and the list stays empty.
// m_memberIndex is not reset here, which is why the methods that use it check it against the
// list's size.
void QuestionBaseWidgetController::BuildMemberSegments() {
    if (!m_online) return;
    m_members.clear();
    // The entry for all classrooms, where a question kind wants it, goes first and so has index 0.
    if (HasAllMemberSegment()) {
        OLCRAttendClass all;
        all.SetEduUuid(kAllMember);
        m_members << all;
    }
    m_room = OVManager::ShareInstance()->GetOLCRRoom();
    m_members << list_bound::Bounded(m_room.GetMemberList(), kMaxMembers, "question member segments");
    QStringList titles;
    for (const OLCRAttendClass& member : m_members) {
        // Tested first, because this entry is no real classroom and has neither an identity type
        // nor a number to show.
        if (member.GetEduUuid() == kAllMember) {
            titles << kr::Text(1419);
        } else if (member.GetLessonIdentityType() == kMasterClassroom) {
            titles << kr::Text(1421);
        } else {
            titles << kr::Text(1420).arg(OVManager::ShareInstance()->SlaveClassNumber(member));
        }
    }
    SetSegments(titles);
    // The classroom the window was started for is chosen at once; the box's answer to the request
    // below may still move the choice.
    const QString started = m_member.GetEduUuid();
    if (!started.isEmpty()) {
        for (const OLCRAttendClass& member : m_members) {
            if (member.GetEduUuid() == started) {
                SetMemberSelected(started);
                break;
            }
        }
    }
    Manager(m_memberSelectGet)->LoadData();
}

// Takes the answers of all the managers. Each branch casts the response to the type that belongs
// to its manager, so a new manager needs its own branch with the matching cast. Refusals are taken
// out first, so the branches for the requests named in ShowsFailureOf see only result 0.
void QuestionBaseWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (HandleRefusal(manager, response)) return;
    if (manager == m_operationNotify) {
        auto* push = static_cast<HDKTQuestionOperationNotifyResponse*>(response);
        // The subscription's own answer carries no flag.
        if (!push->GetPushed()) return;
        const int flag = push->GetData().GetOperatingFlag();
        // The shared data and m_question take the new status before the window is touched, so that
        // code reached from here already reads the new one. The flag is stored as it is: a pushed
        // stop, 1, makes the status 1, which is kStatusStopped.
        Data()->UpdateHDKTQuestionStatus(flag);
        m_question.SetCurrentStatus(flag);
        m_question.OnCurrentStatusChanged();
        Widget();
        // A pushed operation brings back a window that was hidden.
        if (m_frame->isHidden()) {
            KRWidgetController::Show();
            m_frame->show();
        }
        // A redo loads the question again, as its answer records change. The busy indicator stays
        // until that reply reaches the m_lessonQuestion branch, or its failure is handled.
        if (flag == kOperationRedo) {
            HDKTLessonQuestionManager* lesson = Manager(m_lessonQuestion);
            lesson->SetInteractiveQuestionId(m_question.GetLessonQuestionId());
            lesson->OnInteractiveQuestionIdChanged();
            lesson->LoadData();
            m_frame->ShowLoading();
        } else if (flag == kOperationStop) {
            m_frame->SetStatus(false, kOperationStop);
            m_frame->DeleteCancelConfirmation();
        }
    } else if (manager == m_lessonQuestion) {
        // Still needed when an override of ShowsFailureOf leaves this manager out: HandleRefusal
        // then lets the refusal through to here.
        if (response->GetResult() != 0) return;
        // SetQuestionData is virtual, so a question kind that overrides it gets the new data here
        // too.
        SetQuestionData(static_cast<HDKTLessonQuestionResponse*>(response)->GetData());
        if (m_frame) m_frame->DismissLoading();
    } else if (manager == m_studentAnswerNotify) {
        auto* push = static_cast<HDKTStudentAnswerNotifyResponse*>(response);
        // The answer to the subscription itself is not a student's answer, so only pushes go on to
        // the hook.
        if (push->GetPushed()) OnStudentAnswer(push->GetData());
    } else if (manager == m_operation || manager == m_resultView) {
        // The reply only ends the busy state. The new status comes with the push handled above.
        if (m_frame) m_frame->DismissLoading();
    } else if (manager == m_memberSelectGet || manager == m_memberSelectNotify) {
        if (m_frame) m_frame->DismissLoading();
        auto* answer = static_cast<OLCRMemberSelectGetResponse*>(response);
        // The reply to the get request is always used, but of the subscription only real pushes
        // are.
        if (manager == m_memberSelectNotify && !answer->GetPushed()) return;
        // Only the leading side of an online lesson follows the box's choice, and only until the
        // question is finished; after that the teacher's own choice stays.
        if (m_online && m_leading && m_question.GetCurrentStatus() != kStatusFinished)
            SetMemberSelected(answer->GetData().GetEduUuid());
    } else if (manager == m_memberSelectSet) {
        if (m_frame) m_frame->DismissLoading();
    }
}

// A request that got no answer must not leave the window blocked behind its busy indicator.
void QuestionBaseWidgetController::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request says nothing, and neither does a failed subscription, since no click is
    // waiting for it.
    if (!m_frame || response->isCanceled() || !ShowsFailureOf(manager)) return;
    m_frame->DismissLoading();
    const QString message = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
    m_frame->ShowToast(message);
}

// Handles a request that got an answer, but one with a result other than 0. Returning true tells
// OnCallApiDidSuccess to stop, so that the response's data is not used. A refused subscription
// gives false and goes on to its own branch.
bool QuestionBaseWidgetController::HandleRefusal(ApiManager* manager, ApiResponse* response) {
    if (response->GetResult() == 0 || !ShowsFailureOf(manager)) return false;
    qDebug() << "question request refused, result:" << response->GetResult();
    if (m_frame) {
        m_frame->DismissLoading();
        const QString message = response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage();
        showOVToastInWidget(m_frame, message, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
    }
    // Called even without a window, so an override has to check m_frame itself, as the base
    // version does.
    RestoreAfterRefusal(manager);
    return true;
}

// The window shows again the state the box last reported.
void QuestionBaseWidgetController::RestoreAfterRefusal(ApiManager* manager) {
    // Of the base requests only an operation needs this. SendOperation leaves m_question alone, so
    // its status is still the one from before the click: status 1 gives SetStatus(false, 1), and 3
    // gives SetStatus(true, 3).
    if (manager != m_operation || !m_frame) return;
    const int status = m_question.GetCurrentStatus();
    m_frame->SetStatus(status != kStatusStopped, status);
}

// Names the requests behind which the window may be waiting. The three notify managers are left
// out, so their failures show no toast. An override that adds a request should keep these, or
// their busy indicator would not be lifted on failure.
bool QuestionBaseWidgetController::ShowsFailureOf(ApiManager* manager) const {
    return manager == m_operation || manager == m_resultView || manager == m_memberSelectGet ||
           manager == m_memberSelectSet || manager == m_lessonQuestion;
}

void QuestionBaseWidgetController::OnReceiveNotification(const KRNotification&) {}

// Sends the operation without changing m_question or the buttons; both follow when the box pushes
// the flag. The busy indicator set at the end goes with the reply, a refusal or a failure.
void QuestionBaseWidgetController::SendOperation(int type) {
    HDKTQuestionOperationData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.OnInteractiveLessonIdChanged();
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.OnInteractiveQuestionIdChanged();
    data.SetOperatingFlag(type);
    data.OnOperatingFlagChanged();
    HDKTQuestionOperationManager* operation = Manager(m_operation);
    operation->SetData(data);
    operation->OnDataChanged();
    operation->LoadData();
    m_frame->ShowLoading();
}

void QuestionBaseWidgetController::ShowResultView(int type) {
    // Hiding the window without the right to operate stays local: nothing is sent and only this
    // window closes. Every other type is sent whatever the rights are.
    if (type != kResultViewHide || m_mayOperate) {
        HDKTQuestionResultViewShowData data;
        data.SetOperatingFlag(type);
        data.OnOperatingFlagChanged();
        HDKTQuestionResultViewShowManager* view = Manager(m_resultView);
        view->SetData(data);
        view->OnDataChanged();
        view->LoadData();
        m_frame->ShowLoading();
    }
    // Hides at once, without waiting for the box's reply.
    if (type == kResultViewHide) KRWidgetController::Hide();
}

void QuestionBaseWidgetController::ShowQuestionDetail() {
    // At most one detail window exists. It gets no parent object, so this controller deletes it,
    // here or in the destructor.
    delete m_questionDetail;
    m_questionDetail = new QuestionDetailWidgetController(m_parentWidget, nullptr);
    m_questionDetail->SetQuestionData(m_question);
    m_questionDetail->Show();
}

bool QuestionBaseWidgetController::SelectedIsAllMember() const {
    return m_memberIndex >= 0 && m_memberIndex < m_members.size() &&
           m_members.at(m_memberIndex).GetEduUuid() == kAllMember;
}

// Makes the clicked classroom the current one and, on the leading side, tells the box. The index
// is set before OnMemberChanged so that the hook already filters and counts for the new classroom.
void QuestionBaseWidgetController::onSegmentClicked(int id) {
    qDebug() << "segment clicked:" << id;
    // The segment bar keeps the buttons of an earlier, longer member list.
    if (id < 0 || id >= m_members.size()) return;
    const int previous = m_memberIndex;
    m_memberIndex = id;
    OnMemberChanged();
    Widget();
    m_frame->ShowMemberClasses(m_members.at(id));
    // Without the comparison with the previous index, a choice that came from the box, or a second
    // click on the same button, would be sent back to it.
    if (m_online && m_leading && m_question.GetCurrentStatus() != kStatusFinished && id != previous) {
        OLCRMemberSelectSetManager* set = Manager(m_memberSelectSet);
        set->SetEduUuid(m_members.at(id).GetEduUuid());
        set->OnEduUuidChanged();
        set->LoadData();
        m_frame->ShowLoading();
    }
}

void QuestionBaseWidgetController::onChildSegmentClicked(int id) {
    // Stored unchecked: the filters below compare it with the class list each time they use it.
    m_classIndex = id;
    RefreshAnswers();
}

// Looks the classroom up by its EduUuid and has the window select its segment; m_memberIndex
// itself changes in onSegmentClicked. An empty or unknown id, or the classroom already chosen,
// changes nothing.
void QuestionBaseWidgetController::SetMemberSelected(QString eduUuid) {
    qDebug() << "SetMemberSelected eudUuid:" << eduUuid;
    if (eduUuid.isEmpty()) return;
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).GetEduUuid() == eduUuid) {
            if (i != m_memberIndex) {
                Widget();
                m_frame->SelectMemberSegment(i);
            }
            return;
        }
    }
}

// Outside an online lesson every answer belongs. Online, an answer without a class id never does,
// not even with all classrooms chosen.
bool QuestionBaseWidgetController::IsAnswerInSelectedClass(HDKTStudentAnswerData answer) {
    if (!m_online) return true;
    if (answer.GetClassId().isEmpty() || m_memberIndex < 0 || m_memberIndex >= m_members.size()) return false;
    if (SelectedIsAllMember()) return true;
    const QList<OLCRClass> classes = m_members.at(m_memberIndex).GetClassList();
    if (m_classIndex < 0 || m_classIndex >= classes.size()) return false;
    return answer.GetClassId() == classes.at(m_classIndex).GetClassId();
}

// Keeps the order of the answers. With classes A and B, m_classIndex 1 and answers from A, B and
// B, the last two are kept. An index out of range gives an empty list instead of answers from a
// class that isn't chosen.
QList<HDKTStudentAnswerData> QuestionBaseWidgetController::FilterAnswersBySelectedClass(
    QList<HDKTStudentAnswerData> answers) {
    if (!m_online || SelectedIsAllMember()) return answers;
    if (m_memberIndex < 0 || m_memberIndex >= m_members.size()) return {};
    const QList<OLCRClass> classes = m_members.at(m_memberIndex).GetClassList();
    if (m_classIndex < 0 || m_classIndex >= classes.size()) return {};
    const QString classId = classes.at(m_classIndex).GetClassId();
    QList<HDKTStudentAnswerData> kept;
    for (const HDKTStudentAnswerData& answer : answers) {
        if (answer.GetClassId() == classId) kept << answer;
    }
    return kept;
}

// Counts the answers into m_classCounts in one walk, then reads the figures per class from there.
// The hash is emptied first, since otherwise each call would add to the figures of the last.
void QuestionBaseWidgetController::UpdateClassCommitCounts() {
    if (!m_online || m_memberIndex < 0 || m_memberIndex >= m_members.size()) return;
    Widget();
    m_classCounts.clear();
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    if (!records.isEmpty()) {
        // Only the latest record counts, so after a redo the figures start again. The check for an
        // empty list must stay, as last() may not be called on one.
        for (const HDKTStudentAnswerData& answer : records.last().GetStudentAnswers()) {
            const AnswerCount count = CountOf(answer);
            if (count == AnswerCount::NotCounted) continue;
            // operator[] starts a new class at 0 and 0. One Answered, one Pending and one
            // NotCounted answer in a class end as first 1 and second 2.
            QPair<int, int>& counts = m_classCounts[answer.GetClassId()];
            ++counts.second;
            if (count == AnswerCount::Answered) ++counts.first;
        }
    }
    const OLCRAttendClass selected = m_members.at(m_memberIndex);
    int sumAnswered = 0;
    int sumTotal = 0;
    if (selected.GetEduUuid() != kAllMember) {
        // Cut to the number of class buttons, so that each index i passed to UpdatePercentInfo has
        // a button. The sum covers the same classes.
        const QList<OLCRClass> classes = selected.GetClassList().mid(0, QuestionBaseWidget::kMaxClassButtons);
        for (int i = 0; i < classes.size(); ++i) {
            int answered = 0;
            int total = 0;
            CountClassAnswers(classes.at(i), &answered, &total);
            m_frame->ClassSegment()->UpdatePercentInfo(answered, total, i);
            sumAnswered += answered;
            sumTotal += total;
        }
    } else {
        // With all classrooms chosen there are no class buttons to fill, and only the sum over the
        // members is shown.
        for (const OLCRAttendClass& member : m_members) {
            int answered = 0;
            int total = 0;
            CountAnswers(member, &answered, &total);
            sumAnswered += answered;
            sumTotal += total;
        }
    }
    m_frame->SetMemberCommitText(sumAnswered, sumTotal, selected);
}

// Pictures come only from the box itself, and each student's once: the model is rebuilt on every
// answer, long before a picture arrives.
bool QuestionBaseWidgetController::IsOnBox(const QString& url) {
    const QUrl address(url);
    const QString box = ConnectManager::ShareInstance()->GetHost();
    // Without the check for an empty host, an address that has no host would match while the box's
    // own is not known.
    return address.scheme() == QLatin1String("http") && !box.isEmpty() && address.host() == box;
}

void QuestionBaseWidgetController::StartDownloadAvatar(const QString& studentAccountId, const QString& url) {
    if (studentAccountId.isEmpty() || !IsOnBox(url)) {
        qDebug() << "student picture not fetched, not on the box:" << studentAccountId;
        return;
    }
    // Goes by student, not by address: a new address for the same student starts no second
    // download while the id is in the set.
    if (m_requestedAvatars.contains(studentAccountId)) return;
    // Keeps the set from growing without end. At 2048 ids it is emptied, after which a student's
    // picture can be asked for once more.
    if (m_requestedAvatars.size() >= kMaxRequestedAvatars) m_requestedAvatars.clear();
    // Marked when asked for, not when it arrives, so that the rebuilds in between don't ask again.
    m_requestedAvatars.insert(studentAccountId);
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        // Connected only where the downloader is created; connecting on each call would run the
        // slot several times per picture.
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this,
                &QuestionBaseWidgetController::OnAvatarDownloaded);
    }
    HttpDownloadPair pair;
    // The account id travels as the download id and then as the decoder's id, and so leads the
    // finished picture back to its student.
    pair.SetDownloadId(studentAccountId);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    m_downloader->AddDownloadPair(pair);
    m_downloader->LoadData();
}

void QuestionBaseWidgetController::OnAvatarDownloaded(const HttpDownloadPair& pair) {
    if (!m_avatarDecoder) {
        m_avatarDecoder = new PictureDecoder(QSize(kAvatarSide, kAvatarSide), PictureReader::Shown::Small, this);
        connect(m_avatarDecoder, &PictureDecoder::decoded, this, &QuestionBaseWidgetController::OnAvatarDecoded);
    }
    m_avatarDecoder->Decode(pair.GetDownloadId(), m_downloader->GetData());
}

void QuestionBaseWidgetController::OnAvatarDecoded(const QString& id, const QImage& image) {
    const QPixmap picture = QPixmap::fromImage(image);
    // A picture that could not be decoded is dropped here, and the avatar stored before stays.
    if (picture.isNull()) return;
    qDebug() << "Update messenger avatar, studnet id: " << id;
    Data()->UpdateHDKTAvatar(id, CommonTool::roundAvatar(picture, 0));
    // Read back from the shared store, so that the window shows just what other readers of the
    // store get.
    const QPixmap avatar = Data()->GetHDKTAvatar(id);
    if (!avatar.isNull()) SetStudentAvatar(id, avatar);
}

QPixmap QuestionBaseWidgetController::StudentPhoto(const QString& studentAccountId, const QString& photo) {
    if (!m_photos) {
        m_photos = new Base64Pictures(QSize(CommonTool::kMaxBase64ImageSide, CommonTool::kMaxBase64ImageSide),
                                      CommonTool::kMaxBase64ImageLength, this);
        // With this as the context object, Qt drops the connection when the controller goes, and
        // the lambda can't run on a deleted one.
        connect(m_photos, &Base64Pictures::ready, this, [this](const QString& id, const QPixmap& picture) {
            // A downloaded avatar goes before the photo.
            if (Data()->GetHDKTAvatar(id).isNull()) SetStudentAvatar(id, picture);
        });
    }
    return m_photos->Picture(studentAccountId, photo);
}
