#pragma once

#include <QPointer>

#include "KRWidget.h"

class CourseTabWidgetCallback;
class KRContainer;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The course tabs: the online and local tab buttons, the page shown, and the bottom button that
// closes the choice. While the lesson limits the choice to local classes only the local page shows.
class CourseTabWidget : public KRWidget {
    Q_OBJECT
public:
    enum TabMode { MODE_LOCAL_ONLY = 1, MODE_BOTH = 2 };
    enum Tab { TAB_ONLINE = 0, TAB_LOCAL = 1 };

    explicit CourseTabWidget(QWidget* parent);

    int TabMode() const { return m_tabMode; }
    virtual void SetCallback(CourseTabWidgetCallback* callback);

    QPushButton* OnlineTabButton() const { return m_onlineTab; }
    QPushButton* LocalTabButton() const { return m_localTab; }
    QPushButton* BottomButton() const { return m_bottomButton; }
    KRContainer* PageContainer() const { return m_container; }

signals:
    void currentWidgetChanged(QWidget* pWidget);

private:
    void OnTabClicked(int id);

    QPointer<QWidget> m_parentWidget;
    int m_tabMode = MODE_BOTH;
    CourseTabWidgetCallback* m_callback = nullptr;
    QVBoxLayout* m_main = nullptr;
    QHBoxLayout* m_tabBar = nullptr;
    KRContainer* m_container = nullptr;
    QPushButton* m_onlineTab = nullptr;
    QPushButton* m_localTab = nullptr;
    QButtonGroup* m_group = nullptr;
    QWidget* m_bottomBar = nullptr;
    QPushButton* m_bottomButton = nullptr;
};
