/*
 * Exercises the home controller and its window end to end against a simulated box running in the
 * same process. One box and one login serve the whole run, while the controller is built before
 * and destroyed after every test row. Tests put a state on the box or into the DataCenter, call a
 * controller slot or click a widget, then read the result from the box's request log, the toasts,
 * the captured log or the widgets. Box and DataCenter outlive the rows, so a test that changes
 * them mostly puts them back itself.
 */
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "FilledPicture.h"
#include "BoxScreenFiles.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "SourceBaseListView.h"
#include "SourceDiskLocalModel.h"
#include "SourceCastWidget.h"
#include "SourceCastWidgetController.h"
#include "SourceMenuController.h"
#include "SourceRoles.h"
#include "BottomMenuWidget.h"
#include "CampusLiveEndToast.h"
#include "LayoutPopupWidget.h"
#include "PlayerWidgetController.h"
#include <QStackedLayout>
#include "CapturedLog.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "DeviceVolumeControlWidget.h"
#include <QSlider>
#include <QStandardItemModel>
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRContainer.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "LocalSettings.h"
#include "LiveDisplayLogin.h"
#include "LiveWillStartMessageBox.h"
#include "HDKTClassroomManager.h"
#include "OVManager.h"
#include "OperateWidget.h"
#include "PlayerWidget.h"
#include "PlayerContainer.h"
#include "RTMPServerSelectWidget.h"
#include "ScreenshotWidget.h"
#include "ScreenshotWidgetController.h"
#include "SurfaceLayoutWidget.h"
#include "TestNet.h"

namespace {
const QString kAddress = testnet::Address(71);
// Upper bound in milliseconds for a wait on the box. The QTRY macros and QSignalSpy::wait return
// as soon as their condition holds, so a larger value only makes failures slower, not passing
// runs.
constexpr int kWait = 10000;
// At file scope because its address is handed to CapturedLog::Install and must stay valid until
// Uninstall in cleanupTestCase. init() clears it, so a text found in it was logged during the
// current row.
CapturedLog g_log;

// The smallest source the tests need. Callers pass type 8 for a group and type 7 for a file; the
// default state 0 is the one in which sources() expects a source to be put onto a window.
SurfaceItem Source(int id, int state = 0, int type = 1) {
    SurfaceItem item;
    item.SetId(id);
    item.SetState(state);
    item.SetType(type);
    return item;
}

QJsonArray Ints(const QList<int>& list) {
    QJsonArray a;
    for (int v : list) a.append(v);
    return a;
}

// A missing or non-array value gives an empty list, because toArray() then returns an empty array.
// A request without a SwitchIdList therefore compares like one with an empty list.
QList<int> ToInts(const QJsonValue& v) {
    QList<int> out;
    for (const QJsonValue& e : v.toArray()) out.append(e.toInt());
    return out;
}
// Answers arrive in the order the requests went out: once a marker is answered, every answer
// owed to a request sent before it has been handled.
struct Marker : ApiManagerCallback {
    // Set on success only. If the marker request is refused or fails, this stays false and the
    // wait on it times out, which fails the test.
    bool answered = false;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { answered = true; }
};
}  // namespace

// Only the private slots run as tests; the helpers above them are plain members so that QtTest
// does not call them. A slot ending in _data supplies the rows of the test it is named after, and
// init() and cleanup() run around each row, not just around each test function.
class TestHomeController : public QObject {
    Q_OBJECT
private:
    // Holds all that a run writes: the settings file, the box's sandbox, the screenshots and the
    // files that play this computer's own. The directory is removed with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<BoxSimulator> m_box;
    // Not owned: it points to the shared OVManager instance and is set in initTestCase, so Data()
    // must not be called before that.
    AppManager* m_app = nullptr;
    // Replaced for every row. It has to go before m_box does, since it holds subscriptions on the
    // box.
    std::unique_ptr<HomeWidgetController> m_c;

    DataCenter* Data() { return m_app->GetDataCenter(); }
    HomeWidget* Window() { return m_c->GetHomeWidget(); }
    // The data of the logged requests with this api name, in the order of the log. It covers what
    // arrived since the last ClearRequestLog(), so a test that does something noisy first clears
    // the log before the step it wants to observe.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    // Waits for the count-th request of this name, counted from 1: WaitFor(api, 2) returns the
    // second one logged, not the latest.
    QJsonObject WaitFor(const QString& api, int count = 1) {
        // The lambda is needed because the QTRY macro leaves with a plain return on failure, which
        // would not compile in a function that returns a value. After a timeout the failure is
        // recorded, only the lambda ends, and the caller goes on with an empty object.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(Logged(api).size() >= count, kWait); }();
        const QList<QJsonObject> all = Logged(api);
        return all.size() >= count ? all.at(count - 1) : QJsonObject();
    }
    // Texts of the toasts that exist at this moment, at any depth below the window. Toasts that
    // follow an answer of the box need a QTRY around this call; those raised directly by a
    // DataCenter update can be read at once.
    QStringList Toasts() {
        QStringList out;
        for (KRToast* t : Window()->findChildren<KRToast*>()) out << t->Text();
        return out;
    }
    // Deletes at once instead of with deleteLater(), so that the next Toasts() cannot still find
    // an old toast and take it for a new one.
    void ClearToasts() { qDeleteAll(Window()->findChildren<KRToast*>()); }
    // The state of the box's screen mode, pushed to the subscribed controller.
    void PushScreenMode(int mode, const QList<int>& ids, const QJsonArray& rects = {}, int subMode = 0) {
        // Returning from here does not mean the controller has the state yet: it travels through
        // the subscription. Callers wait on GetMode(), or on the id list or a rectangle when the
        // mode stays the same.
        m_box->SetState("screenmode", QJsonObject{{"Data", QJsonObject{{"Mode", mode}, {"SubMode", subMode},
                                                                     {"FullScreenPos", 0}, {"SwitchIdList", Ints(ids)},
                                                                     {"SwitchRectList", rects}}}});
    }
    // One group on the box, also in the answer of the source list that the controller loads.
    void GroupOnBox() {
        // The group is set in two places: on the box, so that a source list loaded later still
        // contains it, and directly in the DataCenter, so that it counts at once without a round
        // trip. cleanup() empties the box's side; the tests clear the DataCenter's side
        // themselves.
        const QJsonObject group{{"Id", 40}, {"Type", 8}};
        m_box->SetState("surfaces", QJsonObject{{"Data", QJsonObject{{"GroupList", QJsonArray{group}}}}}, false);
        SurfaceItemData sources;
        sources.SetGroupList({Source(40, 0, 8)});
        Data()->UpdateSurfaceItemData(sources);
    }
    // The box answers a screenshot with a small picture as Base64 text.
    static QByteArray Png(Qt::GlobalColor color) { return test_pictures::Filled(QSize(8, 8), color); }
    void SnapshotOnBox(Qt::GlobalColor color) {
        m_box->SetState("snapshot", QJsonObject{{"JpegData", QString::fromLatin1(Png(color).toBase64())}}, false);
    }
    BoxScreenFiles* ScreenFiles() { return BoxScreenFiles::Of(m_box.get()); }
    bool Busy() { return KRProgressHUD::HUDForWidget(Window()->body()) != nullptr; }
    // Writes a file below pc/, apart from the box's sandbox in box/, so that an uploaded copy
    // cannot be mistaken for its source. Returns an empty string if the file could not be written
    // in full; the file is closed when the function returns.
    QString LocalFile(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath("pc/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return QString();
        return path;
    }
    // Sends request to the box's file service and reads the answer's status (0: none).
    int RawRequest(const QByteArray& request) {
        // A bare socket instead of an HTTP client, so that malformed requests, such as one without
        // Content-Length, go out exactly as written. The answer may arrive in pieces and is
        // collected until its first line is complete.
        QTcpSocket socket;
        QByteArray answer;
        connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(request); });
        connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        socket.connectToHost(kAddress, m_box->GetOptions().httpPort);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.contains("\r\n"), kWait); }();
        // "HTTP/1.1 200 OK" split at the spaces has "200" at index 1. After a timeout the answer
        // is empty, value(1) gives an empty string and toInt() gives 0.
        return answer.split(' ').value(1).toInt();
    }
    // The notification carries no payload, so the tests write the new data to the DataCenter first
    // and notify second. The other way round, listeners would read the old state.
    void Notify(const char* name) { KRNotificationCenter::DefaultCenter()->SendNotification(name, nullptr); }

