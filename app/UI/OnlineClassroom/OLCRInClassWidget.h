#pragma once

#include <QList>
#include <QModelIndex>

#include "CommonApi.h"
#include "KRMessageBox.h"

class QLabel;
class QListView;
class QPushButton;
class QStandardItem;
class OLCRInClassItemModel;
class OLCRInClassItemDelegate;

// The in-class room of an online lesson: the course and lesson, one row per attending classroom
// with its microphone, and the buttons to the course detail, the students and the end of class.
class OLCRInClassWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit OLCRInClassWidget(QWidget* parent = nullptr);

    void SetRoom(OLCRRoom room);
    void SetInClassList(QList<OLCRInClassInfo> list);
    void UpdateRow(int row, OLCRInClassInfo info);

    QWidget* Body() const { return m_body; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* LessonNameLabel() const { return m_lessonName; }
    QLabel* LessonNoLabel() const { return m_lessonNo; }
    QLabel* StartTimeLabel() const { return m_startTime; }
    QLabel* LengthLabel() const { return m_length; }
    QListView* ClassList() const { return m_list; }
    OLCRInClassItemModel* Model() const { return m_model; }
    OLCRInClassItemDelegate* Delegate() const { return m_delegate; }
    QPushButton* CourseDetailButton() const { return m_courseDetail; }
    // Null when the lesson has no student list to show.
    QPushButton* StudentButton() const { return m_student; }
    QPushButton* FinishButton() const { return m_finish; }

signals:
    // mute: the microphone state to set (true: on).
    void micControl(bool mute, QString eduUuid);
    void finishClass();
    void showCourseDetail();
    void showStudent();

private:
    void OnMicControl(const QModelIndex& index);
    static QStandardItem* MakeItem(const OLCRInClassInfo& info);

    QWidget* m_body = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_lessonName = nullptr;
    QLabel* m_lessonNo = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_length = nullptr;
    QListView* m_list = nullptr;
    OLCRInClassItemModel* m_model = nullptr;
    OLCRInClassItemDelegate* m_delegate = nullptr;
    QPushButton* m_courseDetail = nullptr;
    QPushButton* m_student = nullptr;
    QPushButton* m_finish = nullptr;
};
