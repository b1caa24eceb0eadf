#pragma once

#include "KRMessageBox.h"

class QLabel;
class QPushButton;

// Asks the teacher to confirm the course (and, when the box names them, the school and class)
// before the application goes out again.
class OLCRApplyCourseConfirmWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 368;

    explicit OLCRApplyCourseConfirmWidget(QWidget* parent);

    void SetData(QString course, QString school, QString classText);

    QLabel* CourseLabel() const { return m_course; }
    QLabel* SchoolLabel() const { return m_school; }
    QLabel* ClassLabel() const { return m_class; }
    QWidget* SchoolClassSection() const { return m_section; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void confirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_course = nullptr;
    QLabel* m_school = nullptr;
    QLabel* m_class = nullptr;
    QWidget* m_section = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
