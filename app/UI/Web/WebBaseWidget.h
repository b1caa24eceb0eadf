#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include "ModalBaseWidget.h"

class QVBoxLayout;
class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// A window that shows one web page, with the bridge script and a web channel for the program's
// objects. The page stays on the origin (scheme, host, port) of the address the program opened:
// navigation anywhere else is refused, and only a page there gets the bridge script. Each window
// has an off-the-record profile of its own, so no cookie, cache or stored item outlives it; the
// profile is deleted once the engine is done with the window's page.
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
    // The address's origin becomes the page's own.
    void LoadUrl(const QString& url);
    void SetTitle(const QString& title);
    void RegisterObject(const QString& name, QObject* object);

    // True for an http or https address on the origin of the address last opened.
    bool IsOwnOrigin(const QUrl& url) const;
    // True while the page shows an address on its own origin.
    bool PageIsOnOwnOrigin() const;

private:
    QWebChannel* Channel();
    QString StartScript() const;
    // The bridge script, limited to the page's own origin.
    void InstallBridgeScript();

    QVBoxLayout* m_layout = nullptr;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    QWebChannel* m_channel = nullptr;
    QUrl m_origin;
};
