/*
 * Hosts one web view in a modal window and ties the JavaScript bridge to a single origin. LoadUrl
 * makes the view if needed, takes the origin from the requested address, installs the bridge
 * script for it and only then loads. Navigation to another origin is refused, except for about:
 * addresses in inner frames. Where no engine view can be made, a label or plain widget takes its
 * place, m_engine stays null and the engine calls are skipped. Objects registered before the view
 * exists wait in a queue.
 */
#include "WebBaseWidget.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "KRHeadView.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "WebEngine.h"
#include "WebSandboxCheck.h"

// The scripts live in this static library: their resource is registered by hand (outside any namespace).
static void InitWebScripts() { Q_INIT_RESOURCE(web_scripts); }

namespace {
const QString kBridgeScriptName = QStringLiteral("qwebchannel.js");
constexpr int kTextNoPagesAsAdministrator = 90530;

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

// The theme's thin scroll bars (theme.qss: no arrows, a grey rounded handle) for the page's own
// scrolling, as a style sheet the page gets once its document is parsed.
QString ScrollBarScript() {
    // This text ends up inside a single-quoted JavaScript string, so it must hold no single quote,
    // backslash or line break.
    const QString css = QStringLiteral(
                            "::-webkit-scrollbar{width:8px;height:8px;background:transparent}"
                            "::-webkit-scrollbar-track,::-webkit-scrollbar-corner{background:transparent}"
                            "::-webkit-scrollbar-button{display:none}"
                            "::-webkit-scrollbar-thumb{background:%1;border-radius:4px;min-height:24px;min-width:24px}"
                            "::-webkit-scrollbar-thumb:hover{background:%2}")
                            .arg(KRTheme::Token(QStringLiteral("text-secondary")), KRTheme::Token(QStringLiteral("text-muted")));
    // The first line break keeps this script apart from the one before it, which may end in a line
    // comment. While the document is still being parsed, the style waits for DOMContentLoaded, and
    // the id check keeps a second run from adding it again.
    return QStringLiteral(
               "\n(function () {\n"
               "    function add() {\n"
               "        if (document.getElementById('%1')) return;\n"
               "        var style = document.createElement('style');\n"
               "        style.id = '%1';\n"
               "        style.textContent = '%2';\n"
               "        (document.head || document.documentElement).appendChild(style);\n"
               "    }\n"
               "    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', add);\n"
               "    else add();\n"
               "})();\n")
        .arg(QLatin1String(WebBaseWidget::kScrollBarStyleId), css);
}

// The port in effect: the address's own, or else 443 for https and 80 for the rest. An https
// address without a port therefore equals one that names 443.
int PortOf(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// "scheme://host[:port]" as the engine writes an address's start (no default port).
QString OriginText(const QUrl& url) {
    const bool defaultPort = PortOf(url) == (url.scheme() == QLatin1String("https") ? 443 : 80);
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // An http address on port 80 loses the port, and one on 9074 keeps it. The bridge script's
    // include pattern needs this, since a written default port would not match the engine's form
    // of the address.
    if (!defaultPort) origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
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
    // Only a view made by the engine is given back to it; a label or plain widget is this window's
    // child and is deleted with it.
    if (m_engine) m_engine->DeleteView(m_view);
}

// Joins both script files and the scroll bar style into one source. A file that cannot be read
// adds an empty text, and the others are still used.
QString WebBaseWidget::StartScript() const {
    return ReadScript(QStringLiteral(":/qwebchannel.txt"), "Couldn't open qwebchannel.js file: %1") +
           ReadScript(QStringLiteral(":/callNative.txt"), "Couldn't open callNative.js file: %1") + ScrollBarScript();
}

void WebBaseWidget::InstallBridgeScript() {
    if (!m_engine) return;
    // The engine runs the script only on addresses that match the header's pattern.
    const QString source = m_origin.isValid() ? QStringLiteral("// ==UserScript==\n// @include %1/*\n// ==/UserScript==\n%2")
                                                    .arg(OriginText(m_origin), StartScript())
                                              : QString();
    // Without a valid origin the source is empty, so the bridge code is not offered to any
    // address.
    m_engine->SetUserScript(m_view, kBridgeScriptName, source);
}

// Makes the view on the first call and returns that same one afterwards. It is a message label
// where the sandbox check refuses, a plain widget where there is no engine, and an engine view
// otherwise. Only the last case sets m_engine, which is why the other methods test it.
QWidget* WebBaseWidget::GetWebView() {
    if (m_view) return m_view;
    if (WebSandboxCheck::EngineRefusesHere()) {
        qWarning() << "[WebBaseWidget] web pages cannot open: the program runs as the administrator and the web "
                      "engine's sandbox is on (QTWEBENGINE_DISABLE_SANDBOX is not set)";
        auto* message = new QLabel(kr::Text(kTextNoPagesAsAdministrator), this);
        message->setObjectName(QStringLiteral("web-refused-label"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        // Light on the window's dark body.
        message->setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{color: @white; font-size: @fs-label; padding: @sp-5;}")));
        // Keeps LoadUrl from putting the loading state over the message.
        m_refused = true;
        m_view = message;
        return m_view;
    }
    WebEngine* engine = WebEngine::Instance();
    if (!engine) {
        m_view = new QWidget(this);
        return m_view;
    }
    WebEngine::Hooks hooks;
    hooks.acceptNavigation = [this](const QUrl& url, bool isMainFrame) {
        // The origin is read at the time of each navigation, so the hook follows later LoadUrl
        // calls although it is installed once.
        if (IsOwnOrigin(url)) return true;
        // An empty frame takes the origin of the page that made it.
        if (!isMainFrame && url.scheme() == QLatin1String("about")) return true;
        // Only the origin is logged: the rest of an address can carry a token.
        qDebug() << "[WebBaseWidget] navigation refused:" << OriginText(url) << "main frame" << isMainFrame;
        return false;
    };
    hooks.loadFinished = [this] { DismissLoading(); };
    hooks.historyChanged = [this] { emit historyChanged(); };
    m_view = engine->CreateView(this, hooks);
    m_engine = engine;
    // Hands over what RegisterObject queued before the view existed, skipping null pointers. Later
    // registrations go straight to the engine.
    for (const auto& object : qAsConst(m_objects))
        if (object.second) m_engine->RegisterObject(m_view, object.first, object.second);
    m_objects.clear();
    return m_view;
}

void WebBaseWidget::LoadUrl(const QString& url) {
    if (!url.isEmpty()) {
        const QUrl address(url, QUrl::TolerantMode);
        GetWebView();
        // An address that is not http or https, or that has no host, clears the origin.
        // IsOwnOrigin then matches nothing, so an earlier page's origin does not stay in force.
        m_origin = IsWebScheme(address) && !address.host().isEmpty() ? address : QUrl();
        // The origin and the script must be in place before Load: the navigation hook checks
        // against the one, and the new page needs the other from its start.
        InstallBridgeScript();
        if (m_engine) m_engine->Load(m_view, address);
    }
    if (!m_refused) ShowLoading();
}

// Scheme, host and port must all match the last address given to LoadUrl; the path does not count.
// If that was http on port 9074, the same host on port 80 is a different origin.
bool WebBaseWidget::IsOwnOrigin(const QUrl& url) const {
    return m_origin.isValid() && IsWebScheme(url) && url.scheme() == m_origin.scheme() &&
           url.host().compare(m_origin.host(), Qt::CaseInsensitive) == 0 && PortOf(url) == PortOf(m_origin);
}

// Looks at the address the view has now, whereas the navigation hook looks at the one it is about
// to open. Without an engine view the answer is false.
bool WebBaseWidget::PageIsOnOwnOrigin() const { return m_engine && IsOwnOrigin(PageUrl()); }

QUrl WebBaseWidget::PageUrl() const { return m_engine ? m_engine->Url(m_view) : QUrl(); }

// Without an engine view the code is dropped, not kept for later, so the page has to be loaded
// first.
void WebBaseWidget::RunJavaScript(const QString& code) {
    if (m_engine) m_engine->RunJavaScript(m_view, code);
}

void WebBaseWidget::Go(int step) {
    if (m_engine) m_engine->Go(m_view, step);
}

bool WebBaseWidget::CanGo(int step) const { return m_engine && m_engine->CanGo(m_view, step); }

void WebBaseWidget::SetTitle(const QString& title) {
    setWindowTitle(title);  // the head view follows the window title when it is polished
    HeadView()->SetTitle(title);
}

void WebBaseWidget::RegisterObject(const QString& name, QObject* object) {
    // With an engine view the object is registered at once; before any view exists it waits for
    // GetWebView. Beside a label or plain widget there is no page to use it, so it is not kept.
    if (m_engine) m_engine->RegisterObject(m_view, name, object);
    else if (!m_view) m_objects.append({name, object});
}
