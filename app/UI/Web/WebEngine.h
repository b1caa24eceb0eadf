#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>

class QObject;
class QWidget;

// The web engine behind the web page windows, with the web channel that bridges a page to the
// program's objects. It lives in a plugin of its own (orvanta_web_engine, beside the program) that is
// loaded when the first page is built: the engine's libraries are the largest the program has, and
// its start need not load them (nor Qt WebChannel and Qt Qml behind the channel).
class WebEngine {
public:
    struct Hooks {
        // Asked for every navigation of the page or of one of its frames.
        std::function<bool(const QUrl& url, bool mainFrame)> acceptNavigation;
        std::function<void()> loadFinished;
        // Going back or forward became possible or impossible.
        std::function<void()> historyChanged;
    };

    virtual ~WebEngine() = default;

    // A view with a page, an off-the-record profile and a web channel of its own (a child of parent).
    virtual QWidget* CreateView(QWidget* parent, const Hooks& hooks) = 0;
    // Deletes the view and its channel; its profile is emptied and deleted once the engine is done
    // with the page.
    virtual void DeleteView(QWidget* view) = 0;
    // Publishes object to the view's page under name through the view's web channel.
    virtual void RegisterObject(QWidget* view, const QString& name, QObject* object) = 0;
    // Puts the user script name (source with its own header) in place of an earlier one of that
    // name, run at document creation in the main frame; an empty source only removes it.
    virtual void SetUserScript(QWidget* view, const QString& name, const QString& source) = 0;
    virtual void Load(QWidget* view, const QUrl& url) = 0;
    virtual QUrl Url(const QWidget* view) const = 0;
    virtual void RunJavaScript(QWidget* view, const QString& code) = 0;
    // step -1 goes back, 1 forward.
    virtual void Go(QWidget* view, int step) = 0;
    virtual bool CanGo(const QWidget* view, int step) const = 0;

    // The engine, loaded on the first call; null when its plugin cannot be loaded.
    static WebEngine* Instance();
    // Makes the application's global OpenGL share context, through which the engine shares its
    // textures, unless there is one: before the engine loads, or earlier when the program is idle
    // (it loads the whole OpenGL driver). Must come before any OpenGL widget whose textures the
    // engine's views are to share.
    static void ShareOpenGL();
};

#define WebEngine_iid "org.orvanta.WebEngine/2"
Q_DECLARE_INTERFACE(WebEngine, WebEngine_iid)
