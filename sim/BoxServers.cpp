/*
 * Answers the program's requests about servers, the cloud account, the bound room and remote
 * updates from values that tests can set. The constructor fills the account directory and
 * registers one lambda per command on the simulator; these lambdas and the public setters work on
 * the same members, while the RTMP lists live in the simulator's state. Pushes that result from a
 * request wait on a zero timer, so the handler returns its answer first. Binding an account takes
 * two requests in order: the look-up, then the confirmation of the same id.
 */
#include "BoxServers.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "BoxSchoolPlatform.h"
#include "SchoolDay.h"

namespace {
// Refuses a well-formed request that the present state or the value given does not allow;
// kBadRequest is for a list type, operation or confirmation outside the known numbers.
constexpr int kRefused = 1;
constexpr int kBadRequest = 400;
// Bounds of one test request: the items asked for and the steps pushed for each.
constexpr int kMaxTestItems = 16;
// Together with the item limit this holds one request to 16 * 16 = 256 pushes.
constexpr int kMaxTestSteps = 16;
// Ours: the box keeps short lists.
constexpr int kMaxRtmpServers = 64;
constexpr int kMaxAddressLength = 255;
// Operations of an RTMP request.
constexpr int kAdd = 1;
constexpr int kDelete = 2;
constexpr int kChange = 3;
constexpr int kQuery = 4;
constexpr int kPhotoSide = 120;

const char kStateKey[] = "rtmpservers";

BoxSimulator::Reply Refusal(int result, const QString& message) { return BoxSimulator::Reply{result, message, {}}; }

// The box takes any address without blanks inside, up to its length.
bool AddressTaken(const QString& address) {
    // Counts UTF-16 units: 255 are taken, 256 are refused. An empty address passes, so the
    // single-address setters can clear their server; Rtmp turns empty ones away before it asks.
    if (address.size() > kMaxAddressLength) return false;
    for (const QChar c : address)
        if (c.isSpace()) return false;
    return true;
}

int IndexOf(const QJsonArray& list, const QString& id) {
    // A missing id reads as an empty string, and entries set directly in the state may lack one
    // too. Without this line a request without an id would match the first such entry.
    if (id.isEmpty()) return -1;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value(QStringLiteral("Id")).toString() == id) return i;
    return -1;
}
}  // namespace

// The box is the parent, so it deletes this object with itself, and Of finds it by object name
// among the box's direct children.
BoxServers::BoxServers(BoxSimulator* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("BoxServers"));
    AddAccount(QStringLiteral("t1001"), school_day::kTeacher, QStringLiteral("07700900123"),
               QStringLiteral("m.keller@north-school.org"), SamplePhoto());
    AddAccount(QStringLiteral("t1002"), QString(), QString(), QStringLiteral("j.okafor@north-school.org"));
    AddAccount(QStringLiteral("t1003"), QString(), QString(), QString());
    Install();
}

BoxServers* BoxServers::Of(BoxSimulator* box) {
    return box->findChild<BoxServers*>(QStringLiteral("BoxServers"), Qt::FindDirectChildrenOnly);
}

// Install runs this once to give the state its first value. The account directory and the RTMP
// serial are left alone: accounts added by a test stay, and ids given after a reset do not repeat
// earlier ones.
void BoxServers::Reset() {
    m_steps.clear();
    m_lookedUp.clear();
    m_bound.clear();
    m_cms.clear();
    m_radio.clear();
    m_klServer.clear();
    m_roomName.clear();
    m_updateRequested = false;
    m_settleOnAnswer = true;
    m_box->SetState(QLatin1String(kStateKey), QJsonObject{{"Push", QJsonArray()}, {"Pull", QJsonArray()}}, false);
}

