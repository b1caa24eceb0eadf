#pragma once

#include <QPointer>
#include <QString>

#include "KRWidgetController.h"

class JsNativeObject;
class WebBaseWidget;

// Owns a web page window and its bridge object, and relays the page's calls as signals.
class WebBaseWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    explicit WebBaseWidgetController(QWidget* parentWidget = nullptr, QObject* parent = nullptr);
    ~WebBaseWidgetController() override;

    QWidget* Widget() override;
    // Called each time the page is shown.
    virtual void LoadData() {}
    // The page's address; empty loads nothing.
    virtual QString BaseUrl() { return QString(); }

    void ShowModal();
    void RunJavaScript(const QString& code);
    WebBaseWidget* Window();
    JsNativeObject* NativeObject();

signals:
    void logout();
    void jumpQuestion();
    void jumpSignin();
    void exitStatistic();
    void rejectCampusLive(QString name, QString ascription, int errorCode, QString data);

protected:
    // Builds the window of a subclass (WebMenuWidget) with the common set-up.
    void SetUpWindow(WebBaseWidget* window);
    QWidget* ParentWidget() const { return m_parentWidget; }
    static Qt::WindowFlags WindowFlags();

private:
    QPointer<QWidget> m_parentWidget;
    JsNativeObject* m_native = nullptr;
};
