#pragma once

#include "WebBaseWidgetController.h"

class MessengerPageLoader;

// A cloud page in a web page window, opened with a visitor token.
class PersonalCenterWidgetController : public WebBaseWidgetController {
    Q_OBJECT
public:
    explicit PersonalCenterWidgetController(QWidget* parentWidget = nullptr, QObject* parent = nullptr);

    void LoadData() override;
    MessengerPageLoader* Loader() const { return m_loader; }

signals:
    // The cloud refused the login token.
    void tokenInvalid();

public slots:
    void OnCallApiFailed(int errorCode, QString msg);

private:
    MessengerPageLoader* m_loader = nullptr;
};
