#pragma once

#include "CommonApi.h"
#include "KRWidget.h"

class Base64Pictures;
class QLabel;

// Header of an app's detail page: icon, name and version.
class AppVerDisplayWidget : public KRWidget {
    Q_OBJECT
public:
    explicit AppVerDisplayWidget(QWidget* parent = nullptr);

    void SetAppInfo(const AppInfo& app);

    // The apps' icons, sent by the box as Base64 text, decoded off the GUI thread.
    Base64Pictures* Icons();

    QLabel* IconLabel() const { return m_icon; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* VersionLabel() const { return m_version; }

private:
    AppInfo m_app;
    Base64Pictures* m_icons = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
};
