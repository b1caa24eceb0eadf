#pragma once

#include <QPointer>
#include <QString>

#include "ModalBaseWidget.h"

class QVBoxLayout;
class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// A window that shows one web page, with the bridge script injected into every page and a web
// channel for the program's objects. Each window has an off-the-record profile of its own, so no
// cookie, cache or stored item outlives it.
class WebBaseWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 844;
    static constexpr int kMinimumHeight = 600;

    explicit WebBaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WebBaseWidget() override;

    // Builds the page machinery on the first call.
    QWebEngineView* GetWebView();
    QWebEnginePage* Page() const { return m_page; }
    QWebEngineProfile* Profile() const { return m_profile; }
    QVBoxLayout* MainLayout() const { return m_layout; }

    // An empty address loads nothing; the loading indicator shows either way until a load ends.
    void LoadUrl(const QString& url);
    void SetTitle(const QString& title);
    void RegisterObject(const QString& name, QObject* object);

private:
    QWebChannel* Channel();
    QString StartScript() const;

    QVBoxLayout* m_layout = nullptr;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    QWebChannel* m_channel = nullptr;
};
