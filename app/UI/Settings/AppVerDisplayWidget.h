#pragma once

#include "CommonApi.h"
#include "KRWidget.h"

class QLabel;

// Header of an app's detail page: icon, name and version.
class AppVerDisplayWidget : public KRWidget {
    Q_OBJECT
public:
    explicit AppVerDisplayWidget(QWidget* parent = nullptr);

    void SetAppInfo(const AppInfo& app);

    // The app icon sent by the box as Base64 text; null when it is no image.
    static QPixmap DecodeIcon(const QString& base64);

    QLabel* IconLabel() const { return m_icon; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* VersionLabel() const { return m_version; }

private:
    AppInfo m_app;
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
};
