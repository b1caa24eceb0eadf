// The box list on a shared network: rows kept in the list's order as boxes come, change and go;
// the card's menu and lesson time from a box's announcement; the bounds on boxes and on
// announcements per address; the window answering during a flood; and teacher pictures that
// cannot take the memory.
#include <QtTest>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QUdpSocket>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "ProcessProbes.h"
#include "AnnouncementFlood.h"
#include "DataCenter.h"
#include "DeviceItemDelegate.h"
#include "LoginRoles.h"
#include "LoginWidgetController.h"
#include "OVManager.h"
#include "SQLManager.h"
#include "ShellFixture.h"
#include "TestNet.h"
#include "TextBound.h"

namespace {

quint16 DiscoveryPort() { return testnet::Port(7); }

QString Address(int n) { return testnet::Address(n); }

using probes::ResetPeak;
using probes::StatusKiB;

// The rows as keys: "#<title>" for a header, the hardware id for a box.
QStringList RowKeys(const QStandardItemModel* model) {
    QStringList keys;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QStandardItem* item = model->item(i);
        keys << (item->data(LoginRole::Kind).toInt() == 0 ? "#" + item->data(LoginRole::Data).toString()
                                                          : item->data(Qt::DisplayRole).toString());
    }
    return keys;
}

int BoxRows(const QStandardItemModel* model) {
    int n = 0;
    for (int i = 0; i < model->rowCount(); ++i) n += model->item(i)->data(LoginRole::Kind).toInt() == 1 ? 1 : 0;
    return n;
}

QStandardItem* RowOf(const QStandardItemModel* model, const QString& hwid) {
    for (int i = 0; i < model->rowCount(); ++i) {
        QStandardItem* item = model->item(i);
        if (item->data(LoginRole::Kind).toInt() == 1 && item->data(Qt::DisplayRole).toString() == hwid) return item;
    }
    return nullptr;
}

// What the list rules give for these boxes.
QStringList ExpectedKeys(const QList<Device>& boxes) {
    QList<Device> recent, others;
    LoginWidgetController::GroupBoxes(boxes, &recent, &others);
    QStringList keys;
    if (!recent.isEmpty()) keys << "##1472";
    for (const Device& d : recent) keys << d.GetHWId();
    keys << "##1473";
    for (const Device& d : others) keys << d.GetHWId();
    return keys;
}

QImage Card(const Device& device) {
    QStandardItemModel model;
    auto* item = new QStandardItem();
    item->setData(QVariant::fromValue(device), LoginRole::Data);
    item->setData(1, LoginRole::Kind);
    model.appendRow(item);
    QImage image(266, 156, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    DeviceItemDelegate().paint(&painter, option, model.index(0, 0));
    return image;
}

QByteArray Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

}  // namespace

class TestBoxList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        shell::PrepareEnvironment(QStringLiteral("tst_box_list"), DiscoveryPort());
        m_manager = OVManager::ShareInstance();
        QVERIFY(m_manager->CanRun());
        QVERIFY(m_manager->Run());
        QVERIFY(Login());
    }

    void rowsFollowListRulesAsBoxesComeAndGo();
    void cardShowsMenuAndLessonTimeFromAnnouncement();
    void announcementsPerAddressAreBounded();
    void honestBoxHeardAfterBurst_data();
    void honestBoxHeardAfterBurst();
    void honestBoxHeardAfterEmptyNotice();
    void floodKeepsListBoundedAndWindowAnswering();
    void teacherPicturesStayWithinMemoryBound();
    void longAnnouncedNamesAreCut_data();
    void longAnnouncedNamesAreCut();

private:
    LoginWidgetController* Login() { return m_manager->LoginController(); }
    bool Listed(const QString& hwid) {
        for (const Device& d : DeviceFinder::ShareInstance()->GetDevices())
            if (d.GetHWId() == hwid) return true;
        return false;
    }

    OVManager* m_manager = nullptr;
};

