#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "ModalBaseWidget.h"

class ClassSegmentWidget;
class KRMessageBox;
class KRWidget;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QVBoxLayout;

// The sign-in window: the students' badges, the signed-in count and the enter (or QR-code) button;
// in an online lesson also the member classrooms with their counts and the class filter. A badge's
// context menu corrects the student's clicker or tablet number.
class SignInWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    // Device types as the box numbers them.
    static constexpr int kDeviceClicker = 1;
    static constexpr int kDeviceTablet = 2;
    static constexpr int kClickerMaxLength = 3;
    static constexpr int kTabletMaxLength = 32;
    // Ours: a classroom has a handful of classes; more buttons than this are not made.
    static constexpr int kMaxClasses = 50;

    SignInWidget(QWidget* parent, Qt::WindowFlags flags);
    ~SignInWidget() override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void SetClassroomInfo(bool onlineLesson, bool leadingClassroom, const OLCRAttendClass& myClassroom);
    void SetTitleCounts(int signedCount, int total);
    void SetSignCount(int signedCount, int total);
    void CloseMenuAndEditor();
    void ShowDeviceIdEditor(int deviceType);

    QListView* SignListView();
    QListView* ClassroomListView();
    ClassSegmentWidget* ClassSegment();
    QLabel* SignCountLabel();
    QLabel* RemoteCountLabel();
    QLabel* ClassCountLabel();
    QFrame* SegmentContainer();
    QPushButton* EnterButton();
    // The open number dialog and menu (null when none).
    KRMessageBox* DeviceIdEditor() const;
    QMenu* ContextMenu() const;
    HDKTSigninStudentData MenuTarget() const { return m_target; }

signals:
    void joinClass(HDKTSigninStudentData student, bool bJoin);
    void editDeviceId(QString studentId, QString deviceId, int deviceType);
    void enterClass();
    void showQRCode();
    void segmentClicked(int id);

public slots:
    void handleRightMenuRequested(QPoint pos);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* MainLayout();
    QHBoxLayout* BottomLayout();
    KRWidget* ContentWidget();
    void OnEnterClicked();
    void OnEditorAccepted(int deviceType);
    bool IsMemberAtSignIn() const;

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    KRWidget* m_content = nullptr;
    QListView* m_signList = nullptr;
    QListView* m_classroomList = nullptr;
    QLabel* m_signCount = nullptr;
    QPushButton* m_enter = nullptr;
    QAction* m_clickerAction = nullptr;
    QAction* m_tabletAction = nullptr;
    QPointer<KRMessageBox> m_editor;
    QPointer<QMenu> m_menu;
    HDKTSigninStudentData m_target;
    int m_mode = 0;
    ClassSegmentWidget* m_segment = nullptr;
    QLabel* m_remoteCount = nullptr;
    QLabel* m_classCount = nullptr;
    QFrame* m_segmentContainer = nullptr;
    bool m_onlineLesson = false;
    bool m_leadingClassroom = false;
    OLCRAttendClass m_myClassroom;
};
