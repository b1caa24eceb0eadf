#pragma once

#include "ApiManagerCallback.h"
#include "KRWidgetController.h"

// The settings window. First form: an empty window; the password check and pages come with the
// settings.
class SettingsMenuController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    explicit SettingsMenuController(QObject* parent = nullptr) : KRWidgetController(parent) {}
    QWidget* Widget() override;
    void LoadAdminPasswordConfig(QString page);
    QString Page() const { return m_page; }

signals:
    void succeed();
    void canceled();
    void logout(bool standBy);

private:
    QString m_page;
};