// Boxes come, change and go one at a time: each change moves or touches its own row only, and the
// rows always stand as the list rules (recent boxes first, then the others by name) put them.
void TestBoxList::rowsFollowListRulesAsBoxesComeAndGo() {
    QVERIFY(DeviceFinder::ShareInstance()->GetDevices().isEmpty());
    QMap<QString, Device> boxes;
    auto make = [](const QString& name) {
        Device d;
        d.SetHWId("HW-" + name);
        d.SetFriendName(name);
        return d;
    };
    // Four were logged in to before (the latest three are recent), two never.
    for (const char* name : {"delta", "Alpha", "charlie", "bravo"}) {
        QVERIFY(m_manager->GetSQLManager()->SaveConnectedBox(make(name)));
    }
    LoginWidgetController login;  // reads the database afresh
    QStandardItemModel* model = login.SourceModel();
    auto withTime = [&](Device d) {
        d.SetConnectTime(m_manager->GetSQLManager()->GetConnectedBoxByHWID(d.GetHWId()).GetConnectTime());
        return d;
    };
    for (const char* name : {"echo", "charlie", "Alpha", "foxtrot", "delta", "bravo"}) {
        const Device d = make(name);
        boxes.insert(d.GetHWId(), withTime(d));
        login.OnDeviceAppear(d);
        QCOMPARE(RowKeys(model), ExpectedKeys(boxes.values()));
    }
    QCOMPARE(RowKeys(model).at(0), QString("##1472"));
    QCOMPARE(RowKeys(model).at(4), QString("##1473"));

    // A change keeps the box's row; a new name moves it among the others.
    QStandardItem* echo = RowOf(model, "HW-echo");
    QStandardItem* bravo = RowOf(model, "HW-bravo");
    Device renamed = make("echo");
    renamed.SetFriendName("Zulu");
    boxes.insert(renamed.GetHWId(), renamed);
    login.OnDeviceUpdate(renamed);
    QCOMPARE(RowKeys(model), ExpectedKeys(boxes.values()));
    QCOMPARE(RowOf(model, "HW-echo"), echo);
    QCOMPARE(RowOf(model, "HW-bravo"), bravo);
    QCOMPARE(echo->data(LoginRole::SearchKey).toString(), QString("ZULU"));
    const QStringList keys = RowKeys(model);
    renamed.SetStatus(2);  // a change that keeps the name keeps the place and refreshes the row
    login.OnDeviceUpdate(renamed);
    QCOMPARE(RowKeys(model), keys);
    QCOMPARE(echo->data(LoginRole::Data).value<Device>().GetStatus(), 2);

    // A recent box goes: the next logged-in box becomes recent; then every recent box goes.
    for (const char* name : {"bravo", "charlie", "Alpha", "delta"}) {
        boxes.remove(QStringLiteral("HW-") + name);
        login.OnDeviceDismiss(make(name));
        QCOMPARE(RowKeys(model), ExpectedKeys(boxes.values()));
    }
    QCOMPARE(RowKeys(model), QStringList({"##1473", "HW-foxtrot", "HW-echo"}));
    QCOMPARE(RowOf(model, "HW-echo"), echo);
    for (const QString& id : boxes.keys()) login.OnDeviceDismiss(boxes.value(id));
    QCOMPARE(RowKeys(model), QStringList({"##1473"}));
}

void TestBoxList::cardShowsMenuAndLessonTimeFromAnnouncement() {
    BoxSimulator::Options o = shell::BoxOptions(Address(2), DiscoveryPort());
    o.status = 3;  // being operated, with a lesson: only the menu value draws the button
    o.menu = 1;
    o.durationString = QStringLiteral("00:42");
    BoxSimulator box(o);
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(RowOf(Login()->SourceModel(), o.hwid), 10000);
    const Device announced = RowOf(Login()->SourceModel(), o.hwid)->data(LoginRole::Data).value<Device>();
    QCOMPARE(announced.GetMenu(), 1);
    QCOMPARE(announced.GetDurationString(), QString("00:42"));

    Device plain = announced;
    plain.SetMenu(0);
    plain.SetDurationString(QString());
    const QImage card = Card(announced);
    const QImage without = Card(plain);
    const QRect button = DeviceItemDelegate::MenuButtonRect(card.rect());
    const QRect lessonTime(1 + 115, 1 + 53, 120, 15);
    QVERIFY(card.copy(button) != without.copy(button));
    QVERIFY(card.copy(lessonTime) != without.copy(lessonTime));
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!Listed(o.hwid), 10000);
}

