#pragma once

#include <QFrame>

#include "CommonApi.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One card of the course lists: a class of the box, the temporary and new courses, joining an
// online course by its number, or one of today's online lessons. Its type decides its size, its
// labels and the signal its enter button emits.
class CourseItemWidget : public QFrame {
    Q_OBJECT
public:
    enum Type { TYPE_LOCAL_CLASS = 0, TYPE_TEMP_COURSE = 1, TYPE_NEW_COURSE = 2, TYPE_JOIN_COURSE = 3, TYPE_ONLINE_CLASS = 4 };
    static constexpr int kClassTitleWidth = 160;
    static constexpr int kClassDescriptionWidth = 210;

    CourseItemWidget(int type, QWidget* parent);

    int ItemType() const { return m_type; }
    void SetItemData(const EduCloudClassInfo& classInfo, const EduCloudSubjectInfo& subject);
    void SetItemData(const OLCRLessonDetail& lesson);
    OLCRLessonDetail Lesson() const { return m_lesson; }
    // The width a lesson's names may take: the card less its margins, icon, gaps and right column.
    int LessonTextWidth();

    QLabel* IconLabel();
    QLabel* TitleLabel();
    QLabel* SubtitleLabel();
    QLabel* DescriptionLabel();
    QLabel* TimeLabel();
    QPushButton* EnterButton();

signals:
    void localCourse(QString classId, QString subjectId, int terminalType);
    void tempCourse();
    void createCourse();
    void joinCourse();
    void onlineCourse(OLCRLessonDetail lesson);

private:
    void OnEnterClicked();
    QHBoxLayout* MainLayout();
    QVBoxLayout* TextLayout();
    QVBoxLayout* RightLayout();
    QHBoxLayout* ButtonLayout();

    int m_type = TYPE_LOCAL_CLASS;
    OLCRLessonDetail m_lesson;
    EduCloudClassInfo m_classInfo;
    EduCloudSubjectInfo m_subject;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_time = nullptr;
    QPushButton* m_enter = nullptr;
    QHBoxLayout* m_main = nullptr;
    QVBoxLayout* m_text = nullptr;
    QVBoxLayout* m_right = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};
