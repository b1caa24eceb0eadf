#pragma once

#include "CommonApi.h"
#include "KRMessageBox.h"

class AddCourseButton;
class HavingClassInfoWidget;
class HavingClassSignButton;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The in-class panel: what the box knows of the lesson (teacher or subject, lesson number and time,
// signed-in students, online members) and the next steps as buttons. The lesson's flags are read
// once, when it is made; they decide which blocks and buttons it has.
class OLCRHavingClassWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kBodyWidth = 282;
    static constexpr int kBodyHeight = 220;
    static constexpr int kOnlineBodyHeight = 300;

    explicit OLCRHavingClassWidget(QWidget* parent = nullptr);

    void SetLessonHeader(const HDKTLessonHeaderData& header);
    void SetSignCount(int signedCount);
    void SetMemberCount(int count);
    // "hh:mm" of a lesson time in milliseconds (a lesson under two minutes shows one).
    static QString LessonTimeText(qlonglong milliseconds);

    QWidget* BodyWidget();
    HavingClassSignButton* SignButton() const { return m_signButton; }
    HavingClassInfoWidget* LessonInfo() const { return m_lessonInfo; }
    HavingClassInfoWidget* LessonNumber() const { return m_lessonNumber; }
    HavingClassInfoWidget* LessonTime() const { return m_lessonTime; }
    AddCourseButton* AddCourse() const { return m_addCourse; }
    QPushButton* CloudSpaceButton() const { return m_cloudSpace; }
    QPushButton* CourseDetailButton() const { return m_courseDetail; }
    QPushButton* MemberListButton() const { return m_memberList; }
    QPushButton* RemotePictureButton() const { return m_remotePicture; }
    QPushButton* FinishButton() const { return m_finish; }
    QGridLayout* InfoGrid() const { return m_infoGrid; }
    QGridLayout* ButtonGrid() const { return m_buttonGrid; }

signals:
    void courseAdd();
    void cloudSpace();
    void courseDetail();
    void memberList();
    void remotePicture();
    void studentDetail();
    void finishClass();

private:
    QVBoxLayout* BodyLayout();
    void BuildInfoGrid();
    void BuildButtonGrid();
    HavingClassInfoWidget* InfoBlock(int subTitleId);
    QPushButton* Button(const char* name, const QString& text);
    static void SetElided(QLabel* label, const QString& text);
    static void SetTeacher(QLabel* label, const QString& name);

    QVBoxLayout* m_bodyLayout = nullptr;
    QGridLayout* m_infoGrid = nullptr;
    QGridLayout* m_buttonGrid = nullptr;
    QWidget* m_body = nullptr;
    HavingClassSignButton* m_signButton = nullptr;
    HavingClassInfoWidget* m_lessonInfo = nullptr;
    HavingClassInfoWidget* m_lessonNumber = nullptr;
    HavingClassInfoWidget* m_lessonTime = nullptr;
    AddCourseButton* m_addCourse = nullptr;
    QPushButton* m_cloudSpace = nullptr;
    QPushButton* m_courseDetail = nullptr;
    QPushButton* m_memberList = nullptr;
    QPushButton* m_remotePicture = nullptr;
    QPushButton* m_finish = nullptr;
    bool m_inLesson = false;
    bool m_leadingClassroom = false;
    bool m_onlineLesson = false;
    bool m_temporaryLesson = false;
    bool m_cloudTeacher = false;
};