// One address sending far faster than a box announces is heard only up to its share per second.
void TestBoxList::announcementsPerAddressAreBounded() {
    QSignalSpy appeared(DeviceFinder::ShareInstance(), &DeviceFinder::DeviceAppear);
    AnnouncementFlood::Options f;
    f.sources = QStringList{Address(20)};
    f.port = DiscoveryPort();
    f.count = 200;
    f.perTick = 200;
    AnnouncementFlood flood(f);
    QString error;
    QVERIFY2(flood.Start(&error), qPrintable(error));
    QTRY_VERIFY(flood.IsDone());
    // A real box announcing afterwards: once it is heard, every datagram before it was read.
    BoxSimulator box(shell::BoxOptions(Address(21), DiscoveryPort()));
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(Listed(box.GetOptions().hwid), 10000);
    const int fromFlood = appeared.count() - 1;
    QVERIFY2(fromFlood >= 1 && fromFlood <= 2 * DeviceFinder::kMaxAnnouncementsPerSecond,
             qPrintable(QString::number(fromFlood)));
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceFinder::ShareInstance()->GetDevices().isEmpty(), 10000);
}

// A burst larger than one turn of reading, sent at once, then an honest box: reading goes on
// after the burst, so the box is listed within a few of its announcements.
void TestBoxList::honestBoxHeardAfterBurst_data() {
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("count");
    QTest::newRow("300 from one address") << 1 << 300;
    QTest::newRow("300 from thirty addresses") << 30 << 300;
    QTest::newRow("1000 from thirty addresses") << 30 << 1000;
}

void TestBoxList::honestBoxHeardAfterBurst() {
    QFETCH(int, sources);
    QFETCH(int, count);
    constexpr int kHeardWithinMs = 5000;  // generous: the box announces every second
    for (int round = 0; round < 3; ++round) {
        AnnouncementFlood::Options f;
        for (int n = 0; n < sources; ++n) f.sources << Address(70 + n);
        f.port = DiscoveryPort();
        f.count = count;
        f.perTick = count;
        AnnouncementFlood flood(f);
        QString error;
        QVERIFY2(flood.Start(&error), qPrintable(error));
        QTRY_VERIFY(flood.IsDone());
        BoxSimulator box(shell::BoxOptions(Address(23), DiscoveryPort()));
        QVERIFY(box.Start());
        QTRY_VERIFY_WITH_TIMEOUT(Listed(box.GetOptions().hwid), kHeardWithinMs);
        box.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(DeviceFinder::ShareInstance()->GetDevices().isEmpty(), 15000);
    }
}

// The socket's read notice can come after a turn has already emptied the socket (a burst read in
// turns, the next turn run first): reading nothing then must not leave discovery deaf for good.
void TestBoxList::honestBoxHeardAfterEmptyNotice() {
    auto* socket = DeviceFinder::ShareInstance()->findChild<QUdpSocket*>();
    QVERIFY(socket);
    QVERIFY(!socket->hasPendingDatagrams());
    int notices = 0;
    for (QSocketNotifier* notifier : socket->findChildren<QSocketNotifier*>()) {
        if (notifier->type() != QSocketNotifier::Read) continue;
        QEvent activated(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &activated);
        ++notices;
    }
    QCOMPARE(notices, 1);
    BoxSimulator box(shell::BoxOptions(Address(24), DiscoveryPort()));
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(Listed(box.GetOptions().hwid), 5000);
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceFinder::ShareInstance()->GetDevices().isEmpty(), 15000);
}

