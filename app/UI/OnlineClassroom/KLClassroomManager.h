/*
 * Declares the object that owns the classroom windows and requests and receives both API answers
 * and notifications. Callers set the starting point and parent widget, then start a step with one
 * of the public load or show methods; later steps follow from the answers. Window pointers change
 * as steps open and close, so fetch them anew instead of keeping them.
 */
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "KRNotificationCenter.h"
#include "api_schoolplatform.h"

class KLLessonDetailWidget;
class KLLessonSelectWidget;
class KLLoginWidget;
class KLRoomSelectWidget;
class KRMessageBox;

// The school platform's classroom: follows the platform status on the box and its class-will-end
// notice, and runs the login, room, lesson list and lesson detail windows and their requests.
class KLClassroomManager : public QObject, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    // The starting point is read when an answer arrives, not when its request is sent, so set it
    // before the first step and leave it until the chain ends.
    static constexpr int kFromHome = 0;
    static constexpr int kFromSettings = 1;

    explicit KLClassroomManager(QObject* parent = nullptr);
    ~KLClassroomManager() override;

    void SetFromSettings(int from) { m_from = from; }
    int FromSettings() const { return m_from; }
    void SetParentWidget(QWidget* widget) {
        if (m_parent != widget) m_parent = widget;
    }
    QWidget* ParentWidget() const { return m_parent; }

    void ShowLoginWidget(bool relogin);
    void LoadDepartments();
    void LoadLessonList();
    void LoadLessonDetail();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    // A failed call changes nothing here: open windows stay and no message is shown.
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}
    void OnReceiveNotification(const KRNotification& notification) override;

    // The windows as they stand (null when closed).
    KLLoginWidget* LoginWidget() const { return m_login; }
    KLRoomSelectWidget* RoomWidget() const { return m_room; }
    KLLessonSelectWidget* LessonWidget() const { return m_lessons; }
    KLLessonDetailWidget* DetailWidget() const { return m_detail; }
    KRMessageBox* EndConfirmBox() const { return m_endBox; }
    KRMessageBox* WillEndBox() const { return m_willEndBox; }

private:
    // The three templates are defined in the .cpp, which works as long as no other source file
    // uses them.
    template <typename T>
    T* Request(T*& manager);
    template <typename W>
    static void Drop(W*& window);
    template <typename W, typename Signal>
    void DropOn(W*& member, Signal signal, std::function<void()> then = nullptr);
    void Toast(const QString& text) const;
    void OnLoginAnswer(KLLoginResponse* response);
    void OnStatusChanged();
    void OnWillEnd();
    void AskEndLesson(const KLLessonInfo& lesson);
    void SendShowDetail(int operate);
    void SendClassOperate(const KLLessonInfo& lesson, int operation);
    void SendLogout();
    // These three return the open window or build and connect a new one; they do not show it.
    KLRoomSelectWidget* RoomWindow();
    KLLessonSelectWidget* LessonWindow();
    KLLessonDetailWidget* DetailWindow();

    int m_from = kFromHome;
    // Not owned. The QPointer turns null when the widget is destroyed, and the end box is then
    // created without a parent.
    QPointer<QWidget> m_parent;
    // Owned raw pointers, where null means closed. Delete them through Drop so that the null stays
    // truthful.
    KLLoginWidget* m_login = nullptr;
    KLRoomSelectWidget* m_room = nullptr;
    KLLessonSelectWidget* m_lessons = nullptr;
    KLLessonDetailWidget* m_detail = nullptr;
    KRMessageBox* m_endBox = nullptr;
    KRMessageBox* m_willEndBox = nullptr;
    // Created by Request on first use, then kept until the destructor.
    KLLoginManager* m_loginManager = nullptr;
    KLRoomListGetManager* m_roomListManager = nullptr;
    KLBindRoomManager* m_bindManager = nullptr;
    KLClassOperateManager* m_operateManager = nullptr;
    KLLessonListGetManager* m_lessonListManager = nullptr;
    KLLessonDetailGetManager* m_detailManager = nullptr;
    KLShowLessonDetailManager* m_showDetailManager = nullptr;
    KLLogoutManager* m_logoutManager = nullptr;
    KLDeptsGetManager* m_deptsManager = nullptr;
    bool m_relogin = false;
    bool m_rememberLogin = false;  // the remember box as it was when the login was sent
};