QString BoxServers::SamplePhoto() {
    // The teacher's initials on a disc of the theme's accent, as a school's directory shows them.
    // Clear around the disc, so the card's own background shows there.
    QImage image(kPhotoSide, kPhotoSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the fill has to come before any painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x78, 0xFF));
    painter.drawEllipse(image.rect().adjusted(4, 4, -4, -4));
    // Text needs the fonts of a GUI application; a box without one draws the disc alone.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font = painter.font();
        // 120 * 2 / 5 gives letters of 48 pixels on a disc 112 pixels wide.
        font.setPixelSize(kPhotoSide * 2 / 5);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        QString initials;
        // Skipping empty parts keeps part.at(0) valid when the name has doubled blanks.
        for (const QString& part : school_day::kTeacher.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            initials += part.at(0);
        painter.drawText(image.rect(), Qt::AlignCenter, initials);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// An id already present gets its card replaced. The look-up answers with this object as it is
// stored, so the keys here are the ones the program receives.
void BoxServers::AddAccount(const QString& id, const QString& name, const QString& mobile, const QString& mail,
                            const QString& photo) {
    m_accounts.insert(id, QJsonObject{{"TallimerId", id}, {"Name", name}, {"Mobile", mobile}, {"Mail", mail},
                                      {"Photo", photo}});
}

void BoxServers::PushTestResult(int type, int code, const QString& message) {
    m_box->Push(QStringLiteral("ServerTest"), QJsonObject{{"Code", code}, {"Type", type}, {"Message", message}});
}

// The flag goes up before the push, because RemoteCMSUpdateSet refuses an answer while it is down.
void BoxServers::RequestRemoteUpdate() {
    m_updateRequested = true;
    m_box->Push(QStringLiteral("RemoteCMSUpdate"), QJsonObject{{"Requested", true}});
}

void BoxServers::SettleRemoteUpdate() {
    m_updateRequested = false;
    m_box->Push(QStringLiteral("RemoteCMSUpdateConfirm"), QJsonObject{{"Settled", true}});
}

// Either key, Push or Pull, marks the newer form, and Type and Servers are then ignored. A list
// missing from the state reads as an empty array.
QJsonArray BoxServers::RtmpList(int type) const {
    const QJsonObject state = m_box->State(QLatin1String(kStateKey));
    if (state.contains(QLatin1String("Push")) || state.contains(QLatin1String("Pull")))
        return state.value(QLatin1String(type == 0 ? "Push" : "Pull")).toArray();
    // The older form: one list, of the type it names.
    return state.value(QLatin1String("Type")).toInt() == type ? state.value(QLatin1String("Servers")).toArray()
                                                                : QJsonArray();
}

QString BoxServers::NewRtmpId() { return QStringLiteral("rtmp-%1").arg(++m_rtmpSerial); }

// Both lists are stored as one state value, so the other list is read first and written back with
// the new one. This also converts the older form: with Type 1 and Servers [a] in the state,
// setting type 0 leaves the new list under Push and [a] under Pull.
void BoxServers::SetRtmpList(int type, const QJsonArray& servers) {
    QJsonArray list;
    for (const QJsonValue& v : servers) {
        QJsonObject server = v.toObject();
        if (server.value(QLatin1String("Id")).toString().isEmpty()) server.insert(QStringLiteral("Id"), NewRtmpId());
        list.append(server);
    }
    const QJsonArray push = type == 0 ? list : RtmpList(0);
    const QJsonArray pull = type == 1 ? list : RtmpList(1);
    m_box->SetState(QLatin1String(kStateKey), QJsonObject{{"Push", push}, {"Pull", pull}}, false);
}

// Edits a copy of the list and stores it through SetRtmpList. Every refusal returns before that
// call, so a refused request leaves the state as it was.
BoxSimulator::Reply BoxServers::Rtmp(const QJsonObject& request) {
    // A missing type becomes -1 and is refused; the plain default of 0 would pick the push list.
    const int type = request.value(QLatin1String("Type")).toInt(-1);
    const int operation = request.value(QLatin1String("OperateType")).toInt();
    if (type != 0 && type != 1) return Refusal(kBadRequest, QStringLiteral("no such list"));
    QJsonArray list = RtmpList(type);
    const QJsonObject server = request.value(QLatin1String("Server")).toObject();
    const QString name = server.value(QLatin1String("Name")).toString().trimmed();
    const QString address = server.value(QLatin1String("Address")).toString().trimmed();
    const int index = IndexOf(list, server.value(QLatin1String("Id")).toString());
    switch (operation) {
        case kQuery: break;
        case kAdd:
        case kChange:
            // Both values are trimmed above, so blanks alone count as missing, and blanks around
            // an address do not make AddressTaken refuse it.
            if (name.isEmpty() || address.isEmpty()) return Refusal(kRefused, QStringLiteral("A name and an address are needed"));
            if (!AddressTaken(address)) return Refusal(kRefused, QStringLiteral("Not a server address"));
            if (operation == kAdd) {
                // An add at 63 entries fills the list to 64 and the next one is refused.
                // SetRtmpList does not apply this limit to lists set by a test.
                if (list.size() >= kMaxRtmpServers) return Refusal(kRefused, QStringLiteral("The list is full"));
                list.append(QJsonObject{{"Id", NewRtmpId()}, {"Name", name}, {"Address", address}});
            } else {
                if (index < 0) return Refusal(kNoSuchServer, QStringLiteral("No such server"));
                // The entry keeps its id and its place in the list; fields other than these three
                // are dropped.
                list.replace(index, QJsonObject{{"Id", list.at(index).toObject().value("Id")}, {"Name", name},
                                                {"Address", address}});
            }
            SetRtmpList(type, list);
            break;
        case kDelete:
            if (index < 0) return Refusal(kNoSuchServer, QStringLiteral("No such server"));
            list.removeAt(index);
            SetRtmpList(type, list);
            break;
        default: return Refusal(kBadRequest, QStringLiteral("unknown operation"));
    }
    // The list is read back from the state, so the answer to an add already carries the new id.
    return BoxSimulator::Reply{0, QString(), QJsonObject{{"OperateType", operation}, {"Type", type}, {"Servers", RtmpList(type)}}};
}

void BoxServers::Install() {
    BoxSimulator* box = m_box;
    Reset();
    // The test answers at once (with no item) and then pushes each item's steps.
    box->SetSubscribeHandler(QStringLiteral("ServerTest"), [this](const QJsonObject& r) {
        // Items are expected as strings: a JSON number reads as an empty string here, fails toInt
        // and is skipped, so "1", "x", 3 leaves only 1. The limit counts accepted items, and an
        // item listed twice is tested twice.
        QList<int> items;
        for (const QJsonValue& v : r.value(QLatin1String("Types")).toArray()) {
            if (items.size() >= kMaxTestItems) break;
            bool ok = false;
            const int type = v.toString().toInt(&ok);
            if (ok) items.append(type);
        }
        QPointer<BoxServers> self(this);
        // The steps are looked up when the timer fires, not when the request arrives, so steps set
        // in between still apply.
        QTimer::singleShot(0, this, [self, items] {
            if (!self) return;
            for (int type : items) {
                // Held as a copy, so changing m_steps while a push is handled does not disturb
                // this loop.
                const QList<TestStep> steps =
                    self->m_steps.value(type, {{kTesting, QStringLiteral("Testing")}, {kReachable, QStringLiteral("Reachable")}});
                for (int i = 0; i < steps.size() && i < kMaxTestSteps; ++i)
                    self->PushTestResult(type, steps.at(i).code, steps.at(i).message);
            }
        });
        return BoxSimulator::Reply{};
    });

    // With no account bound the card is an empty object, still answered with result 0. The picture
    // is taken out here and sent only by the look-up.
    box->SetHandler(QStringLiteral("GetSystemTallimerIdInfo"), [this](const QJsonObject&) {
        QJsonObject card = m_accounts.value(m_bound);
        card.remove(QStringLiteral("Photo"));
        return BoxSimulator::Reply{0, QString(), card};
    });
    // Binds nothing yet: it shows the account and remembers its id for the confirmation. A failed
    // look-up leaves the id remembered before in place.
    box->SetHandler(QStringLiteral("SystemBindTallimerId"), [this](const QJsonObject& r) {
        const QString id = r.value(QLatin1String("TallimerId")).toString();
        if (!m_accounts.contains(id)) return Refusal(kRefused, QStringLiteral("No account has this id"));
        m_lookedUp = id;
        return BoxSimulator::Reply{0, QString(), m_accounts.value(id)};
    });
    box->SetHandler(QStringLiteral("SystemBindTallimerIdConfirm"), [this](const QJsonObject& r) {
        const QString id = r.value(QLatin1String("TallimerId")).toString();
        // m_lookedUp starts empty, so without the first test a request with no id would pass as
        // confirmed.
        if (id.isEmpty() || id != m_lookedUp) return Refusal(kRefused, QStringLiteral("Look the account up first"));
        m_bound = id;
        return BoxSimulator::Reply{};
    });
    box->SetHandler(QStringLiteral("SystemUnbindTallimerId"), [this](const QJsonObject& r) {
        // The empty test matters for the same reason: unbound, a request without an id would equal
        // m_bound and be answered as a success.
        if (m_bound.isEmpty() || r.value(QLatin1String("TallimerId")).toString() != m_bound)
            return Refusal(kRefused, QStringLiteral("The box is not bound to this account"));
        m_bound.clear();
        return BoxSimulator::Reply{};
    });

    box->SetHandler(QStringLiteral("LocalCMSGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Backend", m_cms}}};
    });
    box->SetHandler(QStringLiteral("LocalCMSSet"), [this](const QJsonObject& r) {
        const QString address = r.value(QLatin1String("Backend")).toString();
        if (!AddressTaken(address)) return Refusal(kRefused, QStringLiteral("Not a server address"));
        m_cms = address;
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Backend", m_cms}}};
    });
    box->SetHandler(QStringLiteral("CampusRadioServerGet"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Address", m_radio}}};
    });
    box->SetHandler(QStringLiteral("CampusRadioServerSet"), [this](const QJsonObject& r) {
        const QString address = r.value(QLatin1String("Address")).toString();
        if (!AddressTaken(address)) return Refusal(kRefused, QStringLiteral("Not a server address"));
        m_radio = address;
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Address", m_radio}}};
    });
    box->SetHandler(QStringLiteral("KLGetServer"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Address", m_klServer}}};
    });
    // Unlike the two setters above, this answers without the stored address; KLGetServer returns
    // it.
    box->SetHandler(QStringLiteral("KLSetServer"), [this](const QJsonObject& r) {
        const QString address = r.value(QLatin1String("Address")).toString();
        if (!AddressTaken(address)) return Refusal(kRefused, QStringLiteral("Not a server address"));
        m_klServer = address;
        return BoxSimulator::Reply{};
    });
    // The room belongs to BoxSchoolPlatform and only its display name is kept here. Without a
    // platform or a bound room both fields are empty, even if a name was set.
    box->SetHandler(QStringLiteral("KLGetBindedRoom"), [this](const QJsonObject&) {
        BoxSchoolPlatform* platform = BoxSchoolPlatform::Of(m_box);
        const QString room = platform ? platform->BoundRoom() : QString();
        const QString name = room.isEmpty() ? QString() : (m_roomName.isEmpty() ? room : m_roomName);
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"RoomId", room}, {"RoomName", name}}};
    });
    box->SetHandler(QStringLiteral("KLUnbindRoom"), [this](const QJsonObject&) {
        BoxSchoolPlatform* platform = BoxSchoolPlatform::Of(m_box);
        // This has to precede the status check, which dereferences the platform.
        if (!platform || platform->BoundRoom().isEmpty()) return Refusal(kRefused, QStringLiteral("No room is bound"));
        if (platform->Status() == BoxSchoolPlatform::kRunning) return Refusal(kRefused, QStringLiteral("A class is under way"));
        platform->SetBoundRoom(QString());
        // Otherwise the next room bound would answer with the old room's name.
        m_roomName.clear();
        // The status push follows the answer.
        QPointer<BoxSchoolPlatform> p(platform);
        // The timer's context is this object, not the platform, so the pointer guards against a
        // platform deleted in the meantime.
        QTimer::singleShot(0, this, [p] {
            if (p) p->SetStatus(BoxSchoolPlatform::kRoomChoice);
        });
        return BoxSimulator::Reply{};
    });

    box->SetHandler(QStringLiteral("RTMPOperate"), [this](const QJsonObject& r) { return Rtmp(r); });

    // The answer carries the present flag, so a program that subscribes after the push still
    // learns of an open request.
    box->SetSubscribeHandler(QStringLiteral("RemoteCMSUpdate"), [this](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Requested", m_updateRequested}}};
    });
    box->SetSubscribeHandler(QStringLiteral("RemoteCMSUpdateConfirm"), [](const QJsonObject&) {
        return BoxSimulator::Reply{0, QString(), QJsonObject{{"Settled", false}}};
    });
    box->SetHandler(QStringLiteral("RemoteCMSUpdateSet"), [this](const QJsonObject& r) {
        // A missing value reads as 0 and is refused. Both 1 and 2 are handled alike from here on.
        const int confirm = r.value(QLatin1String("Confirm")).toInt();
        if (confirm != 1 && confirm != 2) return Refusal(kBadRequest, QStringLiteral("confirm 1 or 2"));
        if (!m_updateRequested) return Refusal(kRefused, QStringLiteral("No update is asked for"));
        // When this is off, the request stays open until a test calls SettleRemoteUpdate itself.
        if (m_settleOnAnswer) {
            QPointer<BoxServers> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self) self->SettleRemoteUpdate();
            });
        }
        return BoxSimulator::Reply{};
    });
}

void InstallServersBehaviour(BoxSimulator* box) { new BoxServers(box); }