// 3000 announcements, each a new box, from thirty addresses within about a second: the finder and
// the list never hold more than the bound, and the window keeps up (the flood is sent from this
// thread's own event loop, so it runs late when the loop is kept busy).
void TestBoxList::floodKeepsListBoundedAndWindowAnswering() {
    constexpr int kAnswerBoundMs = 2000;   // generous: an idle loop answers within milliseconds
    constexpr int kLongVanishMs = 30000;   // the flood's boxes stay while the bound is checked
#ifdef ORVANTA_SANITIZED
    constexpr int kFloodWaitMs = 200000;   // instrumented and slow: the flood still ends
#else
    constexpr int kFloodWaitMs = 60000;
#endif
    DeviceFinder* finder = DeviceFinder::ShareInstance();
    finder->SetVanishTime(kLongVanishMs);
    // Back to the settings' vanish time however this test ends: the next tests wait for boxes to go.
    const auto restoreVanish = qScopeGuard([this, finder] {
        finder->SetVanishTime(m_manager->GetSettings()->GetDeviceVanishTime());
    });
    QSignalSpy appeared(finder, &DeviceFinder::DeviceAppear);
    int mostListed = 0;
    QObject watch;
    connect(finder, &DeviceFinder::DeviceAppear, &watch,
            [&] { mostListed = qMax(mostListed, finder->GetDevices().size()); });
    AnnouncementFlood::Options f;
    for (int n = 30; n < 60; ++n) f.sources << Address(n);
    f.port = DiscoveryPort();
    f.count = 3000;
    f.perTick = 30;
    f.tickMs = 10;
    AnnouncementFlood flood(f);
    QString error;
    QVERIFY2(flood.Start(&error), qPrintable(error));

    // The longest the event loop stayed away while the flood came.
    probes::EventLoopGap gap;
    QTRY_VERIFY_WITH_TIMEOUT(flood.IsDone(), kFloodWaitMs);
    const qint64 floodMs = gap.ElapsedMs();
    BoxSimulator box(shell::BoxOptions(Address(22), DiscoveryPort()));
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(Listed(box.GetOptions().hwid), 30000);
    gap.Stop();

    bool answered = false;
    const qint64 posted = gap.ElapsedMs();
    qint64 answeredAfter = -1;
    QMetaObject::invokeMethod(this, [&] {
        answered = true;
        answeredAfter = gap.ElapsedMs() - posted;
    }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);

    qInfo("flood: %d boxes appeared, at most %d listed, sent in %lld ms, longest gap %lld ms", appeared.count(),
          mostListed, floodMs, gap.LongestMs());
    QVERIFY2(appeared.count() > DeviceFinder::kMaxDevices, qPrintable(QString::number(appeared.count())));
    QVERIFY2(mostListed <= DeviceFinder::kMaxDevices, qPrintable(QString::number(mostListed)));
    QVERIFY(BoxRows(Login()->SourceModel()) <= DeviceFinder::kMaxDevices);
    QVERIFY(BoxRows(Login()->SourceModel()) > DeviceFinder::kMaxDevices / 2);  // the flood's boxes are still there
    QVERIFY(Listed(box.GetOptions().hwid));  // a real box keeps its place through the flood
#ifndef ORVANTA_SANITIZED  // an instrumented build keeps the bounds on boxes, not on time
    QVERIFY2(gap.LongestMs() < kAnswerBoundMs, qPrintable(QString::number(gap.LongestMs())));
    QVERIFY2(answeredAfter < kAnswerBoundMs, qPrintable(QString::number(answeredAfter)));
#endif
    box.Stop();
    finder->SetVanishTime(m_manager->GetSettings()->GetDeviceVanishTime());
    QTRY_VERIFY_WITH_TIMEOUT(finder->GetDevices().isEmpty(), 15000);
    QCOMPARE(BoxRows(Login()->SourceModel()), 0);
}

