#include "WebBaseWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "KRHeadView.h"

// The scripts live in this static library: their resource is registered by hand (outside any namespace).
static void InitWebScripts() { Q_INIT_RESOURCE(web_scripts); }

namespace {
const QString kBridgeScriptName = QStringLiteral("qwebchannel.js");

// Reads one script resource; a missing one is logged and left out.
QString ReadScript(const QString& resource, const char* logFormat) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << QString::fromLatin1(logFormat).arg(file.errorString());
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

bool IsWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

int PortOf(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// "scheme://host[:port]" as the engine writes an address's start (no default port).
QString OriginText(const QUrl& url) {
    const bool defaultPort = PortOf(url) == (url.scheme() == QLatin1String("https") ? 443 : 80);
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    if (!defaultPort) origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

// The page of a window: it goes only where the window allows.
class OwnOriginPage : public QWebEnginePage {
public:
    OwnOriginPage(QWebEngineProfile* profile, const WebBaseWidget* window, QObject* parent)
        : QWebEnginePage(profile, parent), m_window(window) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (m_window->IsOwnOrigin(url)) return true;
        // An empty frame takes the origin of the page that made it.
        if (!isMainFrame && url.scheme() == QLatin1String("about")) return true;
        // Only the origin is logged: the rest of an address can carry a token.
        qDebug() << "[WebBaseWidget] navigation refused:" << OriginText(url) << "type" << int(type) << "main frame"
                 << isMainFrame;
        return false;
    }

private:
    const WebBaseWidget* m_window;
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
}  // namespace

WebBaseWidget::WebBaseWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    InitWebScripts();
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setLayout(m_layout);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

WebBaseWidget::~WebBaseWidget() {
    // The page (a child of the view) goes before its channel and its profile.
    if (m_profile) ReleaseProfile(m_profile, m_page);
    delete m_view;
    delete m_channel;
}

QString WebBaseWidget::StartScript() const {
    return ReadScript(QStringLiteral(":/qwebchannel.txt"), "Couldn't open qwebchannel.js file: %1") +
           ReadScript(QStringLiteral(":/callNative.txt"), "Couldn't open callNative.js file: %1");
}

void WebBaseWidget::InstallBridgeScript() {
    QWebEngineScriptCollection* scripts = m_profile->scripts();
    for (const QWebEngineScript& old : scripts->findScripts(kBridgeScriptName)) scripts->remove(old);
    if (!m_origin.isValid()) return;
    QWebEngineScript script;
    // The engine runs the script only on addresses that match the header's pattern.
    script.setSourceCode(QStringLiteral("// ==UserScript==\n// @include %1/*\n// ==/UserScript==\n%2")
                             .arg(OriginText(m_origin), StartScript()));
    script.setName(kBridgeScriptName);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    scripts->insert(script);
}

QWebEngineView* WebBaseWidget::GetWebView() {
    if (m_view) return m_view;
    // No storage name: an off-the-record profile keeps cookies, local storage and cache in memory.
    m_profile = new QWebEngineProfile(this);
    m_view = new QWebEngineView(this);
    m_page = new OwnOriginPage(m_profile, this, m_view);
    m_view->setPage(m_page);
    m_page->setWebChannel(Channel());

    m_profile->clearHttpCache();
    m_profile->cookieStore()->deleteAllCookies();
    const QString cache = m_profile->cachePath();
    if (!cache.isEmpty() && QDir(cache).exists()) QDir().rmdir(cache);

    connect(m_view, &QWebEngineView::loadFinished, this, [this]() { DismissLoading(); });
    return m_view;
}

QWebChannel* WebBaseWidget::Channel() {
    if (!m_channel) m_channel = new QWebChannel(this);
    return m_channel;
}

void WebBaseWidget::LoadUrl(const QString& url) {
    if (!url.isEmpty()) {
        const QUrl address(url, QUrl::TolerantMode);
        GetWebView();
        m_origin = IsWebScheme(address) && !address.host().isEmpty() ? address : QUrl();
        InstallBridgeScript();
        m_view->load(address);
    }
    ShowLoading();
}

bool WebBaseWidget::IsOwnOrigin(const QUrl& url) const {
    return m_origin.isValid() && IsWebScheme(url) && url.scheme() == m_origin.scheme() &&
           url.host().compare(m_origin.host(), Qt::CaseInsensitive) == 0 && PortOf(url) == PortOf(m_origin);
}

bool WebBaseWidget::PageIsOnOwnOrigin() const { return m_page && IsOwnOrigin(m_page->url()); }

void WebBaseWidget::SetTitle(const QString& title) {
    setWindowTitle(title);  // the head view follows the window title when it is polished
    HeadView()->SetTitle(title);
}

void WebBaseWidget::RegisterObject(const QString& name, QObject* object) { Channel()->registerObject(name, object); }
