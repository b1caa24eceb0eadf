#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ApiManagerCallback.h"
#include "KRNotificationCenter.h"

// The school platform's classroom flow. First form: it keeps its settings and logs the steps that
// the school platform's dialogs will take.
class KLClassroomManager : public QObject, public ApiManagerCallback, public KRNotificationCallback {
    Q_OBJECT
public:
    explicit KLClassroomManager(QObject* parent = nullptr) : QObject(parent) {}

    void SetFromSettings(bool fromSettings) { m_fromSettings = fromSettings; }
    bool FromSettings() const { return m_fromSettings; }
    void SetParentWidget(QWidget* widget) {
        if (m_parent != widget) m_parent = widget;
    }
    QWidget* ParentWidget() const { return m_parent; }
    void ShowLoginWidget(int mode);
    void LoadDepartments();
    void LoadLessonList();
    void LoadLessonDetail();

    void OnReceiveNotification(const KRNotification&) override {}

private:
    QPointer<QWidget> m_parent;
    bool m_fromSettings = false;
    int m_mode = 0;
};
