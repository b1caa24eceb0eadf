#include "BoxCampusLive.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QRandomGenerator>

#include "BoxSimulator.h"
#include "SchoolDay.h"

namespace {

// "10:10 – 10:55" (an en dash): a lesson of the school's length from start.
QString LessonTime(const QTime& start) {
    return start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" \u2013 ") +
           start.addSecs(school_day::kLessonMinutes * 60).toString(QStringLiteral("HH:mm"));
}

// Ours: a token lives an hour on the box.
constexpr qint64 kTokenLifetimeSeconds = 3600;
constexpr int kTokenBytes = 12;

// The campus page as a teacher sees it: a header with the box's room (the window's title already
// says campus live), then the day's lessons, all in that room. Its top 120 pixels are the header, a
// link to the second page; the script records what the page found and every callback, and lets a
// test call the native bridge. Colours are the theme's; the header is light, so that it stands apart
// from the window's dark title bar above it.
const char kPageHead[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Campus live</title>
<style>
body { margin:0; background:#F1F1F1; color:#333333; font-family:sans-serif; font-size:14px; }
#next { display:block; box-sizing:border-box; height:120px; padding:28px 32px; background:#FFFFFF;
        color:#333333; text-decoration:none; border-bottom:4px solid #0078FF; outline:none; }
#next h1 { margin:0; font-size:24px; font-weight:bold; }
#next p { margin:8px 0 0; color:#666666; }
main { padding:24px 32px; }
h2 { margin:0 0 12px; font-size:16px; }
.lesson { display:flex; align-items:center; background:#FFFFFF; border:1px solid #DDDDDD; border-radius:4px;
          padding:12px 16px; margin-bottom:8px; }
.time { width:120px; color:#666666; }
.what { flex:1; }
.what b { display:block; margin-bottom:2px; }
.what span { color:#666666; }
/* A lesson's state is a badge, not a button: a tinted tag without outline. */
.state { padding:2px 8px; border-radius:4px; background:#F1F1F1; color:#666666; font-size:12px; font-weight:bold; }
.state.live { background:#E9F4FE; color:#0068DE; }
</style></head>
<body>
<a id="next" href="/page2.html"><h1>)HTML";

const char kPageBody[] = R"HTML(</p></a>
<main><h2>Today's lessons</h2>
)HTML";

const char kPageScript[] = R"HTML(</main>
<script>
function record(kind, value) {
    var x = new XMLHttpRequest();
    x.open("POST", "/record", true);
    x.setRequestHeader("Content-Type", "application/json");
    x.send(JSON.stringify({kind: kind, value: value, page: @PAGE@}));
}
window.nativeInterceptCallback = function (info) { record("callback", info); };
function callNative(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    var go = function () { window.nativeObject[name].apply(window.nativeObject, args); };
    if (window.nativeObject) go(); else document.addEventListener("nativeObjectReady", go);
}
record("load", {href: location.href, cookie: document.cookie, storage: localStorage.getItem("orvanta-test")});
document.cookie = "orvanta-test=1; max-age=3600; path=/";
localStorage.setItem("orvanta-test", "1");
</script></body></html>)HTML";

const char kSecondPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Second</title></head><body><p>second page</p>
<script>
var x = new XMLHttpRequest();
x.open("POST", "/record", true);
x.send(JSON.stringify({kind: "load2", value: location.href, page: @PAGE@}));
</script></body></html>)HTML";

QString RandomText() {
    QByteArray bytes(kTokenBytes, '\0');
    for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

BoxSimulator::Reply Token(BoxSimulator* box) {
    // The token and sn carry the characters that an address must encode.
    const QJsonObject item{{"Token", RandomText() + QStringLiteral("&x=1#")},
                           {"Sn", QStringLiteral("SN %1+").arg(box->GetOptions().hwid)},
                           {"ExpireTime", QDateTime::currentSecsSinceEpoch() + kTokenLifetimeSeconds}};
    return {0, QString(), {{"TokenItem", item}}};
}

const std::string kPageMarker = "@PAGE@";

// A page with its serving number in place of the marker.
std::string Numbered(const char* page, int number) {
    std::string text = page;
    const std::string value = std::to_string(number);
    for (size_t at = text.find(kPageMarker); at != std::string::npos; at = text.find(kPageMarker, at + value.size()))
        text.replace(at, kPageMarker.size(), value);
    return text;
}

std::string Escaped(const QString& text) { return text.toHtmlEscaped().toStdString(); }

}  // namespace

std::string BoxWebServer::CampusPage() const {
    std::string page = kPageHead;
    page += Escaped(m_room) + "</h1><p>" + std::to_string(m_lessons.size()) + " lessons today";
    page += kPageBody;
    for (const Lesson& lesson : m_lessons) {
        page += "<div class=\"lesson\"><span class=\"time\">" + Escaped(lesson.time) + "</span>";
        page += "<span class=\"what\"><b>" + Escaped(lesson.subject) + "</b><span>" + Escaped(lesson.teacher) +
                "</span></span>";
        page += lesson.live ? "<span class=\"state live\">Live now</span>" : "<span class=\"state\">Later</span>";
        page += "</div>\n";
    }
    page += kPageScript;
    return page;
}

void InstallCampusLiveBehaviour(BoxSimulator* box) {
    box->SetHandler(QStringLiteral("CampusLiveGetToken"), [box](const QJsonObject&) { return Token(box); });
    for (const char* api : {"CampusLivePause", "CampusLiveRestore", "CampusLiveFinish", "CampusLiveLeave",
                            "CampusLiveJoinById", "CampusLiveShowQR"}) {
        box->SetHandler(QLatin1String(api), [](const QJsonObject&) { return BoxSimulator::Reply(); });
    }
}

BoxWebServer::BoxWebServer(const QString& room)
    : m_room(room) {
    // The room's whole day, from the lesson running at the box's clock on.
    for (int i = 0; i < school_day::kPeriodCount; ++i) {
        const school_day::Period& period = school_day::kPeriods[i];
        m_lessons.push_back({LessonTime(school_day::PeriodStart(i)), QString::fromLatin1(period.subject),
                             QString::fromLatin1(period.teacher), i == 0});
    }
}

BoxWebServer::~BoxWebServer() { Stop(); }

bool BoxWebServer::Start(const QString& address, quint16 port, QString* error) {
    if (!address.startsWith(QLatin1String("127."))) {
        if (error) *error = QStringLiteral("the web server binds loopback addresses only");
        return false;
    }
    m_server = std::make_unique<httplib::Server>();
    m_server->set_payload_max_length(kMaxRecordBytes);
    m_server->Get("/", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(Numbered(CampusPage().c_str(), ++m_served), "text/html; charset=utf-8");
    });
    m_server->Get("/page2.html", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(Numbered(kSecondPage, ++m_served), "text/html; charset=utf-8");
    });
    m_server->Post("/record", [this](const httplib::Request& req, httplib::Response& res) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        std::lock_guard<std::mutex> lock(m_mutex);
        // A page served before the last clear may still send what it saw: that is not kept.
        const bool current = doc.object().value(QStringLiteral("page")).toInt() >= m_firstPage;
        if (doc.isObject() && current && m_records.size() < kMaxRecords) m_records << doc.object();
        res.status = 204;
    });
    if (!m_server->bind_to_port(address.toStdString(), port)) {
        if (error) *error = QStringLiteral("cannot bind %1:%2").arg(address).arg(port);
        m_server.reset();
        return false;
    }
    m_thread = std::thread([this]() { m_server->listen_after_bind(); });
    return true;
}

void BoxWebServer::Stop() {
    if (m_server) m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

QList<QJsonObject> BoxWebServer::Records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

void BoxWebServer::ClearRecords() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    m_firstPage = m_served + 1;
}
