#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "KRWidget.h"

class KRInput;
class KRInputGroup;
class QPushButton;

// The inputs of a new online course: the course and class (from the classes synchronised with the
// box), the lesson's length in minutes and the number of classrooms, with step buttons.
class CourseCreateEditWidget : public KRWidget {
    Q_OBJECT
public:
    static const QString kNoClassId;       // the last class entry: no class
    static const QString kOtherSubjectId;  // a course that stands for any other subject
    static constexpr int kDurationStep = 5;
    static constexpr int kMaxDuration = 999;
    static constexpr int kMaxRooms = 20;

    explicit CourseCreateEditWidget(QWidget* parent);
    ~CourseCreateEditWidget() override;

    QList<ClassModelSyncData> CourseList() const;
    QList<ClassModelSyncData> ClassList(ClassModelSyncData course) const;
    QString CurrentClassId() const;
    void RefreshClasses();
    ClassModelSyncData CurrentCourse() const { return m_course; }

    KRInput* CourseInput() const { return m_courseInput; }
    KRInput* ClassInput() const { return m_classInput; }
    KRInput* DurationInput() const { return m_durationInput; }
    KRInput* RoomInput() const { return m_roomInput; }
    QPushButton* DurationDecrease() const { return m_durationDown; }
    QPushButton* DurationIncrease() const { return m_durationUp; }
    QPushButton* RoomDecrease() const { return m_roomDown; }
    QPushButton* RoomIncrease() const { return m_roomUp; }

signals:
    void confirmAble(bool bConfirmAble);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A row: its label, "-", the input, an optional unit, "+".
    // unitTextId 0: a row without a unit after its number.
    QLayout* StepRow(int textId, KRInput* input, QPushButton** down, QPushButton** up, int unitTextId);
    void Step(KRInput* input, int delta, int max);
    void CheckConfirm();
    void AlignTitles();

    ClassModelSyncData m_course;
    QList<ClassModelSyncData> m_courses;
    KRInputGroup* m_group = nullptr;
    KRInput* m_courseInput = nullptr;
    KRInput* m_classInput = nullptr;
    KRInput* m_durationInput = nullptr;
    KRInput* m_roomInput = nullptr;
    QPushButton* m_durationDown = nullptr;
    QPushButton* m_durationUp = nullptr;
    QPushButton* m_roomDown = nullptr;
    QPushButton* m_roomUp = nullptr;
};
