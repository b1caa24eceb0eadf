#include "WebBaseWidget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "KRHeadView.h"

// The scripts live in this static library: their resource is registered by hand (outside any namespace).
static void InitWebScripts() { Q_INIT_RESOURCE(web_scripts); }

namespace {
// Reads one script resource; a missing one is logged and left out.
QString ReadScript(const QString& resource, const char* logFormat) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << QString::fromLatin1(logFormat).arg(file.errorString());
        return QString();
    }
    return QString::fromUtf8(file.readAll());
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
    // The page (a child of the view) goes before its channel. The engine finishes closing a page
    // well after its deletion returns, and a profile deleted while one of its pages still tears
    // down crashes the engine; so the profile, which no other page ever uses, is emptied and kept
    // until the application ends.
    delete m_view;
    delete m_channel;
    if (m_profile) {
        m_profile->clearHttpCache();
        m_profile->cookieStore()->deleteAllCookies();
        m_profile->setParent(QCoreApplication::instance());
    }
}

QString WebBaseWidget::StartScript() const {
    return ReadScript(QStringLiteral(":/qwebchannel.txt"), "Couldn't open qwebchannel.js file: %1") +
           ReadScript(QStringLiteral(":/callNative.txt"), "Couldn't open callNative.js file: %1");
}

QWebEngineView* WebBaseWidget::GetWebView() {
    if (m_view) return m_view;
    // No storage name: an off-the-record profile keeps cookies, local storage and cache in memory.
    m_profile = new QWebEngineProfile(this);
    QWebEngineScript script;
    script.setSourceCode(StartScript());
    script.setName(QStringLiteral("qwebchannel.js"));
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    m_profile->scripts()->insert(script);

    m_view = new QWebEngineView(this);
    m_page = new QWebEnginePage(m_profile, m_view);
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
    if (!url.isEmpty()) GetWebView()->load(QUrl(url, QUrl::TolerantMode));
    ShowLoading();
}

void WebBaseWidget::SetTitle(const QString& title) {
    setWindowTitle(title);  // the head view follows the window title when it is polished
    HeadView()->SetTitle(title);
}

void WebBaseWidget::RegisterObject(const QString& name, QObject* object) { Channel()->registerObject(name, object); }
