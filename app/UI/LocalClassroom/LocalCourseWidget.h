#pragma once

#include <QList>
#include <QScrollArea>

#include "CommonApi.h"
#include "WarningToastHost.h"

class QVBoxLayout;

// The local-course tab: one card per class and subject synchronised with the box, then (unless
// the lesson limits the choice to local classes) the temporary-course and new-course cards.
class LocalCourseWidget : public QScrollArea, public WarningToastHost {
    Q_OBJECT
public:
    // Ours: a page of cards a teacher can still scroll through.
    static constexpr int kMaxCards = 500;
    explicit LocalCourseWidget(QWidget* parent);

    // Shows one card per class; cards of an earlier list go.
    void SetClassModels(QList<ClassModelSyncData> list);
    QWidget* Content() const { return m_content; }

signals:
    void tempCourse();
    void enterCourse(QString classId, QString subjectId, int terminalType);
    void createCourse();

private:
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