// Teacher photos that are 30 MiB of something else, or small files declaring a 10000 x 10000
// picture or a 5000 x 5000 grey one, leave the memory about where it was; an avatar larger than a
// small place takes (a 12-megapixel camera photo) is not shown; a normal photo and one at the
// small bound (a 4K screen) still show, kept as small as the card shows them.
void TestBoxList::teacherPicturesStayWithinMemoryBound() {
    constexpr qint64 kGrowthBoundKiB = 200 * 1024;
    QTemporaryDir sandbox;
    struct Photo {
        QString teacher;
        BoxSimulator::FileAnswer answer;
        bool shown;
    };
    QList<Photo> photos;
    BoxSimulator::FileAnswer junk;
    junk.body = QByteArray(30 * 1024 * 1024, 'x');
    junk.contentType = "image/png";
    BoxSimulator::FileAnswer bomb;
    bomb.body = BoxSimulator::BlankPng(10000, 10000);
    BoxSimulator::FileAnswer greyBomb;  // within the size for RGB, but Qt decodes grey whole
    greyBomb.body = BoxSimulator::BlankPng(5000, 5000);
    BoxSimulator::FileAnswer camera;
    camera.body = BoxSimulator::BlankPng(4000, 3000, true);
    BoxSimulator::FileAnswer large;
    large.body = BoxSimulator::BlankPng(3840, 2160, true);
    BoxSimulator::FileAnswer normal;
    normal.body = Png(400, 300);
    photos << Photo{"t-junk", junk, false} << Photo{"t-bomb", bomb, false} << Photo{"t-grey", greyBomb, false}
           << Photo{"t-camera", camera, false} << Photo{"t-large", large, true} << Photo{"t-normal", normal, true};

    ResetPeak();  // the peak from here on, not that of making the pictures above
    const qint64 rssBefore = StatusKiB("VmRSS");
    const qint64 peakBefore = StatusKiB("VmHWM");
    QVERIFY(rssBefore > 0 && peakBefore > 0);
    std::vector<std::unique_ptr<BoxSimulator>> boxes;
    for (int i = 0; i < photos.size(); ++i) {
        BoxSimulator::Options o = shell::BoxOptions(Address(10 + i), DiscoveryPort());
        o.httpPort = 9072;
        o.sandbox = sandbox.path();
        o.status = 2;
        o.classTeacherId = photos[i].teacher;
        o.classTeacherPhoto = QStringLiteral("photos/%1.png").arg(photos[i].teacher);
        boxes.push_back(std::make_unique<BoxSimulator>(o));
        boxes.back()->SetFileAnswer(o.classTeacherPhoto, photos[i].answer);
        QVERIFY(boxes.back()->Start());
    }
    DataCenter* data = m_manager->GetDataCenter();
    for (const Photo& photo : photos) {
        if (photo.shown) {
            QTRY_VERIFY_WITH_TIMEOUT(!data->GetHDKTAvatar(photo.teacher).isNull(), 20000);
            const QPixmap kept = data->GetHDKTAvatar(photo.teacher);
            QVERIFY2(kept.width() <= 90 && kept.height() <= 90, qPrintable(photo.teacher));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(shell::LogContains("teacher picture not shown: " + photo.teacher), 20000);
            QVERIFY(data->GetHDKTAvatar(photo.teacher).isNull());
        }
    }
    const qint64 rssGrowth = StatusKiB("VmRSS") - rssBefore;
    const qint64 peakGrowth = StatusKiB("VmHWM") - peakBefore;
    qInfo("teacher pictures: memory grew by %lld KiB, its peak by %lld KiB", rssGrowth, peakGrowth);
    QVERIFY2(rssGrowth < kGrowthBoundKiB, qPrintable(QString::number(rssGrowth)));
    QVERIFY2(peakGrowth < kGrowthBoundKiB, qPrintable(QString::number(peakGrowth)));
    // The card of the normal photo's box shows it.
    QStandardItem* row = nullptr;
    for (int i = 0; i < Login()->SourceModel()->rowCount(); ++i) {
        QStandardItem* item = Login()->SourceModel()->item(i);
        if (item->data(LoginRole::TeacherId).toString() == "t-normal") row = item;
    }
    QVERIFY(row);
    QTRY_VERIFY(!row->data(LoginRole::Picture).value<QPixmap>().isNull());
    for (auto& box : boxes) box->Stop();
}

// A name as long as one datagram holds (64,000 characters) is cut to one line where the finder reads
// it: the finder's record and the list's row hold the cut name, never the whole one.
void TestBoxList::longAnnouncedNamesAreCut_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("address");
    QTest::newRow("box name") << "FriendName" << 40;
    QTest::newRow("class teacher's name") << "ClassTeacherName" << 41;
}

void TestBoxList::longAnnouncedNamesAreCut() {
    QFETCH(QString, field);
    QFETCH(int, address);
    constexpr int kAnnouncedLength = 64000;
    const QString announced = QString(kAnnouncedLength - 1, QLatin1Char('n')) + QLatin1Char('Z');
    BoxSimulator::Options o = shell::BoxOptions(Address(address), DiscoveryPort());
    o.status = 2;
    if (field == "FriendName") o.name = announced;
    BoxSimulator box(o);
    if (field == "ClassTeacherName") box.SetCardTeacher(QStringLiteral("t-long"), announced, 1);
    QVERIFY(box.Start());
    QTRY_VERIFY_WITH_TIMEOUT(RowOf(Login()->SourceModel(), o.hwid), 10000);
    const auto check = [&](const Device& device, const char* where) {
        const QString kept = field == "FriendName" ? device.GetFriendName() : device.GetClassTeacherName();
        QVERIFY2(kept.size() <= text_bound::kMaxNameLength, qPrintable(QStringLiteral("%1: %2 characters")
                                                                         .arg(where).arg(kept.size())));
        QVERIFY2(kept.startsWith(announced.left(100)) && kept.endsWith(QChar(0x2026)), where);
    };
    Device found;
    for (const Device& d : DeviceFinder::ShareInstance()->GetDevices())
        if (d.GetHWId() == o.hwid) found = d;
    check(found, "the finder");
    if (QTest::currentTestFailed()) return;
    check(RowOf(Login()->SourceModel(), o.hwid)->data(LoginRole::Data).value<Device>(), "the list's row");
    box.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!Listed(o.hwid), 10000);
}

QTEST_MAIN(TestBoxList)
#include "tst_box_list.moc"
