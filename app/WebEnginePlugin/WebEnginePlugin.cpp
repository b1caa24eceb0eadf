// The web engine plugin: Qt WebEngine behind the WebEngine interface of the web page windows.
#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "WebEngine.h"

namespace {
// The page of a window: it goes only where the window allows.
class GatedPage : public QWebEnginePage {
public:
    GatedPage(QWebEngineProfile* profile, std::function<bool(const QUrl&, bool)> accept, QObject* parent)
        : QWebEnginePage(profile, parent), m_accept(std::move(accept)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(type);
        return m_accept && m_accept(url, isMainFrame);
    }

private:
    std::function<bool(const QUrl&, bool)> m_accept;
};

// The engine ends a page's processes on its own turns after the page is deleted; a profile that
// goes before them crashes it. Ours: a page is gone well within this.
constexpr int kProfileReleaseMs = 2000;

// Empties the profile now and deletes it once the page it served is gone and the engine had its
// time. Until then the application holds it, so that a quit before the release still frees it.
void ReleaseProfile(QWebEngineProfile* profile, QObject* page) {
    profile->clearHttpCache();
    profile->cookieStore()->deleteAllCookies();
    profile->setParent(QCoreApplication::instance());
    QPointer<QWebEngineProfile> guard(profile);
    auto release = [guard] {
        QTimer::singleShot(kProfileReleaseMs, QCoreApplication::instance(), [guard] { delete guard.data(); });
    };
    if (page) QObject::connect(page, &QObject::destroyed, QCoreApplication::instance(), release);
    else release();
}

QWebEngineView* View(QWidget* view) { return qobject_cast<QWebEngineView*>(view); }
const QWebEngineView* View(const QWidget* view) { return qobject_cast<const QWebEngineView*>(view); }
}  // namespace

class WebEnginePlugin : public QObject, public WebEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebEngine_iid)
    Q_INTERFACES(WebEngine)
public:
    QWidget* CreateView(QWidget* parent, const Hooks& hooks) override {
        // No storage name: an off-the-record profile keeps cookies, local storage and cache in memory.
        auto* profile = new QWebEngineProfile(parent);
        auto* view = new QWebEngineView(parent);
        auto* page = new GatedPage(profile, hooks.acceptNavigation, view);
        view->setPage(page);
        // A child of the page: it goes right after the page itself.
        page->setWebChannel(new QWebChannel(page));
        profile->clearHttpCache();
        profile->cookieStore()->deleteAllCookies();
        const QString cache = profile->cachePath();
        if (!cache.isEmpty() && QDir(cache).exists()) QDir().rmdir(cache);
        if (hooks.loadFinished) connect(view, &QWebEngineView::loadFinished, view, [done = hooks.loadFinished] { done(); });
        if (hooks.historyChanged) {
            for (QWebEnginePage::WebAction action : {QWebEnginePage::Back, QWebEnginePage::Forward})
                connect(view->pageAction(action), &QAction::changed, view, [changed = hooks.historyChanged] { changed(); });
        }
        return view;
    }

    void DeleteView(QWidget* widget) override {
        QWebEngineView* view = View(widget);
        if (!view) return;
        // The page (a child of the view) goes before its profile.
        QWebEnginePage* page = view->page();
        if (page) ReleaseProfile(page->profile(), page);
        delete view;
    }

    void RegisterObject(QWidget* view, const QString& name, QObject* object) override {
        QWebEngineView* v = View(view);
        if (v && v->page()->webChannel()) v->page()->webChannel()->registerObject(name, object);
    }

    void SetUserScript(QWidget* view, const QString& name, const QString& source) override {
        QWebEngineView* v = View(view);
        if (!v) return;
        QWebEngineScriptCollection* scripts = v->page()->profile()->scripts();
        for (const QWebEngineScript& old : scripts->findScripts(name)) scripts->remove(old);
        if (source.isEmpty()) return;
        QWebEngineScript script;
        script.setSourceCode(source);
        script.setName(name);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(false);
        scripts->insert(script);
    }

    void Load(QWidget* view, const QUrl& url) override {
        if (QWebEngineView* v = View(view)) v->load(url);
    }

    QUrl Url(const QWidget* view) const override {
        const QWebEngineView* v = View(view);
        return v ? v->page()->url() : QUrl();
    }

    void RunJavaScript(QWidget* view, const QString& code) override {
        if (QWebEngineView* v = View(view)) v->page()->runJavaScript(code);
    }

    void Go(QWidget* view, int step) override {
        if (QWebEngineView* v = View(view)) v->triggerPageAction(step < 0 ? QWebEnginePage::Back : QWebEnginePage::Forward);
    }

    bool CanGo(const QWidget* view, int step) const override {
        const QWebEngineView* v = View(view);
        return v && v->pageAction(step < 0 ? QWebEnginePage::Back : QWebEnginePage::Forward)->isEnabled();
    }
};

#include "WebEnginePlugin.moc"