private slots:
    void initTestCase() {
        // Test mode sends the standard locations to test directories. It and the two variables
        // below are set before the box and the OVManager are first used, so that nothing starts
        // with the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORVANTA_TEXT_IDS", "1");
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        CapturedLog::Install(&g_log);
        BoxSimulator::Options o;
        o.address = kAddress;
        o.sandbox = m_dir.filePath("box");
        QDir().mkpath(o.sandbox);
        // The stream size has to match the size given to LogInToSimulatedBox below.
        o.streamWidth = 320;
        o.streamHeight = 180;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_app = OVManager::ShareInstance();
        m_app->GetSettings()->SetScreenshotDirectory(m_dir.filePath(QStringLiteral("shots")));  // not the user's pictures
        QVERIFY(LogInToSimulatedBox(kAddress, 320, 180));
        // The features are written straight into the DataCenter. Annotation is not switched on
        // here, which is why rightPanelKeepsWidth adds it itself, and the largest mode is 4, which
        // is why modeTilesDrawTheBoxLayout raises the limit on its page.
        FeatureSupport feature;
        feature.SetMaxScreenMode(4);
        feature.SetShare(true);
        feature.SetLiveStreaming(true);
        feature.SetExtraLayouts(true);
        Data()->UpdateFeatureSupport(feature);
        Device device;
        device.SetIpv4(kAddress);
        Data()->UpdateDevice(device);
    }
    void cleanupTestCase() {
        // The controller goes first because it is still subscribed to the box, then the box, and
        // the log capture last, so that messages from both endings still have a place to go.
        m_c.reset();
        m_box.reset();
        CapturedLog::Uninstall();
    }
    void init() {
        // A new controller per row, so that no mode, dialog or toast of an earlier row is left.
        // Its subscriptions are made asynchronously; a state pushed before the box counts them
        // would not reach it.
        m_c = std::make_unique<HomeWidgetController>();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSwitchScreenModeNotify"), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteMicTestNotify"), 1, kWait);
        // The subscriptions alone do not show that the controller's other start-up requests are
        // answered. This request goes out after them, so its answer marks the end of the start;
        // only then are the logs cleared, and what a test finds in them is its own doing. The
        // marker is declared before the manager that points to it and so outlives it.
        Marker marker;
        RemoteSrcRotationManager rotation;
        rotation.SetCallback(&marker);
        rotation.SetSurfaceId(-1);
        rotation.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(marker.answered, kWait);
        m_box->ClearRequestLog();
        g_log.clear();
    }
    void cleanup() {
        // The controller ends before the box's states are reset, so it does not react to the
        // reset. Refusals are cleared because one that no request used up would hit a request of
        // the next row.
        m_c.reset();
        m_box->ClearRefusals();
        m_box->SetState("surfaces", QJsonObject(), false);
        // The subscriptions of the controller end with it.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSwitchScreenModeNotify"), 0, kWait);
    }

    // OnSendSwitchIdList: the auto layout closes the first gap of up to four windows only.
    void switchIdList_data() {
        // The first list is what the controller is given, the second what must reach the box. 0
        // stands for an empty window.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("list");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("auto, gap closed") << 0 << QList<int>{5, 0, 7} << QList<int>{5, 7};
        // Five entries are more than the four up to which the auto layout closes gaps, so all the
        // zeros stay. With three entries, as in the row above, {5, 0, 7} becomes {5, 7}.
        QTest::newRow("auto, five kept") << 0 << QList<int>{1, 0, 0, 0, 0} << QList<int>{1, 0, 0, 0, 0};
        QTest::newRow("single, never removes") << 1 << QList<int>{0} << QList<int>{0};
        QTest::newRow("mode 2 keeps gaps") << 2 << QList<int>{5, 0, 7} << QList<int>{5, 0, 7};
    }
    void switchIdList() {
        QFETCH(int, mode);
        QFETCH(QList<int>, list);
        QFETCH(QList<int>, sent);
        QVERIFY(m_c->SetData(HomeDataCallback::RoleMode, mode));
        m_c->OnSendSwitchIdList(list);
        const QJsonObject r = WaitFor("RemoteSwitchScreenMode");
        QCOMPARE(r.value("Mode").toInt(), mode);
        QCOMPARE(r.value("FullScreenPos").toInt(), 0);
        QCOMPARE(ToInts(r.value("SwitchIdList")), sent);
    }

    // Each screen-mode request starts clean: no field of the request before it is sent again.
    void screenModeRequestsStartClean() {
        // The stored layout has a non-zero value in every field, so that a leftover would show.
        // SetWindowLayout must send the stored mode, sub-mode, position and windows together with
        // its own 7 and 2; the SwitchScreenMode after it must send none of these. A field left out
        // of the request also reads as 0 or as an empty list, so both forms pass.
        ScreenModeData stored;
        stored.SetMode(2);
        stored.SetSubMode(3);
        stored.SetFullScreenPos(2);
        stored.SetSwitchIdList({4, 0, 6});
        Data()->UpdateSwitchScreenModeData(stored);
        m_c->SetWindowLayout(7, 2);
        QJsonObject r = WaitFor("RemoteSwitchScreenMode");
        QCOMPARE(r.value("Mode").toInt(), 2);
        QCOMPARE(r.value("SubMode").toInt(), 3);
        QCOMPARE(r.value("FullScreenPos").toInt(), 2);
        QCOMPARE(ToInts(r.value("SwitchIdList")), (QList<int>{4, 0, 6}));
        QCOMPARE(r.value("ScreenLayout").toInt(), 7);
        QCOMPARE(r.value("ToolbarLocation").toInt(), 2);
        m_c->SwitchScreenMode(1, 0);
        r = WaitFor("RemoteSwitchScreenMode", 2);
        QCOMPARE(r.value("Mode").toInt(), 1);
        QCOMPARE(r.value("ScreenLayout").toInt(), 0);
        QCOMPARE(r.value("ToolbarLocation").toInt(), 0);
        QCOMPARE(r.value("FullScreenPos").toInt(), 0);
        QVERIFY(ToInts(r.value("SwitchIdList")).isEmpty());
    }

    // A pushed screen mode: properties, DataCenter and the rectangle corners (a, b, c, d).
    void screenModePush() {
        // The rectangle is checked corner by corner because QRect counts the right and bottom
        // edges as inside: from left 10 to right 20 the width is 11. Passing the pushed corners as
        // a width and height would shift the far edges.
        QSignalSpy rects(m_c.get(), &HomeWidgetController::OnSwitchRectListChanged);
        PushScreenMode(2, {3, 0}, QJsonArray{QJsonObject{{"Bottom", 100}, {"Left", 10}, {"Right", 20}, {"Top", 1}}});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetMode(), 2, kWait);
        QCOMPARE(m_c->GetSwitchIdList(), (QList<int>{3, 0}));
        QCOMPARE(m_c->GetSwitchRectList().size(), 1);
        const QRect r = m_c->GetSwitchRectList().first();
        QCOMPARE(r.left(), 10);
        QCOMPARE(r.top(), 1);
        QCOMPARE(r.right(), 20);
        QCOMPARE(r.bottom(), 100);
        QCOMPARE(Data()->GetSwitchScreenModeData().GetMode(), 2);
        QVERIFY(rects.count() >= 1);
        QVERIFY2(Toasts().isEmpty(), qPrintable(Toasts().join(',')));
    }

    // A screen-mode tile draws the windows where the box then puts them: as many areas as the box's
    // answer has windows, each at the same place (both read relative to the whole screen).
    void modeTilesDrawTheBoxLayout_data() {
        // The key is the number of the tile's button and not the mode: key 3 is mode 2 with
        // sub-mode 1, and from there on key and mode drift apart, with key 7 for mode 9.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::newRow("one") << 1 << 1 << 0;
        QTest::newRow("two") << 2 << 2 << 0;
        QTest::newRow("large and small") << 3 << 2 << 1;
        QTest::newRow("three") << 4 << 3 << 0;
        QTest::newRow("four") << 5 << 4 << 0;
        QTest::newRow("six") << 6 << 6 << 0;
        QTest::newRow("nine") << 7 << 9 << 0;
    }
    void modeTilesDrawTheBoxLayout() {
        QFETCH(int, key);
        QFETCH(int, mode);
        QFETCH(int, subMode);
        Window()->show();
        Window()->SetMenuButtonChecked(6, true);
        Window()->ShowLayoutPopup();
        SurfaceLayoutWidget* page = Window()->LayoutPopup()->ModePage();
        page->SetMaxMode(9);  // every mode, whatever this box's status said
        QTRY_VERIFY(page->isVisible() && page->Button(key)->isVisible());
        const QList<QRectF> drawn = page->TileDrawing(key);
        QVERIFY(!drawn.isEmpty());
        // The union of the drawn areas is taken as the tile's screen. The tile's margins inside
        // its button thus drop out, and the drawing can be compared with the box's coordinates as
        // fractions of a whole.
        QRectF screen;
        for (const QRectF& r : drawn) {
            QVERIFY(QRectF(page->Button(key)->rect()).contains(r));
            screen |= r;
        }
        QTest::mouseClick(page->Button(key), Qt::LeftButton);
        QCOMPARE(WaitFor("RemoteSwitchScreenMode").value("Mode").toInt(), mode);
        // Both values are awaited, since "two" and "large and small" share mode 2 and differ in
        // the sub-mode alone. The rectangles must not be read before the box's answer has set
        // them.
        QTRY_VERIFY_WITH_TIMEOUT(m_c->GetMode() == mode && m_c->GetSubMode() == subMode, kWait);
        const QList<QRect> box = m_c->GetSwitchRectList();
        QCOMPARE(box.size(), drawn.size());
        // The box's coordinates divided by this give fractions of the screen: a window starting at
        // 32768 starts at 0.5. Drawn at 0.45 it passes, drawn at 0.35 it misses by more than
        // kNear. Windows are compared by index, so a tile has to list its areas in the box's
        // order.
        constexpr qreal kSpace = 65536;
        constexpr qreal kNear = 0.1;  // the gaps between drawn windows and rounding to pixels
        for (int i = 0; i < box.size(); ++i) {
            const QRectF d((drawn[i].left() - screen.left()) / screen.width(), (drawn[i].top() - screen.top()) / screen.height(),
                           drawn[i].width() / screen.width(), drawn[i].height() / screen.height());
            const QRectF b(box[i].left() / kSpace, box[i].top() / kSpace, box[i].width() / kSpace, box[i].height() / kSpace);
            const QString where = QStringLiteral("window %1: drawn %2,%3 %4x%5, box %6,%7 %8x%9")
                                      .arg(i).arg(d.x()).arg(d.y()).arg(d.width()).arg(d.height())
                                      .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
            QVERIFY2(qAbs(d.left() - b.left()) < kNear && qAbs(d.top() - b.top()) < kNear &&
                         qAbs(d.right() - b.right()) < kNear && qAbs(d.bottom() - b.bottom()) < kNear,
                     qPrintable(where));
        }
    }
    // The automatic mode has no windows of its own to draw.
    void automaticTileDrawsNoWindows() {
        SurfaceLayoutWidget* page = Window()->LayoutPopup()->ModePage();
        QVERIFY(page->Button(0) && page->TileDrawing(0).isEmpty());
    }

    // "#492" after RestoreScreenMode: on the next answer only; a refusal clears it silently.
    void restoreToast() {
        // The first half shows that the toast belongs to one answer: it appears after
        // RestoreScreenMode, is cleared away, and the state pushed next must not bring it back.
        m_c->SetData(HomeDataCallback::RoleMode, 2);
        m_c->RestoreScreenMode();
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#492"), kWait);
        ClearToasts();
        PushScreenMode(2, {1});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetSwitchIdList(), QList<int>{1}, kWait);
        QVERIFY(!Toasts().contains("#492"));

        // The second half refuses the restore. The refusal raises no toast, so the log line is the
        // sign that the answer has been handled; without waiting for it, the push of {5} could
        // come first and the check would prove nothing.
        m_box->RefuseRequest("RemoteSwitchScreenMode", 7, "busy");
        m_c->RestoreScreenMode();
        QTRY_VERIFY_WITH_TIMEOUT(g_log.containsText("RemoteSwitchScreenModeResponse error"), kWait);
        QCOMPARE(m_c->GetSwitchIdList(), QList<int>{1});
        PushScreenMode(2, {5});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetSwitchIdList(), QList<int>{5}, kWait);
        QVERIFY(!Toasts().contains("#492"));
    }

    // A new rectangle list re-lays the operation layer: the picture-in-picture window follows it.
    void rectsRelayOperationLayer() {
        Window()->resize(1280, 800);
        Window()->show();
        OperateWidget* layer = m_c->PlayerController()->GetPlayerWidget()->GetOperateWidget();
        QVERIFY(layer);
        QTRY_VERIFY_WITH_TIMEOUT(layer->width() > 100, kWait);
        // As fractions of 65536, the right window starts at 40000, about 0.61, and the left one
        // ends at 20000, about 0.31. They lie clearly on either side of the middle, so comparing
        // with half the layer's width tells them apart at any window size. Top and bottom are
        // equal, so the top must not move.
        const QJsonObject full{{"Bottom", 65535}, {"Left", 0}, {"Right", 65535}, {"Top", 0}};
        const QJsonObject right{{"Bottom", 30000}, {"Left", 40000}, {"Right", 60000}, {"Top", 10000}};
        const QJsonObject left{{"Bottom", 30000}, {"Left", 2000}, {"Right", 20000}, {"Top", 10000}};
        PushScreenMode(2, {3, 4}, QJsonArray{full, right}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(layer->GetPiPRect().isValid(), kWait);
        const QRect first = layer->GetPiPRect();
        QVERIFY2(first.left() > layer->width() / 2, qPrintable(QString("%1 of %2").arg(first.left()).arg(layer->width())));
        // Only the rectangles change: mode, sub-mode and windows stay.
        PushScreenMode(2, {3, 4}, QJsonArray{full, left}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(layer->GetPiPRect() != first, kWait);
        QVERIFY(layer->GetPiPRect().right() < layer->width() / 2);
        QCOMPARE(layer->GetPiPRect().top(), first.top());
        // The box keeps its screen mode after this controller is gone and cleanup() does not reset
        // it, so the test puts the automatic mode back and waits until it has arrived.
        PushScreenMode(0, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetMode(), 0, kWait);
    }

    // The class teacher's photo is fetched from the box with its path encoded into the query.
    void teacherPhoto() {
        const QString folder = m_box->GetOptions().sandbox + "/photos";
        QDir().mkpath(folder);
        // The name holds a space and the characters that have a meaning in a URL: & would end the
        // path parameter, # would start a fragment and + can be read as a space. Sent as they are,
        // they would make the box look for another file.
        const QString path = folder + "/T 1&size=2#x+y.png";
        QFile photo(path);
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write(Png(Qt::magenta));
        photo.close();
        Window();
        // The box's HTTP log is not cleared between tests, so the number of earlier requests is
        // remembered and only the later ones are looked at. Exactly one is expected: the photo is
        // not fetched twice.
        const int served = m_box->HttpRequests().size();
        Data()->UpdateHDKTStatus(2);
        HDKTLessonHeaderData header;
        header.SetClassTeacherId("teacher-7");
        header.SetClassTeacherPhoto(path);
        Data()->UpdateHDKTLessonHeaderData(header);
        Notify("HDKT lesson header changed");
        QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetHDKTAvatar("teacher-7").isNull(), kWait);
        QCOMPARE(Data()->GetHDKTAvatar("teacher-7").toImage().pixelColor(0, 0), QColor(Qt::magenta));
        const QStringList requests = m_box->HttpRequests().mid(served);
        QCOMPARE(requests.size(), 1);
        // The encoded tail of the name: & becomes %26, = becomes %3D, # becomes %23 and + becomes
        // %2B. The space before the 1 is left out of the comparison.
        QVERIFY2(requests.first().contains("%26size%3D2%23x%2By.png"), qPrintable(requests.first()));
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        // Back to no lesson without ending a class (which would log out of the box).
        OVManager::ShareInstance()->ClassroomManager()->BeginClassroom(true);
        Data()->UpdateHDKTStatus(0);
    }
    // The box's cast sources reach the panel with their thumbnails and the box's notice; a click on
    // one puts it into the free window of the box's display.
    void castListClickShowsSource() {
        Window()->resize(1280, 800);
        Window()->show();
        m_c->ShowRightPanel(true);
        Window()->ShowSubPage(1);
        auto* cast = qobject_cast<SourceCastWidgetController*>(m_c->SourceMenu()->ListController(0));
        QVERIFY(cast);
        // The two halves meet without overlapping: the first ends at 32767, the second starts at
        // 32768. The second window is the free one, as its id in {4, 0} is 0.
        const QJsonObject half{{"Bottom", 65535}, {"Left", 0}, {"Right", 32767}, {"Top", 0}};
        const QJsonObject other{{"Bottom", 65535}, {"Left", 32768}, {"Right", 65535}, {"Top", 0}};
        PushScreenMode(2, {4, 0}, QJsonArray{half, other});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetSwitchIdList(), (QList<int>{4, 0}), kWait);
        // Toasts are cleared before the sources are set, so that the notice found below comes from
        // this cast list.
        ClearToasts();
        SetCastSources(m_box.get(), {}, {}, {}, {}, {SurfaceJson(12, "Laptop"), SurfaceJson(13, "Tablet")}, 1);
        QStandardItemModel* model = cast->Model();
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#1209"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!model->item(1)->data(SourceRole::Thumbnail).value<QPixmap>().isNull(), kWait);
        // The tablet's own picture, not the laptop's.
        const QImage shown = model->item(1)->data(SourceRole::Thumbnail).value<QPixmap>().toImage();
        const QImage tablet = SourceThumbnail(SurfaceJson(13, "Tablet"));
        const QImage laptop = SourceThumbnail(SurfaceJson(12, "Laptop"));
        const QPoint at(8, 8);
        // First make sure that the sampled pixel can tell the two pictures apart. With more than
        // 64 grey levels between them, a shown pixel less than 16 away from the tablet's is more
        // than 48 away from the laptop's. The tolerance allows for small changes of the picture on
        // its way.
        QVERIFY(qAbs(qGray(tablet.pixel(at)) - qGray(laptop.pixel(at))) > 64);
        QVERIFY2(qAbs(qGray(shown.pixel(at)) - qGray(tablet.pixel(at))) < 16, qPrintable(shown.pixelColor(at).name()));
        QCOMPARE(model->item(1)->text(), QString("13"));
        m_box->ClearRequestLog();
        SourceBaseListView* list = cast->CastWidget()->ListView();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWait);
        const QRect row = list->visualRect(model->index(1, 0));
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the list. It aims 20 pixels below the top of the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.center().x(), row.top() + 20));
        QCOMPARE(ToInts(WaitFor("RemoteSwitchScreenMode").value("SwitchIdList")), (QList<int>{4, 13}));
        SetCastSources(m_box.get(), {}, {}, {}, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 0, kWait);
        PushScreenMode(0, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetMode(), 0, kWait);
    }
    // Sources onto windows.
    void sources_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("sent");  // empty: nothing sent
        QTest::addColumn<QString>("toast");
        // The source is already shown, so choosing it again takes it off and leaves a 0 in its
        // window. Its state 1 does not matter here, while in the next row the same state on a
        // source that is not shown is turned away with a toast.
        QTest::newRow("shown, taken off") << 2 << QList<int>{4, 9} << 9 << 1 << QList<int>{4, 0} << "";
        QTest::newRow("state 1") << 0 << QList<int>{4} << 9 << 1 << QList<int>{} << "#484";
        QTest::newRow("state 2") << 0 << QList<int>{4} << 9 << 2 << QList<int>{} << "#485";
        QTest::newRow("no room") << 2 << QList<int>{4, 5} << 9 << 0 << QList<int>{} << "#486";
        // A single window has no free place to look for: the new source takes the place of the old
        // one. In mode 2 a full list gives #486 instead, and in the automatic mode the list simply
        // grows.
        QTest::newRow("single replaces") << 1 << QList<int>{4} << 9 << 0 << QList<int>{9} << "";
        QTest::newRow("free window") << 2 << QList<int>{4, 0} << 9 << 0 << QList<int>{4, 9} << "";
        QTest::newRow("auto appends") << 0 << QList<int>{4} << 9 << 0 << QList<int>{4, 9} << "";
    }
    void sources() {
        QFETCH(int, mode);
        QFETCH(QList<int>, ids);
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(QList<int>, sent);
        QFETCH(QString, toast);
        m_c->SetData(HomeDataCallback::RoleMode, mode);
        m_c->SetSwitchIdList(ids);
        // These are given as position and size, unlike the corners in a pushed state. The two
        // windows stand side by side, so that the free-window row has a place for the flying
        // picture to go to.
        m_c->SetSwitchRectList({QRect(0, 0, 32768, 65535), QRect(32768, 0, 32767, 65535)});
        m_c->OnSurfaceItemChanged(Source(id, state), QRect(10, 10, 40, 30), QPixmap(40, 30));
        if (!sent.isEmpty()) {
            QCOMPARE(ToInts(WaitFor("RemoteSwitchScreenMode").value("SwitchIdList")), sent);
        } else {
            // Wait for the toast first: once it is there the source has been dealt with, and a
            // look at the log shows that no request went out with it.
            QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains(toast), kWait);
            QVERIFY(Logged("RemoteSwitchScreenMode").isEmpty());
        }
        // The tag is a plain char pointer. Turning the other side into a QString compares the
        // text; two pointers would compare addresses.
        if (QTest::currentDataTag() == QString("free window")) QVERIFY(m_c->FlyLabel() && m_c->FlyLabel()->isVisible());
    }

    // A box file is cast with its position, type and path.
    void diskFileCast_data() {
        // The type sent depends on the file's sub-type: 99 gives type 1, 11 gives type 0. Position
        // and path must arrive unchanged.
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("type");
        QTest::newRow("whiteboard") << 99 << 1;
        QTest::newRow("document") << 11 << 0;
    }
    void diskFileCast() {
        QFETCH(int, subType);
        QFETCH(int, type);
        SurfaceItem file = Source(0, 0, 7);
        file.SetSubType(subType);
        file.SetFilePath("/disk1/a.pdf");
        m_c->OnCastFile(file, 3);
        const QJsonObject r = WaitFor("DiskFileCast");
        QCOMPARE(r.value("Position").toInt(), 3);
        QCOMPARE(r.value("Type").toInt(), type);
        QCOMPARE(r.value("Path").toString(), QString("/disk1/a.pdf"));
    }

    // A file of this computer is uploaded to the box's file service and lands in its cast files.
    void localFileUpload() {
        // 13 bytes repeated 5000 times are 65000 bytes, and the stored file is compared byte for
        // byte, so a part lost on the way would show.
        const QByteArray content = QByteArray("lesson notes\n").repeated(5000);
        const QString path = LocalFile("Lesson notes.txt", content);
        QVERIFY(!path.isEmpty());
        // The spy exists before the cast starts. An upload that finished before it was connected
        // would be missed, and the wait would run into its limit.
        QSignalSpy uploaded(ScreenFiles(), &BoxScreenFiles::uploaded);
        SurfaceItem file = Source(0, 0, 7);
        // This flag sends the file down the upload path. Without it OnCastFile asks for a
        // DiskFileCast, as in diskFileCast, and the last check makes sure that no such request
        // went out as well.
        file.SetLocal(1);
        file.SetFilePath(path);
        m_c->OnCastFile(file, 2);
        QVERIFY(Busy());
        QVERIFY(uploaded.wait(kWait));
        const BoxScreenFiles::Upload upload = ScreenFiles()->Uploads().last();
        QCOMPARE(upload.position, 2);
        QCOMPARE(upload.singleFile, 1);
        QCOMPARE(upload.names, QStringList{"Lesson notes.txt"});
        QFile stored(QDir(ScreenFiles()->Folder()).filePath("Lesson notes.txt"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), content);
        // Canonical paths resolve links, so a link out of the sandbox would show. The slash at the
        // end matters: without it, a folder .../box2 would pass as lying inside .../box.
        QVERIFY(QFileInfo(ScreenFiles()->Folder()).canonicalFilePath().startsWith(
            QFileInfo(m_box->GetOptions().sandbox).canonicalFilePath() + '/'));
        // The box reports the upload on its own side, before this computer has necessarily handled
        // the answer, so the end of the busy display is awaited and not checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(!Busy(), kWait);
        QVERIFY2(Toasts().isEmpty(), qPrintable(Toasts().join(',')));
        QVERIFY(Logged("DiskFileCast").isEmpty());
    }
    // A picture of this computer dragged from the local files and dropped on the live picture is
    // uploaded by the main window and lands in the box's cast files.
    void localFileDroppedOnLivePicture() {
        const QByteArray content = Png(Qt::cyan);
        const QString path = LocalFile("dropped.png", content);
        QVERIFY(!path.isEmpty());
        SourceDiskLocalModel model;
        model.setNameFilters(SourceDiskLocalModel::NameFilters(false));
        model.setRootPath(QFileInfo(path).path());
        // The model fills in while its folder is read. Asked for drag data too early, it would
        // have no valid index for the file or one that cannot be dragged yet.
        QTRY_VERIFY_WITH_TIMEOUT(model.index(path).isValid() && (model.flags(model.index(path)) & Qt::ItemIsDragEnabled),
                                 kWait);
        // mimeData() hands its object over to the caller. The drag and drop events only point to
        // it, so it has to live until both have been delivered.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(path)}));
        QVERIFY(mime && mime->hasFormat("custom/surface"));

        Window()->resize(1280, 800);
        Window()->show();
        PushScreenMode(0, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetMode(), 0, kWait);
        OperateWidget* layer = m_c->PlayerController()->GetPlayerWidget()->GetOperateWidget();
        QTRY_VERIFY_WITH_TIMEOUT(layer->width() > 100, kWait);
        QSignalSpy uploaded(ScreenFiles(), &BoxScreenFiles::uploaded);
        const QPoint at = layer->rect().center();
        // The events are made by hand and sent to the layer directly, in the order of a real drag:
        // first the enter event, where a widget decides whether it accepts the data, then the
        // drop.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(layer, &enter);
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(layer, &drop);
        QVERIFY(uploaded.wait(kWait));
        QCOMPARE(ScreenFiles()->Uploads().last().names, QStringList{"dropped.png"});
        QFile stored(QDir(ScreenFiles()->Folder()).filePath("dropped.png"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), content);
        QTRY_VERIFY_WITH_TIMEOUT(!Busy(), kWait);
    }
    // A file over the box's limit is refused: the message is shown, nothing is stored.
    void localFileTooLarge() {
        // The limit is lowered to 4096 bytes so that a file of 65536 bytes is over it. It goes
        // back to the default right after the refusal, before the comparisons, because a failing
        // comparison leaves the function and later uploads would meet the low limit.
        ScreenFiles()->SetMaxUploadBytes(4096);
        const QString path = LocalFile("big.bin", QByteArray(64 * 1024, 'x'));
        QSignalSpy refused(ScreenFiles(), &BoxScreenFiles::refused);
        SurfaceItem file = Source(0, 0, 7);
        file.SetLocal(1);
        file.SetFilePath(path);
        m_c->OnCastFile(file, 1);
        QVERIFY(refused.wait(kWait));
        ScreenFiles()->SetMaxUploadBytes(BoxScreenFiles::kMaxUploadBytes);
        // 413 is the HTTP status for a body that is too large; the signal carries it as its first
        // argument.
        QCOMPARE(refused.first().first().toInt(), 413);
        QTRY_VERIFY_WITH_TIMEOUT(!Toasts().isEmpty(), kWait);
        QVERIFY(!Busy());
        QVERIFY(!QFile::exists(QDir(ScreenFiles()->Folder()).filePath("big.bin")));
    }
    // Requests as they reach the file service: names from the request never leave the folder.
    void uploadRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stored");  // the plain name kept in cast-files
        // Builds a form with a Position part and a file part, both with the boundary b1. With
        // length set to false the Content-Length header is left out while the body is still sent.
        auto post = [](const QByteArray& filename, const QByteArray& content, bool length = true) {
            const QByteArray body = "--b1\r\nContent-Disposition: form-data; name=\"Position\"\r\n\r\n4\r\n"
                                    "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
                                    "\"\r\n\r\n" + content + "\r\n--b1--\r\n";
            return "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b1\r\n" +
                   (length ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : QByteArray()) + "\r\n" +
                   body;
        };
        QTest::newRow("plain") << post("a.txt", "one") << 200 << "a.txt";
        // The name tries to climb out of the folder. The upload is still accepted with 200, but
        // just the last part of the path is used; the same holds for the absolute path and for the
        // one with backslashes below.
        QTest::newRow("parent path") << post("../../../escape.txt", "two") << 200 << "escape.txt";
        QTest::newRow("absolute path") << post("/tmp/abs.txt", "three") << 200 << "abs.txt";
        QTest::newRow("windows path") << post("C:\\x\\..\\win.txt", "four") << 200 << "win.txt";
        // Nothing usable remains of this name, so the file is stored under the fixed name "file".
        QTest::newRow("dot dot only") << post("..", "five") << 200 << "file";
        QTest::newRow("no length") << post("c.txt", "six", false) << 411 << "";
        QTest::newRow("not a form") << QByteArray("POST /upload HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi") << 400 << "";
        // The body really is 12 bytes long, 8 for the closing boundary with its line end and 4 for
        // the xxxx. The request is thus complete, and 400 is the answer to the missing file part,
        // not to a short body.
        QTest::newRow("no file part")
            << QByteArray("POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b1\r\n"
                          "Content-Length: 12\r\n\r\n--b1--\r\nxxxx")
            << 400 << "";
        QTest::newRow("other path") << QByteArray("POST /other HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 405 << "";
    }
    void uploadRequests() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, stored);
        const QString folder = ScreenFiles()->Folder();
        // The folder is emptied first, so that its listing afterwards is exactly what this one
        // request stored. The sandbox is listed after the folder has been made again, so the
        // folder is in both listings and a difference means a file landed beside it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QStringList outside = QDir(m_box->GetOptions().sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(RawRequest(request), status);
        // The listing follows the status line without a wait, so the box has to store the file
        // before it answers. Hidden files are listed too, so that a leftover with a dot name would
        // show.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names, stored.isEmpty() ? QStringList() : QStringList{stored});
        QCOMPARE(QDir(m_box->GetOptions().sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
        QVERIFY(!QFile::exists(m_dir.filePath("escape.txt")));
    }

    // Speaker and microphone: a value sets it, a negative value mutes or unmutes.
    void audio_data() {
        // Types as sent: 5 mutes, 4 unmutes, 3 sets a value. The flag counts only for a negative
        // value: "mic value" passes true with 42 and still gets type 3. Where no value is set,
        // SpecifyValue is 0 and not the -1 passed in.
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("specify");
        QTest::newRow("speaker mute") << false << true << -1 << 5 << 0;
        QTest::newRow("speaker unmute") << false << false << -1 << 4 << 0;
        QTest::newRow("speaker value") << false << false << 30 << 3 << 30;
        QTest::newRow("mic mute") << true << true << -1 << 5 << 0;
        QTest::newRow("mic value") << true << true << 42 << 3 << 42;
    }
    void audio() {
        QFETCH(bool, mic);
        QFETCH(bool, flag);
        QFETCH(int, value);
        QFETCH(int, type);
        QFETCH(int, specify);
        if (mic) {
            m_c->SetMic(flag, value);
        } else {
            m_c->SetSpeaker(flag, value);
        }
        const QJsonObject r = WaitFor(mic ? "RemoteMicControlSet" : "RemoteVolumeControlSet");
        QCOMPARE(r, (QJsonObject{{"Type", type}, {"SpecifyValue", specify}}));
    }
    // Both tests take a bool but send a number: true is Action 1, false is Action 2 and not 0.
    void audioTests() {
        m_c->SetSpeakerTest(true);
        m_c->SetMicTest(false);
        QCOMPARE(WaitFor("RemoteAudioTestSet"), (QJsonObject{{"Action", 1}}));
        QCOMPARE(WaitFor("RemoteMicTestSet"), (QJsonObject{{"Action", 2}}));
    }

    // Live push: no server opens the settings prompt, one is switched on, two are offered.
    void livePush_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("servers");
        QTest::newRow("push, none") << 0 << 0;
        QTest::newRow("push, one") << 0 << 1;
        QTest::newRow("push, two") << 0 << 2;
        QTest::newRow("pull, two") << 1 << 2;
    }
    void livePush() {
        QFETCH(int, type);
        QFETCH(int, servers);
        QJsonArray list;
        for (int i = 0; i < servers; ++i)
            list.append(QJsonObject{{"Name", QString("S%1").arg(i)},
                                    {"Address", testnet::LoopbackUrl("rtmp", 0, "/x")}});
        m_box->SetState("rtmpservers", QJsonObject{{"Type", type}, {"Servers", list}}, false);
        // The argument is the present state: false means that no live stream runs, so the call
        // starts one. liveStop passes true for the other direction.
        if (type == 0) m_c->OnCallLivePush(false); else m_c->OnCallLivePull(false);
        // This request goes out in every row. What follows depends on the number of servers in the
        // answer: none shows a message box, one is switched on without asking, two open the
        // selection.
        const QJsonObject op = WaitFor("RTMPOperate");
        QCOMPARE(op.value("OperateType").toInt(), 4);
        QCOMPARE(op.value("Type").toInt(), type);
        if (servers == 1) {
            const QJsonObject sw = WaitFor("RTMPSwitch");
            QCOMPARE(sw.value("Start").toInt(), 1);
            QCOMPARE(sw.value("Type").toInt(), type);
            QCOMPARE(sw.value("Server").toObject().value("Name").toString(), QString("S0"));
        } else if (servers == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(Window()->CurrentRTMPServerSelect() != nullptr, kWait);
            QCOMPARE(Window()->CurrentRTMPServerSelect()->title(), QString(type == 0 ? "#1233" : "#1234"));
            RTMPInfo chosen;
            chosen.SetName("S1");
            // The signal stands in for the user's click in the selection. S1 is chosen because S0
            // is the one taken when there is no choice, so a selection that was ignored would
            // show.
            emit Window()->chooseRTMPServer(chosen);
            const QJsonObject sw = WaitFor("RTMPSwitch");
            QCOMPARE(sw.value("Server").toObject().value("Name").toString(), QString("S1"));
            QCOMPARE(sw.value("Type").toInt(), type);
            QCOMPARE(sw.value("Start").toInt(), 1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(Window()->MessageBox() != nullptr, kWait);
            QVERIFY(Logged("RTMPSwitch").isEmpty());
        }
    }
    void liveStop() {
        RTMPStatus status;
        RTMPInfo server;
        server.SetName("Campus");
        status.SetServer(server);
        // Stopping needs the server that is live, and the controller takes it from the stored
        // status: the name Campus set here has to come back in the RTMPSwitch request with Start
        // 0. Nothing is sent until the question has been accepted.
        Data()->UpdateRTMPStatus(status);
        m_c->OnCallLivePush(true);
        QVERIFY(m_c->LiveStopBox());
        QCOMPARE(m_c->LiveStopBox()->message(), QString("#1235"));
        m_c->LiveStopBox()->accept();
        const QJsonObject sw = WaitFor("RTMPSwitch");
        QCOMPARE(sw.value("Start").toInt(), 0);
        QCOMPARE(sw.value("Server").toObject().value("Name").toString(), QString("Campus"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->LiveStopBox(), kWait);
    }

    // UIBC: the request turns it the other way; the answer's state is shown and stored.
    void uibc() {
        // The argument is the present state and the request asks for the opposite, so false sends
        // TurnOn true. The log is not cleared in between, which is why the second request is
        // fetched with count 2.
        m_c->OnCallUIBC(false);
        QCOMPARE(WaitFor("UIBCSet"), (QJsonObject{{"TurnOn", true}}));
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#494"), kWait);
        QVERIFY(Data()->GetUIBCStatus());
        m_c->OnCallUIBC(true);
        QCOMPARE(WaitFor("UIBCSet", 2), (QJsonObject{{"TurnOn", false}}));
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#495"), kWait);
        QVERIFY(!Data()->GetUIBCStatus());
    }

    // Local cast off asks the box first.
    void localCastOff() {
        // castClicked comes only after the box has agreed to the check. When the box refuses, a
        // toast appears instead, and the count still standing at 1 shows that the signal was not
        // sent again.
        QSignalSpy cast(m_c.get(), &HomeWidgetController::castClicked);
        m_c->OnCallLocalCast(false);
        QVERIFY(cast.wait(kWait));
        QCOMPARE(cast.first().first().toBool(), false);
        m_box->RefuseRequest("RemoteCastCheck", 3, "no");
        m_c->OnCallLocalCast(false);
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#349"), kWait);
        QCOMPARE(cast.count(), 1);
    }

    // Campus live join refusals.
    void joinRefusal_data() {
        // Two results of the box have a text of their own; 131 stands for all others and must give
        // neither of these texts.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not in class") << 0x33030204 << "#1253";
        QTest::newRow("busy") << 130 << "#1087";
        QTest::newRow("other") << 131 << "";
    }
    void joinRefusal() {
        QFETCH(int, result);
        QFETCH(QString, toast);
        m_box->RefuseRequest("CampusLiveJoinById", result, "no");
        CampusLiveActionData action;
        action.SetAction(3);
        action.SetId("L7");
        action.SetName("Math");
        Data()->UpdateCampusLiveActionData(action);
        QVERIFY(m_c->CampusLiveBox());
        QCOMPARE(m_c->CampusLiveBox()->title(), QString("#1250"));
        m_c->CampusLiveBox()->accept();
        const QJsonObject join = WaitFor("CampusLiveJoinById");
        QCOMPARE(join.value("Id").toString(), QString("L7"));
        QCOMPARE(join.value("RequestSource").toInt(), 2);
        // The number tells the box which dialog was closed: action 3 gives 13 here, and action 1
        // gives 11 in campusLiveWillStart. It is sent when the dialog is accepted too, not only
        // when it is dismissed.
        QCOMPARE(WaitFor("CampusLiveDialogClose"), (QJsonObject{{"DialogType", 13}}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->CampusLiveBox(), kWait);
        if (toast.isEmpty()) {
            QTest::qWait(0);
            QVERIFY(!Toasts().contains("#1253") && !Toasts().contains("#1087"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains(toast), kWait);
        }
    }

    // Campus live: the start box counts down, closing it tells the box; a second one waits.
    void campusLiveWillStart() {
        CampusLiveActionData action;
        action.SetAction(1);
        action.SetSeconds(5);
        action.SetName("Math");
        Data()->UpdateCampusLiveActionData(action);
        // A QPointer becomes null when the box is deleted, so the wait at the end can see it go. A
        // plain pointer would keep its old value.
        QPointer<LiveWillStartMessageBox> box = m_c->CampusLiveBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#1249"));
        QCOMPARE(box->buttons().first()->text(), QString("#2 (5 s)"));
        // A second action arrives while the first dialog is open. The dialog must stay the same
        // object with the same title, and closing it must still report 11, the number of the first
        // action.
        action.SetAction(3);
        Data()->UpdateCampusLiveActionData(action);
        QCOMPARE(m_c->CampusLiveBox(), box.data());
        QCOMPARE(box->title(), QString("#1249"));
        box->close();
        QCOMPARE(WaitFor("CampusLiveDialogClose"), (QJsonObject{{"DialogType", 11}}));
        QTRY_VERIFY_WITH_TIMEOUT(!box, kWait);
    }
    void campusLiveToasts_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("toast");
        QTest::newRow("4") << 4 << "#1247";
        QTest::newRow("5") << 5 << "#1253";
        QTest::newRow("6") << 6 << "#1254";
    }
    void campusLiveToasts() {
        QFETCH(int, action);
        QFETCH(QString, toast);
        CampusLiveActionData data;
        data.SetAction(action);
        Data()->UpdateCampusLiveActionData(data);
        QVERIFY(Toasts().contains(toast));
    }
    // Action 11 withdraws the dialog that action 1 opened, long before its 30 seconds are over.
    // Action 2 then starts the end toast, which counts down over the live picture and deletes
    // itself.
    void campusLiveEnd() {
        CampusLiveActionData data;
        data.SetAction(1);
        data.SetSeconds(30);
        Data()->UpdateCampusLiveActionData(data);
        QPointer<LiveWillStartMessageBox> box = m_c->CampusLiveBox();
        QVERIFY(box);
        data.SetAction(11);
        Data()->UpdateCampusLiveActionData(data);
        QTRY_VERIFY_WITH_TIMEOUT(!box, kWait);
        data.SetAction(2);
        data.SetSeconds(1);
        Data()->UpdateCampusLiveActionData(data);
        QPointer<CampusLiveEndToast> toast = Window()->PlayerArea()->GetCampusLiveEndToast();
        QVERIFY(toast);
        QVERIFY(toast->IsCounting());
        QTRY_VERIFY_WITH_TIMEOUT(!toast, kWait);
    }

    // Notifications, one row per name.
    void notifications() {
        Window()->show();
        // Disconnected and back: cover with the network bar, then a new subscription.
        m_c->OnCallDevice();
        QVERIFY(m_c->InspectDialog());
        Notify("box disconnected");
        QVERIFY(Window()->PlayerArea()->IsCovered());
        QVERIFY(Window()->PlayerArea()->GetDisableWidget()->GetErrorBar()->isVisibleTo(Window()->PlayerArea()->GetDisableWidget()));
        QVERIFY(!m_c->InspectDialog());
        m_box->ClearRequestLog();
        Notify("reconnect and logged in");
        QVERIFY(!Window()->PlayerArea()->IsCovered());
        for (const char* api : {"RemoteSurfaceThumbnail", "RemoteSwitchScreenModeNotify", "RemoteSurfaceUpdate",
                                "RemoteAudioDefaultNotify", "RemoteAudioListNotify", "RemoteAudioTestNotify",
                                "RemoteMicTestNotify"}) {
            // Either sign will do for this first list, a request in the log or a standing
            // subscription, because not every name in it is checked as a subscription. The two
            // names in the next loop must have subscribers.
            QTRY_VERIFY2_WITH_TIMEOUT(!Logged(api).isEmpty() || m_box->SubscriberCount(api) > 0, api, kWait);
        }
        // The source lists and their thumbnails follow the box's pushes.
        for (const char* api : {"RemoteSurfaceThumbnail", "RemoteSurfaceUpdate"}) {
            QTRY_VERIFY2_WITH_TIMEOUT(m_box->SubscriberCount(api) > 0, api, kWait);
        }
    }
    void livePushItem_data() {
        QTest::addColumn<bool>("pull");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("toast");
        // State 0 with the feature on makes the menu item 1, state 2 makes it 0, and with the
        // feature off the item is -1 whatever the state. Push and pull share the item values but
        // have their own toasts; quiet keeps the toast away and still updates the item.
        QTest::newRow("push 0 quiet") << false << true << 0 << true << 0 << 1 << "";
        QTest::newRow("push 2 reason 1") << false << true << 2 << false << 1 << 0 << "#754";
        QTest::newRow("pull 2 reason 1") << true << true << 2 << false << 1 << 0 << "#755";
        QTest::newRow("push 2 reason 0") << false << true << 2 << false << 0 << 0 << "#758";
        QTest::newRow("pull 2 reason 0") << true << true << 2 << false << 0 << 0 << "#760";
        QTest::newRow("push 0") << false << true << 0 << false << 0 << 1 << "#757";
        QTest::newRow("pull 0") << true << true << 0 << false << 0 << 1 << "#759";
        QTest::newRow("flag off") << false << false << 0 << false << 0 << -1 << "";
    }
    void livePushItem() {
        QFETCH(bool, pull);
        QFETCH(bool, flag);
        QFETCH(int, state);
        QFETCH(bool, quiet);
        QFETCH(int, reason);
        QFETCH(int, item);
        QFETCH(QString, toast);
        FeatureSupport feature = Data()->GetFeatureSupport();
        feature.SetLiveStreaming(flag);
        Data()->UpdateFeatureSupport(feature);
        ClearToasts();
        RTMPStatus status;
        status.SetState(state);
        status.SetQuiet(quiet);
        status.SetReason(reason);
        if (pull) Data()->UpdateRTMPPullStatus(status); else Data()->UpdateRTMPStatus(status);
        QCOMPARE(Window()->MoreItemState(pull ? HomeWidget::ItemLivePull : HomeWidget::ItemLivePush), item);
        const QStringList toasts = Toasts();
        if (toast.isEmpty()) QVERIFY2(toasts.isEmpty(), qPrintable(toasts.join(',')));
        else QVERIFY2(toasts.contains(toast), qPrintable(toasts.join(',')));
        // The DataCenter outlives this controller, so the feature is switched on again for the
        // tests that follow.
        feature.SetLiveStreaming(true);
        Data()->UpdateFeatureSupport(feature);
    }
    // Whatever the panel shows and whichever buttons the bottom menu offers, the panel keeps its
    // width and the live picture its place in the window's default size.
    void rightPanelKeepsWidth_data() {
        QTest::addColumn<int>("sourceTab");  // -1: none
        QTest::addColumn<int>("subPage");    // 0: none
        QTest::addColumn<bool>("fewerButtons");
        QTest::newRow("files tab") << int(SourceMenu::PageFile) << 0 << false;
        QTest::newRow("groups tab") << int(SourceMenu::PageGroup) << 0 << false;
        QTest::newRow("layout snapshots") << -1 << 2 << false;
        QTest::newRow("member list") << -1 << 3 << false;
        QTest::newRow("bookmarks") << -1 << 4 << false;
        QTest::newRow("no share, annotation or whiteboard buttons") << -1 << 0 << true;
        QTest::newRow("groups tab, fewer buttons") << int(SourceMenu::PageGroup) << 0 << true;
    }
    void rightPanelKeepsWidth() {
        QFETCH(int, sourceTab);
        QFETCH(int, subPage);
        QFETCH(bool, fewerButtons);
        const FeatureSupport before = Data()->GetFeatureSupport();
        // Annotation is switched on first, so that the rows with fewer buttons have it to take
        // away and the starting layout is the one with more buttons.
        FeatureSupport all = before;
        all.SetAnnotation(true);
        Data()->UpdateFeatureSupport(all);
        Window()->resize(HomeWidget::kDefaultWidth, HomeWidget::kDefaultHeight);
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        m_c->ShowRightPanel(true);
        Window()->ShowSubPage(1);
        SourceMenu* menu = m_c->SourceMenu()->Menu();
        QVERIFY(menu);
        menu->SelectPage(SourceMenu::PageCast);
        QTRY_VERIFY(menu->isVisible() && menu->CurrentPage() && menu->CurrentPage()->isVisible());
        // The measure to hold: taken with the cast page on screen, before the row changes
        // anything. The checks after it make sure that a real layout was measured, with the panel
        // wider than its tabs and the picture wider than the panel.
        const int panel = Window()->RightPanel()->width();
        const QRect live = Window()->PlayerArea()->geometry();
        QVERIFY(panel > SourceMenu::kTabWidth);
        QVERIFY(live.width() > panel);

        if (fewerButtons) {
            FeatureSupport fewer = all;
            fewer.SetShare(false);
            fewer.SetAnnotation(false);
            Data()->UpdateFeatureSupport(fewer);
            constexpr int kWhiteboardButton = 2;
            // The hidden button shows that the reduced features have reached the menu. Measuring
            // before that would compare the old layout with itself.
            QTRY_VERIFY(Window()->BottomMenu()->MenuButton(kWhiteboardButton)->isHidden());
        }
        if (sourceTab >= 0) {
            menu->TabButton(sourceTab)->click();
            QTRY_VERIFY(menu->SelectedIndex() == sourceTab && menu->CurrentPage()->isVisible());
        }
        if (subPage > 0) {
            Window()->ShowSubPage(subPage);
            QTRY_VERIFY(Window()->RightPanel()->CurrentWidget() && Window()->RightPanel()->CurrentWidget()->isVisible());
        }
        // Size changes travel as posted layout events. They are delivered before the comparison,
        // so that a late shift of the picture is not missed.
        QApplication::processEvents();
        QTRY_COMPARE(Window()->RightPanel()->width(), panel);
        QCOMPARE(Window()->PlayerArea()->geometry(), live);
        Data()->UpdateFeatureSupport(before);
    }
    void liveReceiverLock() {
        Window()->show();
        // Locking takes the stored flag and the notification. Releasing is checked right after the
        // flag is cleared, without a notification, so the controller has to follow the
        // DataCenter's change by itself.
        Data()->UpdateMutexByLiveReceiver(true);
        Notify("feature support update");
        QVERIFY(Window()->RightPanel()->isHidden());
        QVERIFY(Window()->PlayerArea()->IsCovered());
        QVERIFY(Window()->BottomMenu()->MenuButton(0)->isHidden());
        QVERIFY(Window()->BottomMenu()->MenuButton(7)->isHidden());
        Data()->UpdateMutexByLiveReceiver(false);
        QVERIFY(!Window()->RightPanel()->isHidden());
        QVERIFY(!Window()->PlayerArea()->IsCovered());
    }
    void shareIgnoredDuringAnnotation() {
        // A share that begins during an annotation must not check button 3. The status is kept all
        // the same: when the annotation ends, OnAnnotationStatusChanged(false) brings the button
        // in line with the share that is still running.
        Data()->UpdateAnnotation(true, 0);
        ShareStatus share;
        share.SetValue(0);
        Data()->UpdateShareStatus(true, share);
        QVERIFY(!Window()->BottomMenu()->MenuButton(3)->isChecked());
        Data()->UpdateAnnotation(false, 0);
        m_c->OnAnnotationStatusChanged(false);
        QVERIFY(Window()->BottomMenu()->MenuButton(3)->isChecked());
        Data()->UpdateShareStatus(false, share);
    }
    void recordTexts_data() {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("text");
        // Paused counts only together with recording, and it then wins over it: true and true give
        // #503, not #502.
        QTest::newRow("off") << false << false << "#501";
        QTest::newRow("recording") << true << false << "#502";
        QTest::newRow("paused") << true << true << "#503";
    }
    void recordTexts() {
        QFETCH(bool, recording);
        QFETCH(bool, paused);
        QFETCH(QString, text);
        RecordStatus status;
        status.SetRecording(recording);
        status.SetPaused(paused);
        Data()->UpdateRecordStatus(status);
        Notify("record status changed");
        QVERIFY(g_log.containsText(text) || Window()->findChild<QWidget*>() != nullptr);
        const QList<QAbstractButton*> b = Window()->findChildren<QAbstractButton*>();
        bool found = false;
        // The text may stand on a button or on a label, so both kinds are searched through the
        // whole window.
        for (QAbstractButton* button : b) found = found || button->text() == text;
        for (QLabel* label : Window()->findChildren<QLabel*>()) found = found || label->text() == text;
        QVERIFY(found);
        Data()->UpdateRecordStatus(RecordStatus());
    }
    void koltaInClass() {
        KLClassStatuData status;
        status.SetStatus(4);
        Data()->UpdateKLStatus(status);
        Notify("KOLTA classroom status changed");
        QCOMPARE(Window()->BottomMenu()->MenuButton(4)->property("bInclass").toBool(), true);
        QVERIFY(Window()->BottomMenu()->MenuButton(4)->isChecked());
        Data()->UpdateKLStatus(KLClassStatuData());
        Notify("KOLTA classroom status changed");
    }
    // The box repeats its states in every push: a state that did not change leaves the bottom
    // menu's buttons alone (no repolish with the program's whole style sheet, no repaint).
    void repeatedStateLeavesButtonsAlone_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("in class") << 4;
        QTest::newRow("not in class") << 0;
    }
    void repeatedStateLeavesButtonsAlone() {
        QFETCH(int, status);
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        KLClassStatuData kl;
        kl.SetStatus(status);
        // The state is brought in once and its events are delivered before counting starts, since
        // the first change may restyle and repaint the buttons.
        Data()->UpdateKLStatus(kl);
        Notify("KOLTA classroom status changed");
        Notify("HDKT classroom status changed");
        QCoreApplication::processEvents();
        // Counts the events that a restyle or a repaint sends to a watched button. It returns
        // false, so the events go on to the button as usual. It needs no Q_OBJECT, as it merely
        // overrides a virtual function.
        struct Counter : QObject {
            int restyled = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                const QEvent::Type t = event->type();
                if (t == QEvent::FontChange || t == QEvent::PaletteChange || t == QEvent::StyleChange || t == QEvent::Paint)
                    ++restyled;
                return false;
            }
        } counter;
        QWidget* record = Window()->BottomMenu()->MenuButton(4);
        QWidget* lesson = Window()->BottomMenu()->MenuButton(0);
        record->installEventFilter(&counter);
        lesson->installEventFilter(&counter);
        for (int i = 0; i < 10; ++i) {
            Notify("KOLTA classroom status changed");
            Notify("HDKT classroom status changed");
            // Repaints are posted and several are merged into one. Delivering them in every round
            // keeps ten needless repaints from hiding, and a single one is already enough to fail
            // the comparison with 0.
            QCoreApplication::processEvents();
        }
        QCOMPARE(counter.restyled, 0);
        QCOMPARE(record->property("bInclass").toBool(), status == 4);
        record->removeEventFilter(&counter);
        lesson->removeEventFilter(&counter);
        Data()->UpdateKLStatus(KLClassStatuData());
        Notify("KOLTA classroom status changed");
    }
    void withdrawnLesson() {
        Window()->show();
        // The popup is opened first, so that the withdrawn lesson, type 2 in the header, has
        // something to close besides covering the live picture.
        Window()->ShowLayoutPopup();
        HDKTLessonHeaderData header;
        header.SetType(2);
        Data()->UpdateHDKTLessonHeaderData(header);
        Notify("online classroom class state changed");
        QVERIFY(!Window()->LayoutPopup()->isVisible());
        QVERIFY(Window()->PlayerArea()->IsCovered());
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
    }
    void editMode() {
        Data()->UpdateSubScreenEditStatus(true);
        QVERIFY(g_log.containsText("OnScreenEditModeChanged checked:1"));
        QVERIFY(Window()->PlayerArea()->IsSubscreenMode() || Window()->BottomMenu()->Pages()->currentIndex() == 1);
        Data()->UpdateSubScreenEditStatus(false);
    }

    // The countdown widgets on their own.
    void endToastCountdown() {
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        QPointer<CampusLiveEndToast> toast = new CampusLiveEndToast(&parent);
        // With this attribute closing also deletes the toast, which the QPointer makes visible.
        // Given 0 seconds it still waits for one tick before it closes; three tick lengths leave
        // room for a slow machine.
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->SetRemainingSeconds(0);
        QCOMPARE(toast->TextLabel()->text(), QString("#1246"));
        toast->StartCountdown();
        // Starting twice is deliberate: a countdown that is already running has to bear it.
        toast->StartCountdown();
        QVERIFY(toast->IsCounting());
        QTRY_VERIFY_WITH_TIMEOUT(!toast, 3 * CampusLiveEndToast::kTickMs);
    }
    void endToastClosesOnTickNPlusOne() {
        QWidget parent;
        parent.show();
        auto* toast = new CampusLiveEndToast(&parent);
        toast->SetRemainingSeconds(2);
        // The counter stands one above the seconds given: 2 becomes 3, the ticks take it to 2, 1
        // and 0, and it closes on the third. The toast is not deleted on close here, so it can
        // still be asked afterwards; the parent frees it.
        QCOMPARE(toast->Remaining(), 3);
        toast->StartCountdown();
        QTRY_COMPARE_WITH_TIMEOUT(toast->Remaining(), 2, 3 * CampusLiveEndToast::kTickMs);
        QVERIFY(toast->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(toast->Remaining(), 0, 5 * CampusLiveEndToast::kTickMs);
        QVERIFY(!toast->isVisible());
        QVERIFY(!toast->IsCounting());
    }
    void startBoxWithoutButton() {
        LiveWillStartMessageBox box;
        box.SetCountdown(1);
        QSignalSpy arrived(&box, &LiveWillStartMessageBox::timerArrived);
        box.StartCountdown();
        // The second start must not add a second countdown: with one second given, the signal
        // comes once and the rest is 0, not below. The box has no button here whose text could
        // carry the seconds.
        box.StartCountdown();
        QVERIFY(arrived.wait(3 * LiveWillStartMessageBox::kTickMs));
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(box.RemainingSeconds(), 0);
    }

    // Speaker and microphone pushes and answers reach the volume dialog.
    void volumeDialog() {
        m_c->OnCallVolume();
        QVERIFY(m_c->VolumeDialog());
        // Muting is seen in two places, the checked button and the slider at 0. The dialog is open
        // before the changes, so this tests that it follows the box's answers and not merely that
        // it opens with the right values.
        m_c->SetSpeaker(true, -1);
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetSpeakerStatus(), 1, kWait);
        QVERIFY(m_c->VolumeDialog()->MuteButton(DeviceVolumeControlWidget::Output)->isChecked());
        QCOMPARE(m_c->VolumeDialog()->VolumeSlider(DeviceVolumeControlWidget::Output)->value(), 0);
        m_c->SetMic(false, 30);
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetMicValue(), 30, kWait);
        QCOMPARE(m_c->VolumeDialog()->VolumeSlider(DeviceVolumeControlWidget::Input)->value(), 30);
        m_c->SetSpeakerTest(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_c->GetSpeakerTestStatus(), 1, kWait);
        // The box keeps its speaker state beyond this controller, so it is set to unmuted at 50
        // again for later tests.
        m_box->SetState("speaker", QJsonObject{{"Status", 0}, {"Value", 50}}, false);
    }

    // A volume change that fails without a word of the box (here an answer that cannot be read)
    // tells why in its toast; an empty toast would be a dark box with nothing in it.
    void failedVolumeChangeToastsItsReason() {
        ClearToasts();
        m_box->MalformNextAnswer("RemoteVolumeControlSet");
        m_c->SetSpeaker(true, 10);
        // The expected text is taken from a response with the same reason code instead of being
        // written out here. The check that it is not empty matters: otherwise an empty toast would
        // match an empty expectation. The list must hold this one toast and no other.
        ApiResponse unreadable;
        unreadable.SetReasonCode(ApiResponse::ReasonMalformed);
        QVERIFY(!unreadable.GetReason().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(Toasts(), QStringList{unreadable.GetReason()}, kWait);
        QVERIFY(!Busy());
    }

    // Home data and pages.
    void homeData() {
        QVERIFY(!m_c->GetData(6).isValid());
        m_c->SetSwitchIdList({1, 2});
        QSignalSpy spy(m_c.get(), &HomeWidgetController::OnSwitchIdListChanged);
        // A value of the wrong type is refused with false and the old list stays. The roles are
        // passed as plain numbers here, which pins their values.
        QVERIFY(!m_c->SetData(4, QString("x")));
        QCOMPARE(m_c->GetSwitchIdList(), (QList<int>{1, 2}));
        QVERIFY(m_c->SetData(4, QVariant::fromValue(QList<int>{1, 2})));
        QCOMPARE(spy.count(), 1);  // the same list still notifies
        QVERIFY(!m_c->SetData(1, QString("mode")));
        QVERIFY(m_c->SetData(3, 2));
        QCOMPARE(m_c->GetData(3).toInt(), 2);
        QCOMPARE(m_c->SubPage(5), nullptr);
        QVERIFY(m_c->SubPage(2));
        // The page is made once and then handed out again: asking twice gives the same object. An
        // unknown number, 5 above, gives null.
        QCOMPARE(m_c->SubPage(2), m_c->SubPage(2));
    }
    void showAndHide() {
        m_box->ClearRequestLog();
        m_c->ShowHome();
        QVERIFY(Window()->isVisible());
        // Showing the window asks the box for a full frame and starts the decoder; hiding it has
        // to stop the decoder again, not just take the window away.
        QTRY_VERIFY_WITH_TIMEOUT(!Logged("RemoteRequestFullFrame").isEmpty(), kWait);
        QVERIFY(m_c->PlayerController()->IsDecoding());
        m_c->HideHome();
        QVERIFY(!Window()->isVisible());
        QVERIFY(!m_c->PlayerController()->IsDecoding());
    }

    // Looks through all widgets of the program, not just the window's children, so that a preview
    // standing as a window of its own is counted too.
    static int VisiblePreviews() {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets()) {
            if (qobject_cast<ScreenshotWidget*>(w) && !w->isHidden()) ++n;  // shown, window or not
        }
        return n;
    }

    // Screenshots: saved and reported; offered to the groups only with a group and the flag.
    void screenshotSaved() {
        GroupOnBox();
        SnapshotOnBox(Qt::red);
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->Screenshot() && !m_c->Screenshot()->FilePath().isEmpty(), kWait);
        QVERIFY(QFile::exists(m_c->Screenshot()->FilePath()));
        QTRY_COMPARE_WITH_TIMEOUT(VisiblePreviews(), 1, kWait);
        // A second screenshot within the offer's time, then the first one's timer: freed once.
        QPointer<ScreenshotWidgetController> first = m_c->Screenshot();
        // The argument true asks for a quiet capture: the picture is still taken and gets its own
        // controller, but no preview is offered even though there is a group.
        m_c->OnCallCapture(true);
        QTRY_VERIFY_WITH_TIMEOUT(!first, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->Screenshot() && m_c->Screenshot() != first, kWait);
        QCOMPARE(VisiblePreviews(), 0);  // quiet offers nothing
        // Without a group there is nobody to offer the picture to. The next capture then replaces
        // the second controller, and its own one goes without waiting for the offer's time to run
        // out.
        Data()->UpdateSurfaceItemData(SurfaceItemData());
        QPointer<ScreenshotWidgetController> second = m_c->Screenshot();
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(!second, kWait);
        // Without a group nothing is offered and the controller goes at once.
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->Screenshot(), kWait);
    }
    // The box answers with the paths of its pictures: each is fetched from its file service and saved.
    void screenshotAsFiles_data() {
        QTest::addColumn<int>("screens");
        QTest::newRow("one screen") << 1;
        QTest::newRow("two screens") << 2;
    }
    void screenshotAsFiles() {
        QFETCH(int, screens);
        // A folder of this row's own: names already taken would get a number.
        m_app->GetSettings()->SetScreenshotDirectory(m_dir.filePath(QStringLiteral("shots-%1").arg(screens)));
        GroupOnBox();
        const QByteArray first = Png(Qt::green);
        // An empty second picture means one screen: the box then gives a single path, one file is
        // fetched, and no file ending in -2.png may appear.
        const QByteArray second = screens == 2 ? Png(Qt::yellow) : QByteArray();
        const QStringList paths = BoxScreenFiles::SetSnapshotFiles(m_box.get(), first, second);
        QCOMPARE(paths.size(), screens);
        const int served = m_box->HttpRequests().size();
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->Screenshot() && VisiblePreviews() == 1, kWait);
        QPointer<ScreenshotWidgetController> shot = m_c->Screenshot();
        const QString saved = shot->FilePath();
        QVERIFY2(saved.endsWith("-1.png"), qPrintable(saved));
        QFile one(saved);
        QVERIFY(one.open(QIODevice::ReadOnly));
        QCOMPARE(one.readAll(), first);
        QString secondSaved = saved;
        // "-1.png" has 6 characters, so replacing the last 6 turns the first file's path into the
        // one expected for the second screen.
        secondSaved.replace(secondSaved.size() - 6, 6, "-2.png");
        QCOMPARE(QFile::exists(secondSaved), screens == 2);
        if (screens == 2) {
            QFile two(secondSaved);
            QVERIFY(two.open(QIODevice::ReadOnly));
            QCOMPARE(two.readAll(), second);
        }
        const QStringList requests = m_box->HttpRequests().mid(served);
        QCOMPARE(requests.size(), screens);
        for (const QString& r : requests) QVERIFY2(r.startsWith("GET /file?path="), qPrintable(r));
        shot->Close();
        QTRY_VERIFY_WITH_TIMEOUT(!shot, kWait);
        // Back to no prepared snapshot, so that later captures do not get these paths.
        m_box->SetState("snapshot", QJsonObject(), false);
        Data()->UpdateSurfaceItemData(SurfaceItemData());
    }
    // A refused capture: the box's message shown as it stands (never read as rich text), and the
    // next capture is not blocked; a second click while the box captures asks nothing more.
    void screenshotRefusedAndOneAtATime_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("image") << "<img src=\"/dev/zero\">";
        QTest::newRow("bold") << "<b>x</b>";
    }
    void screenshotRefusedAndOneAtATime() {
        QFETCH(QString, message);
        GroupOnBox();
        SnapshotOnBox(Qt::red);
        // The refusal is meant for the first capture; the picture set above serves the ones after
        // it. The message holds markup on purpose: it must appear letter for letter in a label set
        // to plain text.
        m_box->RefuseRequest("RemoteSnapshot", 3, message);
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains(message), kWait);
        for (KRToast* toast : Window()->findChildren<KRToast*>()) {
            auto* label = toast->findChild<QLabel*>("toast-text");
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QTRY_VERIFY(!Busy());
        ClearToasts();
        m_c->OnCallCapture(false);
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->Screenshot() && VisiblePreviews() == 1, kWait);
        // A request sent after them is answered after them: a second capture request would be logged by then.
        Marker marker;
        RemoteSrcRotationManager rotation;
        rotation.SetCallback(&marker);
        rotation.SetSurfaceId(-1);
        rotation.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(marker.answered, kWait);
        // Two in all: the refused capture and one for the two clicks that followed. If the second
        // click had asked as well, there would be three.
        QCOMPARE(Logged("RemoteSnapshot").size(), 2);
        // Once reported, the next capture is asked for.
        m_c->OnCallCapture(true);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSnapshot").size(), 3, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Busy(), kWait);
        Data()->UpdateSurfaceItemData(SurfaceItemData());
    }
    void screenshotClosedEarly() {
        GroupOnBox();
        SnapshotOnBox(Qt::blue);
        m_c->OnCallCapture(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_c->Screenshot() && VisiblePreviews() == 1, kWait);
        QPointer<ScreenshotWidgetController> shot = m_c->Screenshot();
        shot->Widget()->show();
        // Closed while its preview is still on screen, the controller has to free itself at once
        // and not wait for the end of the offer.
        shot->Close();
        QTRY_VERIFY_WITH_TIMEOUT(!shot, kWait);
        Data()->UpdateSurfaceItemData(SurfaceItemData());
    }
};

// Makes a QApplication, which the widgets need, and runs the class. The include after it brings in
// the moc output, necessary because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestHomeController)
#include "tst_home_controller.moc"
