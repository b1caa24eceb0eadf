#pragma once

#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVector>

#include "ModalBaseWidget.h"

class QVBoxLayout;
class WebEngine;

// A window that shows one web page, with the bridge script and a web channel for the program's
// objects. The page stays on the origin (scheme, host, port) of the address the program opened:
// navigation anywhere else is refused, and only a page there gets the bridge script (with the
// theme's scroll bars). Each window has an off-the-record profile of its own, so no cookie, cache or
// stored item outlives it; the profile is deleted once the engine is done with the window's page.
class WebBaseWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 844;
    static constexpr int kMinimumHeight = 600;
    // The id of the style element that gives a page of the own origin the theme's scroll bars.
    static constexpr const char* kScrollBarStyleId = "orvanta-scroll-bars";

    explicit WebBaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WebBaseWidget() override;

    // Builds the page machinery on the first call: the engine's view (a QWebEngineView), an
    // empty widget when the engine cannot be loaded, or a message when the engine would refuse
    // to start (and end the program): run as the administrator with its sandbox on.
    QWidget* GetWebView();
    QVBoxLayout* MainLayout() const { return m_layout; }

    // An empty address loads nothing; the loading indicator shows either way until a load ends.
    // The address's origin becomes the page's own.
    void LoadUrl(const QString& url);
    void SetTitle(const QString& title);
    // Publishes object to the page as name; objects registered before the page is built reach it
    // when it is.
    void RegisterObject(const QString& name, QObject* object);

    // True for an http or https address on the origin of the address last opened.
    bool IsOwnOrigin(const QUrl& url) const;
    // True while the page shows an address on its own origin.
    bool PageIsOnOwnOrigin() const;
    // The page's address; empty before a page is built.
    QUrl PageUrl() const;
    void RunJavaScript(const QString& code);
    // step -1 goes back in the page's history, 1 forward.
    void Go(int step);
    bool CanGo(int step) const;

signals:
    // Going back or forward became possible or impossible.
    void historyChanged();

private:
    QString StartScript() const;
    // The bridge script, limited to the page's own origin.
    void InstallBridgeScript();

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_view = nullptr;
    WebEngine* m_engine = nullptr;  // set with an engine's view
    bool m_refused = false;         // the message in place of a page
    QVector<QPair<QString, QPointer<QObject>>> m_objects;  // waiting for the page
    QUrl m_origin;
};
