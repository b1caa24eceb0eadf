#pragma once

#include <QFrame>

#include "CommonApi.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class SelectedIcon;

// The student whom the box picked (or who answered first): badge, name and the right and wrong
// marks. A click on either mark reports the checked one.
class RandomSelectedWidget : public QFrame {
    Q_OBJECT
public:
    explicit RandomSelectedWidget(QWidget* parent = nullptr);

    void SetStudent(const HDKTStudentAnswerData& answer);
    bool IsStudentInMember(const HDKTStudentAnswerData& answer, const OLCRAttendClass& member);
    // Checks the mark the box holds: 1 right, 2 wrong, anything else neither.
    void SetMark(int isright);
    HDKTStudentAnswerData Student() const { return m_student; }

    SelectedIcon* Icon() const { return m_icon; }
    QLabel* NameLabel() const { return m_name; }
    QPushButton* TrueButton() const { return m_trueButton; }
    QPushButton* FalseButton() const { return m_falseButton; }
    QButtonGroup* Group() const { return m_group; }

signals:
    void result(HDKTStudentAnswerData student, int isright);

private:
    void OnMarkClicked();

    HDKTStudentAnswerData m_student;
    SelectedIcon* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_trueButton = nullptr;
    QPushButton* m_falseButton = nullptr;
    QButtonGroup* m_group = nullptr;
};
