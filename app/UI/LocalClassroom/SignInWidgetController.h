#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRNotificationCenter.h"
#include "KRWidgetController.h"

class Base64Pictures;
class ClassroomItemModel;
class HttpDownloadCacheManager;
class PictureDecoder;
class QSortFilterProxyModel;
class QStandardItem;
class SignInItemModel;
#include "SignInWidget.h"

// The lesson's sign-in: loads the box's list of students, keeps it current from the box's sign-in
// and device pushes, counts signed-in and expected students (per class, per member classroom and
// in all) for the sign-in window and DataCenter, sends the window's requests and fetches the
// students' pictures.
class SignInWidgetController : public KRWidgetController, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    SignInWidgetController(QWidget* parentWidget, QObject* parent);
    ~SignInWidgetController() override;

    QWidget* Widget() override;
    void Show();
    void LoadSignIn();

    void GetAllMemberSignedAndTotal(int& signedCount, int& total);
    void GetMemberSignInedRatio(const OLCRAttendClass& member, int& signedCount, int& total);
    void StartDownloadAvatar(const QString& studentAccountId, const QString& url);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;
    void OnReceiveNotification(const KRNotification& notification) override;

    // What the window shows (created on first use).
    SignInItemModel* SignInModel();
    ClassroomItemModel* ClassroomModel();
    QSortFilterProxyModel* ClassFilter();
    QList<HDKTSigninStudentData> Students() const { return m_students; }
    bool IsOnlineLesson() const { return m_onlineLesson; }
    bool IsLeadingClassroom() const { return m_leadingClassroom; }

    // Ours: the picture is kept at twice the badge's size, for high-density screens.
    static constexpr int kAvatarPixels = 72;
    // Ours: a lesson's sign-in lists a few hundred students; a box that sends more is cut here.
    static constexpr int kMaxStudents = 1000;
    // Ours: the classroom strip's member classrooms.
    static constexpr int kMaxClassrooms = 200;
    // Ours: a student's Base64 photo is a few tens of KiB; anything far larger is not one.
    static constexpr int kMaxPhotoTextLength = 2 * 1024 * 1024;

public slots:
    void onSegmentClicked(int id);

private:
    void ReloadClassrooms();
    void OnSignInList(ApiResponse* response);
    void OnSignInPush(const HDKTSigninStudentData& record);
    void OnDevicePush(const HDKTSigninStudentData& record);
    void RefreshCounts();
    void OnAvatarDownloaded(const QString& id, const QByteArray& data);
    void OnAvatarDecoded(const QString& id, const QImage& picture);
    // The students' Base64 photos, decoded off the GUI thread.
    Base64Pictures* Photos();
    // The student's picture: DataCenter's, else the Base64 photo (a download of the address
    // starts when there is one).
    QPixmap PictureOf(const HDKTSigninStudentData& student);
    void FillRow(QStandardItem* item, const HDKTSigninStudentData& student, const QPixmap& picture);
    QModelIndex RowOf(const QString& studentId) const;
    int ListIndexOf(const QString& studentId) const;
    bool IsInMember(const HDKTSigninStudentData& student, const OLCRAttendClass& member) const;
    void SendViewShow(int operatingFlag, int startLessonFlag);
    void OnJoinClass(const HDKTSigninStudentData& student, bool join);
    void OnEditDeviceId(const QString& studentId, const QString& deviceId, int deviceType);
    template <typename T>
    T* Manager(T*& member) {
        if (!member) {
            member = new T();
            member->SetCallback(this);
        }
        return member;
    }

    bool m_entered = false;
    bool m_onlineLesson = false;
    bool m_leadingClassroom = false;
    bool m_qrCodeAsked = false;  // the view command in flight is the QR code's
    QList<HDKTSigninStudentData> m_students;
    QList<OLCRAttendClass> m_members;
    int m_selectedClass = 0;
    int m_remoteTotal = 0;
    int m_remoteSigned = 0;
    OLCRRoom m_room;
    OLCRAttendClass m_myClassroom;
    QPointer<QWidget> m_parentWidget;
    QPointer<SignInWidget> m_screen;  // the parent window may delete it first
    SignInItemModel* m_signInModel = nullptr;
    QSortFilterProxyModel* m_classFilter = nullptr;
    ClassroomItemModel* m_classroomModel = nullptr;
    HDKTSigninManager* m_signinManager = nullptr;
    HDKTSigninUpdateManager* m_signinUpdateManager = nullptr;
    HDKTSigninUpdateNotifyManager* m_signinNotifyManager = nullptr;
    HDKTStudentDeviceUpdateManager* m_deviceUpdateManager = nullptr;
    HDKTStudentDeviceUpdateNotifyManager* m_deviceNotifyManager = nullptr;
    HDKTSigninViewShowManager* m_viewShowManager = nullptr;
    HttpDownloadCacheManager* m_downloader = nullptr;
    Base64Pictures* m_photos = nullptr;
    PictureDecoder* m_avatarDecoder = nullptr;  // downloaded avatars, off the GUI thread
};
