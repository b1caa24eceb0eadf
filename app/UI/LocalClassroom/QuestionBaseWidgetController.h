#pragma once

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotification.h"
#include "KRWidgetController.h"
#include "QuestionBaseWidget.h"

class Base64Pictures;
class HttpDownloadCacheManager;
class PictureDecoder;
class QuestionDetailWidgetController;

// Drives a running question's window: sends the teacher's operations to the box, follows the box's
// pushes about the question, keeps the member classroom and class chosen, counts answers per class
// and fetches the students' pictures. The question kinds fill the hooks.
class QuestionBaseWidgetController : public KRWidgetController,
                                     public ApiManagerCallback,
                                     public KRNotificationCallback {
    Q_OBJECT
public:
    QuestionBaseWidgetController(QWidget* parentWidget, QObject* parent);
    ~QuestionBaseWidgetController() override;

    // Ours: as many classrooms as the member segment can show.
    static constexpr int kMaxMembers = 200;

    QWidget* Widget() override;
    virtual void LoadQuestion();
    virtual void SetQuestionData(const HDKTLessonQuestionData& question);
    virtual bool HasAllMemberSegment();
    virtual void SetSegments(const QStringList& titles);
    virtual void WidgetConnect();
    virtual void OnStudentAnswer(const HDKTStudentAnswerData& answer);
    virtual void OnMemberChanged();
    virtual void RefreshAnswers();
    // How one answer counts in its class's commit figures.
    enum class AnswerCount { NotCounted, Pending, Answered };
    virtual AnswerCount CountOf(const HDKTStudentAnswerData& answer) const;
    // A class's and a classroom's figures, from the counts of the last UpdateClassCommitCounts.
    void CountClassAnswers(const OLCRClass& cls, int* answered, int* total) const;
    void CountAnswers(const OLCRAttendClass& member, int* answered, int* total) const;
    virtual void SetStudentAvatar(const QString& studentAccountId, const QPixmap& avatar);

    void SetMember(const OLCRAttendClass& member);
    void ShowWindow();
    void SetMemberSelected(QString eduUuid);
    void StartDownloadAvatar(const QString& studentAccountId, const QString& url);
    // A student's Base64 photo: decoded off the GUI thread once per new photo, given to
    // SetStudentAvatar once decoded; until then the last one decoded, or none.
    QPixmap StudentPhoto(const QString& studentAccountId, const QString& photo);
    // Pictures of students and answers are fetched from the box itself only (plain http on its address).
    static bool IsOnBox(const QString& url);
    bool IsAnswerInSelectedClass(HDKTStudentAnswerData answer);
    QList<HDKTStudentAnswerData> FilterAnswersBySelectedClass(QList<HDKTStudentAnswerData> answers);
    void UpdateClassCommitCounts();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    // Whether a failure of this request ends the window's busy state with a toast.
    virtual bool ShowsFailureOf(ApiManager* manager) const;
    // After the box refused a request of this window: puts back what the teacher's click changed.
    virtual void RestoreAfterRefusal(ApiManager* manager);
    void OnReceiveNotification(const KRNotification& notification) override;

    // What the window was started for and shows (for the classroom manager and tests).
    OLCRAttendClass Member() const { return m_member; }
    HDKTLessonQuestionData Question() const { return m_question; }
    QuestionBaseWidget* Frame() const { return m_frame; }
    QList<OLCRAttendClass> Members() const { return m_members; }
    int MemberIndex() const { return m_memberIndex; }
    int ClassIndex() const { return m_classIndex; }
    QuestionDetailWidgetController* QuestionDetail() const { return m_questionDetail; }

public slots:
    void onSegmentClicked(int id);
    void onChildSegmentClicked(int id);

protected:
    // Every question window: a title bar with minimise, maximise and close.
    static constexpr Qt::WindowFlags kWindowFlags{Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint};
    void BuildMemberSegments();
    void SendOperation(int type);
    void ShowResultView(int type);
    void ShowQuestionDetail();
    void OnAvatarDownloaded(const HttpDownloadPair& pair);
    void OnAvatarDecoded(const QString& id, const QImage& picture);
    // A refused request: the busy mark goes, the box's word shows, the window is put back.
    bool HandleRefusal(ApiManager* manager, ApiResponse* response);
    bool SelectedIsAllMember() const;

    bool m_online = false;
    bool m_leading = false;
    bool m_mayOperate = false;
    OLCRAttendClass m_member;
    HDKTLessonQuestionData m_question;
    // Answered and total per class id: one walk over the answers per push.
    QHash<QString, QPair<int, int>> m_classCounts;
    QPointer<QWidget> m_parentWidget;
    QPointer<QuestionBaseWidget> m_frame;  // the parent window may delete it first
    QList<OLCRAttendClass> m_members;
    OLCRRoom m_room;
    OLCRAttendClass m_unusedMember;
    QSet<QString> m_requestedAvatars;
    static constexpr int kMaxRequestedAvatars = 2048;  // ours
    int m_memberIndex = 0;
    int m_classIndex = 0;
    HttpDownloadCacheManager* m_downloader = nullptr;
    PictureDecoder* m_avatarDecoder = nullptr;  // downloaded avatars, off the GUI thread
    Base64Pictures* m_photos = nullptr;
    QuestionDetailWidgetController* m_questionDetail = nullptr;
    HDKTStudentAnswerNotifyManager* m_studentAnswerNotify = nullptr;
    HDKTQuestionOperationManager* m_operation = nullptr;
    HDKTQuestionOperationNotifyManager* m_operationNotify = nullptr;
    HDKTQuestionResultViewShowManager* m_resultView = nullptr;
    HDKTLessonQuestionManager* m_lessonQuestion = nullptr;
    OLCRMemberSelectGetManager* m_memberSelectGet = nullptr;
    OLCRMemberSelectSetManager* m_memberSelectSet = nullptr;
    OLCRMemberSelectNotifyManager* m_memberSelectNotify = nullptr;

    // Creates a request manager on first use, with this controller as its callback.
    template <typename T>
    T* Manager(T*& member) {
        if (!member) {
            member = new T;
            member->SetCallback(this);
        }
        return member;
    }
};
