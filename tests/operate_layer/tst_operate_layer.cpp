/*
 * Drives the live picture's operation layer with synthetic mouse, wheel, key, gesture and drop
 * events, and checks what comes out: requests in the simulated box's log, signals of the player
 * controller, and the state of the layer and its toolbar. One box and one logged-in program serve
 * the whole run, while each test gets a new controller and a reset home layout. A test puts
 * surfaces into windows with Show(), clears the log, acts, and waits for the expected request. To
 * prove that nothing was sent it calls Settle() first, because requests travel asynchronously and
 * an empty log means nothing until then.
 */
#include <QApplication>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTapAndHoldGesture>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppManager.h"
#include "BoxSimulator.h"
#include "ClickSlider.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "OperateWidget.h"
#include "PlayerOverlays.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "SurfaceToolBar.h"
#include "CapturedLog.h"
#include "LiveDisplayLogin.h"
#include "TestNet.h"

namespace {
// The simulator listens here and the login goes to the same address.
const QString kAddress = testnet::Address(71);
// Upper limit in milliseconds for the polling checks. They go on as soon as the condition holds,
// so a generous value costs time only when a test fails.
constexpr int kWait = 10000;
// Side of the square box space in which the window rectangles are given. A full window is QRect(0,
// 0, 65536, 65536), whose last column is 65535.
constexpr int kBox = 65536;
// The live picture of the tests: 640 x 360 layer pixels.
constexpr int kWidth = 640;
// At 100 % one layer pixel is 65536 / 640 = 102.4 box units across but 65536 / 360 = about 182
// units down, so the two axes must not share one factor.
constexpr int kHeight = 360;

// Global because the installed log handler is given its address. It gathers messages across tests
// until something clears it.
CapturedLog g_log;

// The home controller's layout, as the tests give it.
struct HomeData : HomeDataCallback {
    // The defaults are what init() restores before each test. A test that needs another mode sets
    // it before Show(), since Show() ends with a layout.
    int mode = 1;
    int subMode = 0;
    int fullScreenPos = 0;
    // Parallel to rects: window i shows surface ids[i] in rects[i]. An id of 0 is a window without
    // a surface.
    QList<int> ids;
    QList<QRect> rects;
    // Returns the present field values at each call, so a test can change a field and have the
    // next query see it, as the hit test does with rects.
    QVariant GetData(int role) override {
        switch (role) {
        case RoleMode: return mode;
        case RoleSubMode: return subMode;
        case RoleFullScreenPos: return fullScreenPos;
        case RoleSwitchIdList: return QVariant::fromValue(ids);
        case RoleSwitchRectList: return QVariant::fromValue(rects);
        default: return {};
        }
    }
};

// n x n equal windows of the box space.
QList<QRect> Grid(int n) {
    // Row by row, so window (row, col) has index row * n + col. In a 2 x 2 grid index 2 is the
    // bottom left window.
    QList<QRect> rects;
    // Integer division: for n = 3 the side is 21845 and the three windows cover 65535 units,
    // leaving the last column and row of the box outside every window.
    const int side = kBox / n;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) rects.append(QRect(col * side, row * side, side, side));
    return rects;
}

// An empty name is replaced by one made from the id, such as "Source 21", so an item built here
// has a name in any case.
SurfaceItem Surface(int id, int type, int subType = 0, const QString& name = QString()) {
    SurfaceItem s;
    s.SetId(id);
    s.SetType(type);
    s.SetSubType(subType);
    s.SetName(name.isEmpty() ? QStringLiteral("Source %1").arg(id) : name);
    return s;
}

// The form in which the box is given a surface. Show() sends it to the box and hands the
// SurfaceItem itself to the program, so both sides describe the same source.
QJsonObject Json(const SurfaceItem& s) {
    return QJsonObject{{"Id", s.GetId()},     {"Name", s.GetName()},         {"Type", s.GetType()},
                       {"SubType", s.GetSubType()}, {"UIBCBlocked", s.GetUIBCBlocked()}, {"FilePath", s.GetFilePath()}};
}

// Uses the stream operator of SurfaceItem, so a drop in these tests carries the same bytes that
// dropDataRoundTrip() reads back.
QByteArray SurfaceMime(const SurfaceItem& item) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << item;
    return bytes;
}
}  // namespace

// m_box and m_app live from initTestCase() to cleanupTestCase(), so whatever a test changes in
// them stays for the next one unless init() or the test itself puts it back. m_c lives for one
// test.
class TestOperateLayer : public QObject {
    Q_OBJECT
private:
    // Holds the settings file of the run and is deleted with this object, so the user's own
    // settings are not touched.
    QTemporaryDir m_dir;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<AppManager> m_app;
    std::unique_ptr<PlayerWidgetController> m_c;
    // The controller is given a pointer to this member, so it has to outlive the controller. Plain
    // member destruction would take m_home before m_c, which is why cleanup() resets m_c first.
    HomeData m_home;
    // Counts the markers of Settle() and is not reset between tests, so an old marker can't be
    // taken for a new one.
    int m_markers = 0;

    DataCenter* Data() { return m_app->GetDataCenter(); }
    // Looked up anew at each call because the layer goes with its controller. It may be called
    // only between init() and the reset of m_c.
    OperateWidget* Layer() { return m_c->GetPlayerWidget()->GetOperateWidget(); }
    SurfaceToolBar* Bar() { return Layer()->GetToolBar(); }

    // Returns just the "data" objects of the requests to one api, in log order, so first() is the
    // oldest since the last ClearLog() and last() the newest.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    // Every request sent before now has reached the box's log (one ordered connection).
    void Settle() {
        // Sends a harmless rotation query with an id of its own and waits until the box has logged
        // it. The ids run -1001, -1002 and so on, apart from the surfaces, so the marker can't be
        // mistaken for a request under test. It does leave a RemoteSrcRotation entry in the log.
        const int id = -1000 - ++m_markers;
        RemoteSrcRotationManager marker;
        marker.SetSurfaceId(id);
        marker.OnSurfaceIdChanged();
        marker.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteSrcRotation").contains(QJsonObject{{"SurfaceId", id}}), kWait);
    }
    // Settling first matters: a request still on its way would otherwise arrive after the clearing
    // and be counted for the next step. The marker is wiped along with the rest.
    void ClearLog() {
        Settle();
        m_box->ClearRequestLog();
        g_log.clear();
    }

    // Shows these surfaces in the windows (the box's list and the program's copy).
    void Show(const QList<SurfaceItem>& surfaces, const QList<QRect>& rects, const QList<SurfaceItem>& extended = {},
              int fullScreenPos = 0) {
        // Four places must agree before the layout is refreshed: the box's list, the program's
        // surfaces, its switch list and the home layout. RefreshLayout() therefore comes last;
        // called earlier it would work with the windows of the step before.
        QJsonArray normal, ext;
        QList<SurfaceItem> list;
        m_home.ids.clear();
        for (const SurfaceItem& s : surfaces) {
            m_home.ids.append(s.GetId());
            // An empty window (id 0) keeps its place in the id list, so that the indices still
            // match the rectangles, but it is no surface and is left out of both surface lists.
            if (s.GetId() > 0) {
                normal.append(Json(s));
                list.append(s);
            }
        }
        for (const SurfaceItem& s : extended) ext.append(Json(s));
        m_box->SetSurfaces(normal, ext);
        SurfaceItemData data;
        data.SetNormalList(list);
        data.SetExtendScreenList(extended);
        Data()->UpdateSurfaceItemData(data);
        ScreenModeData mode;
        mode.SetSwitchIdList(m_home.ids);
        Data()->UpdateSwitchScreenModeData(mode);
        m_home.rects = rects;
        m_home.fullScreenPos = fullScreenPos;
        Layer()->RefreshLayout();
    }
    // A status field of the box, pushed to the program and applied.
    template <typename Check>
    void Status(const QString& field, const QJsonValue& value, Check applied) {
        // The check has to look at the program's copy, not the box's, because the push arrives
        // later. If the value is already in place the check passes at once, which keeps the resets
        // in init() cheap.
        m_box->SetStatusField(field, value);
        QTRY_VERIFY_WITH_TIMEOUT(applied(), kWait);
    }
    QPoint Centre(int index) {
        // Maps from the whole box, so it is the middle of the window only at 100 %. With Grid(2)
        // window 0 covers layer pixels 0..319 by 0..179 and its centre is (159, 89), because
        // QRect::center() rounds down.
        return OperateWidget::MapRectToRect(m_home.rects.at(index), QRect(0, 0, kBox, kBox), Layer()->rect()).center();
    }
    // Unlike Centre() this follows the current view, so after a zoom the same layer point gives
    // another box point.
    QPoint ToBox(const QPoint& p) { return OperateWidget::MapPointToRect(p, Layer()->rect(), Layer()->GetTransRect()); }
    // The delta goes in as the angle delta with an empty pixel delta, and 120 is one notch of a
    // usual wheel. The event is sent directly, so the layer has handled it when this returns.
    void Wheel(const QPoint& at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(at), QPointF(Layer()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Layer(), &e);
    }
    // A view applied by the controller (the box's zoom state).
    void View(int scale, QPoint topLeft = QPoint(0, 0)) {
        // Scales are in millionths: 2000000 is 200 %, for which the view is 32768 units wide and
        // high, half the box each way.
        const int size = OperateWidget::ViewSizeForScale(scale);
        Layer()->SetTrans(QRect(topLeft, QSize(size, size)), scale);
    }
    void Drop(const QPoint& at, const SurfaceItem& item) {
        // Plays the whole sequence that a real drag gives a widget. The mime data sits on the
        // stack, which is enough because the three events are handled before the function ends.
        // The highlight must go on with the enter and off with the drop.
        QMimeData mime;
        mime.setData("custom/surface", SurfaceMime(item));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Layer(), &enter);
        QVERIFY(Layer()->IsDropHighlighted());
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Layer(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Layer(), &drop);
        QVERIFY(!Layer()->IsDropHighlighted());
    }
    // A move with the left button held (QTest's moves do not reach an offscreen widget).
    void Move(const QPoint& to) {
        // Qt describes a move with no causing button and the held ones in the button state; the
        // left button there is what makes it a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(to), QPointF(Layer()->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Layer(), &e);
    }
    // The order of the codes is what the tests compare. A plain press, move and release reads 0,
    // 2, 1.
    QList<int> MotionActions() {
        QList<int> actions;
        for (const QJsonObject& m : Logged("RemoteFileMotionEvent")) actions.append(m.value("Action").toInt());
        return actions;
    }

private slots:
    void initTestCase() {
        // Both redirections must be in place before AppManager is created below, so that no part
        // of the program can read its paths or settings earlier.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        CapturedLog::Install(&g_log);
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        m_box = std::make_unique<BoxSimulator>(o);
        // The box has to be running before the login, which connects to it.
        QVERIFY(m_box->Start());
        m_app = std::make_unique<AppManager>();
        QVERIFY(LogInToSimulatedBox(kAddress, 320, 180));
        m_app->StartStatusSync();
        // Waits until the box counts the program as a subscriber. A status field pushed before
        // that would reach nobody, and the checks in Status() would run out of time.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, kWait);
    }
    // Users go before what they use: the controller, then the program, then the box it talks to.
    // The log handler stays to the end so that messages from the teardown are still captured.
    void cleanupTestCase() {
        m_c.reset();
        m_app.reset();
        m_box.reset();
        CapturedLog::Uninstall();
    }
    void init() {
        m_c = std::make_unique<PlayerWidgetController>();
        // Wipes the layout of the test before while the new controller doesn't know this object
        // yet.
        m_home = HomeData();
        m_c->SetHomeDataCallback(&m_home);
        QWidget* w = m_c->Widget();
        w->resize(kWidth, kHeight);
        w->show();
        // Geometry and visibility are dependable only once the window is exposed. The tests use
        // fixed layer pixels, so the size is checked as well.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(Layer()->size(), QSize(kWidth, kHeight));
        m_box->ClearRefusals();
        // The box outlives the tests, so the media states and status fields that some of them
        // change are put back here. The name flags are not among them; nameLabels() resets those
        // itself.
        m_box->SetState("video", {}, false);
        m_box->SetState("volume", {}, false);
        Status("HDMI2DisplayNotSame", false, [this] { return !Data()->GetHDMI2Status().isDisplayNotSame(); });
        Status("UIBCStatus", false, [this] { return !Data()->GetUIBCStatus(); });
        Status("HDKTQuestionStatus", 0, [this] { return Data()->GetHDKTQuestionStatus() == 0; });
        Status("SubScreenEdit", false, [this] { return !Data()->GetSubScreenEditStatus(); });
        Status("LinkageStatus", 0, [this] { return Data()->GetLinkageStatus() == 0; });
        Data()->UpdateFeatureSupport(FeatureSupport());
        // Comes last so that requests caused by the setup above don't count for the test.
        ClearLog();
    }
    // Runs after a failed test too, so the next one does not inherit its window.
    void cleanup() { m_c.reset(); }

    // ---- toolbar ----

    void toolbarWidth_data() {
        // The flags are sums of button bits, and each button is 40 wide. 460 = 256 + 128 + 64 + 8
        // + 4 is four buttons (160) and the slider, which brings the bar to 250. 259 = 256 + 2 + 1
        // is three buttons, so 120.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("slider");
        QTest::newRow("media, no hint") << 460 << QSize() << 250 << true;
        // 200 is less than the 250 that buttons and slider need, so the slider is dropped and just
        // the 4 x 40 = 160 of the buttons remain. At exactly 250 the slider stays.
        QTest::newRow("media, narrow hint") << 460 << QSize(200, 32) << 160 << false;
        QTest::newRow("media, wide hint") << 460 << QSize(300, 32) << 300 << true;
        QTest::newRow("media, exact hint") << 460 << QSize(250, 32) << 250 << true;
        // Without a slider nothing in the bar can stretch, so the hint changes nothing.
        QTest::newRow("picture ignores hints") << 259 << QSize(300, 32) << 120 << false;
        QTest::newRow("web") << 114688 << QSize() << 120 << false;
        QTest::newRow("none") << 0 << QSize() << 0 << false;
    }
    void toolbarWidth() {
        QFETCH(int, flags);
        QFETCH(QSize, hint);
        QFETCH(int, width);
        QFETCH(bool, slider);
        SurfaceToolBar bar;
        bar.SetFlags(flags, hint);
        QCOMPARE(bar.width(), width);
        QCOMPARE(bar.height(), 32);
        // The bar is not shown here, so isVisible() would be false for every child. isVisibleTo()
        // tells whether the child would appear along with the bar.
        QCOMPARE(bar.GetSlider()->isVisibleTo(&bar), slider);
        // Walks the 17 single bits from 1 to 65536. One of them belongs to the slider, which has
        // no button; each of the other 16 must have one, shown exactly when its bit is set.
        for (int id = 1; id <= 65536; id <<= 1) {
            if (id == SurfaceToolBar::SLIDER_PROGRESS) continue;
            QVERIFY(bar.GetButton(id));
            QCOMPARE(bar.GetButton(id)->isVisibleTo(&bar), (flags & id) != 0);
            QCOMPARE(bar.GetButton(id)->size(), QSize(40, 32));
            QVERIFY(bar.GetButton(id)->isCheckable());
        }
    }

    // Show() has two conditions, the permission and a valid anchor, and the refusals are told
    // apart by their log texts. The bar is a child of the local parent widget, which deletes it.
    void toolbarShow() {
        QWidget parent;
        parent.resize(400, 300);
        auto* bar = new SurfaceToolBar(&parent);
        parent.show();
        bar->SetFlags(SurfaceToolBar::TYPE_IMAGE, QSize());
        bar->SetBottomCenter(QPoint(100, 200));
        g_log.clear();
        bar->Show();
        QVERIFY(g_log.containsText("ToolBar information not set"));
        QVERIFY(!bar->isVisible());
        bar->SetCanShow(true);
        // The point (0, 0) counts as no anchor at all. (0, 50) below is accepted, so a single zero
        // coordinate is valid.
        bar->SetBottomCenter(QPoint(0, 0));
        bar->Show();
        QVERIFY(g_log.containsText("ToolBar pos is invalid"));
        QVERIFY(!bar->isVisible());
        bar->SetBottomCenter(QPoint(0, 50));
        bar->Show();
        QVERIFY(bar->isVisible());
        // The anchor is the bottom centre. The bar is 120 wide and 32 high with a gap of 11, so it
        // lands at x = 0 - 60 = -60 and y = 50 - 32 - 11 = 7; the negative x is kept.
        QCOMPARE(bar->pos(), QPoint(0 - 120 / 2, 50 - 32 - 11));
        // Reset clears the surface, the permission and the anchor, so each has to be set again
        // before the bar can show.
        bar->Reset();
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->GetSurfaceId(), 0);
        QVERIFY(!bar->GetCanShow());
        QCOMPARE(bar->GetBottomCenter(), QPoint(0, 0));
        // No callback: a click is only logged.
        g_log.clear();
        bar->GetButton(SurfaceToolBar::BTN_ROTATE)->click();
        QVERIFY(g_log.containsText("SurfaceToolBar::OnButtonClicked() Callback is Q_NULLPTR"));
    }

    // Every button reaches the box (or the home controller) through the live display.
    void toolbarButtons_data() {
        // The fields column lists only what must match; other fields of the request are not
        // compared. The codes differ by kind: previous and next are 2 and 1 for a picture, but 1
        // and 0 for an office document.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QJsonObject>("fields");
        QTest::newRow("picture previous") << 7 << 2 << 1 << "RemoteSurfaceItemPictureOperate" << QJsonObject{{"OperateType", 2}};
        QTest::newRow("picture next") << 7 << 2 << 2 << "RemoteSurfaceItemPictureOperate" << QJsonObject{{"OperateType", 1}};
        QTest::newRow("office previous") << 7 << 11 << 1 << "RemoteSurfaceItemOfficeOperate" << QJsonObject{{"OperateType", 1}};
        QTest::newRow("office next") << 7 << 11 << 2 << "RemoteSurfaceItemOfficeOperate" << QJsonObject{{"OperateType", 0}};
        QTest::newRow("pens previous") << 10 << 0 << 1 << "WQLBSrcSwitch" << QJsonObject{{"Type", 0}};
        QTest::newRow("pens next") << 14 << 0 << 2 << "WQLBSrcSwitch" << QJsonObject{{"Type", 1}};
        // The bar starts with its toggles unchecked, and a click sends the state it switches to:
        // playing (Status 0), sound on (Mute false) or looping (Loop true).
        QTest::newRow("play") << 7 << 3 << 4 << "RemoteVideoSet" << QJsonObject{{"StatusFlag", 1}, {"Status", 0}};
        QTest::newRow("volume on a video") << 7 << 3 << 64 << "RemoteVideoSet" << QJsonObject{{"MuteFlag", 1}, {"Mute", false}};
        // The same volume button uses another api when the source is not a media file, with a
        // toggle code in place of a wanted state.
        QTest::newRow("volume on a camera") << 6 << 0 << 64 << "RemoteSurfaceItemVolumeOperate" << QJsonObject{{"OperateType", 5}};
        QTest::newRow("loop") << 7 << 4 << 128 << "RemoteVideoSet" << QJsonObject{{"LoopFlag", 1}, {"Loop", true}};
        QTest::newRow("rotate") << 6 << 0 << 256 << "RemoteSrcRotation" << QJsonObject{};
        QTest::newRow("back") << 2 << 0 << 2048 << "SurfaceItemBack" << QJsonObject{};
        QTest::newRow("extended display") << 6 << 0 << 4096 << "RemoteSecondScreenOperate" << QJsonObject{{"Operate", true}, {"FilePath", ""}};
        QTest::newRow("linkage") << 7 << 14 << 8192 << "RemoteLinkageSet" << QJsonObject{{"Start", true}};
        QTest::newRow("backward") << 7 << 99 << 16384 << "RemoteSurfaceItemBookmarkOperate" << QJsonObject{{"OperateType", 1}};
        QTest::newRow("forward") << 7 << 99 << 32768 << "RemoteSurfaceItemBookmarkOperate" << QJsonObject{{"OperateType", 0}};
        QTest::newRow("refresh") << 7 << 99 << 65536 << "RemoteSurfaceItemBookmarkOperate" << QJsonObject{{"OperateType", 2}};
    }
    // Sets the flags and the item on the bar directly, without a click on the window, so that each
    // button can be tried on a type whose normal bar would not show it. 0x1FFF7 is every bit but
    // the slider's 8.
    void toolbarButtons() {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(int, button);
        QFETCH(QString, api);
        QFETCH(QJsonObject, fields);
        const SurfaceItem item = Surface(21, type, subType);
        Show({item}, Grid(1));
        Bar()->SetFlags(0x1FFF7, QSize());
        Bar()->SetCurrentItem(item);
        ClearLog();
        Bar()->GetButton(button)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Logged(api).isEmpty(), kWait);
        const QJsonObject sent = Logged(api).last();
        // Some apis name the surface "SurfaceId" and others "Id"; whichever the request carries
        // must be the shown surface.
        if (sent.contains("SurfaceId")) QCOMPARE(sent.value("SurfaceId").toInt(), 21);
        if (sent.contains("Id")) QCOMPARE(sent.value("Id").toInt(), 21);
        // Reports the key of the first field that differs, since the row name alone would not tell
        // which one it was.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QVERIFY2(sent.value(it.key()) == it.value(), qPrintable(it.key()));
        // A page switch of these sources is followed by a new layout, which would close the bar.
        // The flag asks for it to be opened again, as pensReopenAfterLayout() follows through.
        if (api == "WQLBSrcSwitch") QVERIFY(Layer()->GetToolBarReopen());
    }

    void toolbarSliderAndCameraButtons() {
        const SurfaceItem camera = Surface(22, 6);
        Show({camera}, Grid(1));
        Bar()->SetFlags(0x1FFFF, QSize());
        Bar()->SetCurrentItem(camera);
        QSignalSpy spy(m_c.get(), &PlayerWidgetController::showCameraPos);
        Bar()->GetButton(SurfaceToolBar::BTN_CAMERA_POS_CTRL)->click();
        QVERIFY(!Bar()->isVisible());  // the live display closes the bar
        // The first click closed the bar, so the flags and the item are set again before the
        // second button is tried.
        Bar()->SetFlags(0x1FFFF, QSize());
        Bar()->SetCurrentItem(camera);
        Bar()->GetButton(SurfaceToolBar::BTN_CAMERA_POS_LIST)->click();
        QCOMPARE(spy.size(), 2);
        // Each signal carries the surface id and which of the two buttons was used: 1 for the
        // control, 2 for the list.
        QCOMPARE(spy.at(0), (QList<QVariant>{22, 1}));
        QCOMPARE(spy.at(1), (QList<QVariant>{22, 2}));
        ClearLog();
        // The maximum goes first because a slider clamps its value to its range.
        Bar()->GetSlider()->setMaximum(100);
        Bar()->GetSlider()->setValue(37);
        // Setting a value in code is not a user's action. The clicked signal is what makes the bar
        // send the new position, here second 37.
        emit Bar()->GetSlider()->clicked();
        QTRY_VERIFY_WITH_TIMEOUT(!Logged("RemoteVideoSet").isEmpty(), kWait);
        QCOMPARE(Logged("RemoteVideoSet").last().value("SecondFlag").toInt(), 1);
        QCOMPARE(Logged("RemoteVideoSet").last().value("Second").toInt(), 37);
    }

    // ---- hit test and swipes ----

    void hitTestLaterWindowOnTop() {
        // Two windows that share the column at x 32768 (layer x 320).
        Show({Surface(31, 6), Surface(32, 6)}, {QRect(0, 0, 32769, kBox), QRect(32768, 0, 32768, kBox)});
        // Layer x 320 is exactly box x 32768, the last column of the first window and the first of
        // the second, and the higher index wins. Layer x 319 is about 32666, which lies in the
        // first alone.
        QCOMPARE(Layer()->GetIndexAtPoint(QPoint(320, 100)), 1);
        QCOMPARE(Layer()->GetIndexAtPoint(QPoint(319, 100)), 0);
        // With the rectangles swapped the answer is still 1, so the overlap is decided by the
        // place in the list and not by the position on the screen.
        m_home.rects = {QRect(32768, 0, 32768, kBox), QRect(0, 0, 32769, kBox)};
        QCOMPARE(Layer()->GetIndexAtPoint(QPoint(320, 100)), 1);
        // This window is about one layer pixel wide, so the point is far outside and the result is
        // -1.
        m_home.rects = {QRect(0, 0, 100, 100)};
        QCOMPARE(Layer()->GetIndexAtPoint(QPoint(600, 300)), -1);
    }

    // A swipe needs at least 10 pixels, at most 300 ms and a clear direction. Left or right sends
    // the window to the extended display, down brings it back. The last three rows each miss one
    // of these limits by the smallest step.
    void swipes_data() {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("separate");  // HDMI2 shows its own content
        QTest::addColumn<bool>("onExtended");
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("operate");  // -1 nothing, 0 back, 1 to the extended display
        QTest::newRow("left") << QPoint(-60, 0) << 0 << true << false << false << 1;
        QTest::newRow("right") << QPoint(60, 5) << 0 << true << false << false << 1;
        QTest::newRow("down from the extended display") << QPoint(0, 60) << 0 << true << true << false << 0;
        QTest::newRow("down, file matched by path") << QPoint(3, 60) << 0 << true << true << true << 0;
        QTest::newRow("down, not on the extended display") << QPoint(0, 60) << 0 << true << false << false << -1;
        QTest::newRow("up") << QPoint(0, -60) << 0 << true << true << false << -1;
        QTest::newRow("mirrored HDMI2") << QPoint(-60, 0) << 0 << false << false << false << -1;
        QTest::newRow("exactly 45 degrees") << QPoint(40, -40) << 0 << true << false << false << -1;
        QTest::newRow("9 pixels") << QPoint(-9, 0) << 0 << true << false << false << -1;
        QTest::newRow("301 ms") << QPoint(-60, 0) << 301 << true << false << false << -1;
    }
    // A release has three outcomes here: a request, a pending click, or nothing. The last is for a
    // proper swipe that has no use at the moment, such as up, or any sideways swipe while HDMI2
    // mirrors.
    void swipes() {
        QFETCH(QPoint, move);
        QFETCH(int, delay);
        QFETCH(bool, separate);
        QFETCH(bool, onExtended);
        QFETCH(bool, file);
        QFETCH(int, operate);
        Status("HDMI2DisplayNotSame", separate, [&] { return Data()->GetHDMI2Status().isDisplayNotSame() == separate; });
        SurfaceItem shown = file ? Surface(41, 7, 3) : Surface(41, 6);
        shown.SetFilePath("/media/a.mp4");
        // On the extended display a file is its own entry with another id.
        SurfaceItem there = file ? Surface(141, 7, 3) : shown;
        there.SetFilePath("/media/a.mp4");
        Show({shown, Surface(42, 6), Surface(43, 6), Surface(44, 6)}, Grid(2), onExtended ? QList<SurfaceItem>{there} : QList<SurfaceItem>{});
        ClearLog();
        const QPoint from = Centre(0);
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, from);
        // QTest waits for the delay before it releases, so the press really lasts that long.
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, from + move, delay);
        // What is too short, too slow or exactly diagonal falls back to a click. For (40, -40)
        // both sides are 40, so no direction wins although the way is long enough.
        const bool click = operate < 0 && (move.manhattanLength() < 10 || delay > 300 || qAbs(move.x()) == qAbs(move.y()));
        QCOMPARE(Layer()->IsClickPending(), click);
        Settle();
        const QList<QJsonObject> sent = Logged("RemoteSecondScreenOperate");
        if (operate < 0) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        // The id is that of the window swiped, 41, even when the entry on the extended display is
        // 141 and was found by its file path.
        QCOMPARE(sent[0], (QJsonObject{{"Operate", operate == 1}, {"SurfaceId", 41}, {"FilePath", ""}}));
    }

    // ---- click ----

    void clickFlags_data() {
        // The expected flags follow from the type, the subtype and the box's status. A cast has
        // 320 = 256 + 64 and gains 2048 with an open back channel; a separate HDMI2 adds 4096. The
        // last column is the request that must fetch the state before the bar opens, or empty if
        // none is checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("stateApi");
        QTest::newRow("picture") << 7 << 2 << "" << 259 << "RemoteSurfaceItemPictureOperate";
        QTest::newRow("video") << 7 << 3 << "" << 460 << "RemoteVideoGet";
        QTest::newRow("audio") << 7 << 4 << "" << 460 << "RemoteVideoGet";
        QTest::newRow("office") << 7 << 11 << "feature" << 3 << "";
        QTest::newRow("office without the feature") << 7 << 12 << "" << 0 << "";
        QTest::newRow("web") << 7 << 99 << "" << 114688 << "";
        QTest::newRow("other file") << 7 << 1 << "" << 0 << "";
        QTest::newRow("camera") << 6 << 0 << "" << 368 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("pen teacher") << 9 << 0 << "" << 768 << "";
        QTest::newRow("type 10") << 10 << 0 << "" << 771 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("type 14") << 14 << 0 << "" << 771 << "RemoteSurfaceItemVolumeOperate";
        // A running question takes the 512 button away: 771 - 512 = 259.
        QTest::newRow("type 14 in a question") << 14 << 0 << "question" << 259 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("type 11") << 11 << 0 << "" << 3 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("type 15") << 15 << 0 << "" << 3 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("cast with back channel") << 2 << 0 << "uibc" << 2368 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("cast, back channel blocked") << 2 << 0 << "uibc blocked" << 320 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("cast without back channel") << 2 << 0 << "" << 320 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("other type") << 1 << 0 << "" << 320 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("extended display") << 6 << 0 << "separate" << 368 + 4096 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("extended display, on it") << 6 << 0 << "separate extended" << 368 + 4096 << "RemoteSurfaceItemVolumeOperate";
        QTest::newRow("extended display while editing") << 6 << 0 << "separate editing" << 368 << "RemoteSurfaceItemVolumeOperate";
        // The linkage button (8192) appears only when one window alone holds a surface. Once
        // linkage is on, the button for the extended display (4096) goes.
        QTest::newRow("linkage, one window") << 7 << 14 << "feature separate single" << 3 + 8192 + 4096 << "";
        QTest::newRow("linkage on") << 7 << 14 << "feature separate single linkage" << 3 + 8192 << "";
        QTest::newRow("linkage, two windows") << 7 << 14 << "feature separate" << 3 + 4096 << "";
    }
    void clickFlags() {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(QString, setup);
        QFETCH(int, flags);
        QFETCH(QString, stateApi);
        // The setup is a list of words, and each is looked up as a whole word. "separate extended"
        // thus means both a separate HDMI2 and the surface already being on it.
        const QStringList s = setup.split(' ', Qt::SkipEmptyParts);
        if (s.contains("feature")) {
            FeatureSupport f;
            // Sets one bit of the first feature word. Without it the office rows get no page
            // buttons, as the row with flags 0 shows.
            f.SetFeature1(1 << 6);
            Data()->UpdateFeatureSupport(f);
        }
        if (s.contains("question")) Status("HDKTQuestionStatus", 1, [this] { return Data()->GetHDKTQuestionStatus() == 1; });
        if (s.contains("uibc")) Status("UIBCStatus", true, [this] { return Data()->GetUIBCStatus(); });
        if (s.contains("separate")) Status("HDMI2DisplayNotSame", true, [this] { return Data()->GetHDMI2Status().isDisplayNotSame(); });
        if (s.contains("editing")) Status("SubScreenEdit", true, [this] { return Data()->GetSubScreenEditStatus(); });
        if (s.contains("linkage")) Status("LinkageStatus", 1, [this] { return Data()->GetLinkageStatus() == 1; });
        SurfaceItem item = Surface(51, type, subType);
        if (s.contains("blocked")) item.SetUIBCBlocked(1);
        // The source under test is in window 0 of four, and the empty windows have id 0. Normally
        // a second surface is shown too; "single" removes it for the linkage rows.
        QList<SurfaceItem> shown{item, Surface(52, 6), Surface(0, 0), Surface(0, 0)};
        if (s.contains("single")) shown = {item, Surface(0, 0), Surface(0, 0), Surface(0, 0)};
        Show(shown, Grid(2), s.contains("extended") ? QList<SurfaceItem>{item} : QList<SurfaceItem>{});
        m_box->SetState("volume", {{"SurfaceId", 51}, {"Mute", false}, {"Volume", 1}}, false);
        m_box->SetVideoState(51, 10, 100, false, 1, false);
        ClearLog();
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        // The click is held back for a while, since it may turn out to be the first half of a
        // double click. Until then no bar may appear.
        QVERIFY(Layer()->IsClickPending());
        QVERIFY(!Bar()->isVisible());
        if (flags == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(!Layer()->IsClickPending(), kWait);
            Settle();
            QVERIFY(!Bar()->isVisible());
            // 0x3000 masks the bits 4096 and 8192, which may be set even though the bar has no
            // other button and stays closed.
            QCOMPARE(Bar()->GetFlags() & ~0x3000, 0);
            QStringList apis = m_box->LoggedApis();
            apis.removeAll("RemoteFileMotionEvent");  // an office document takes the click as pointer events
            // The one entry left is the marker of Settle() itself, so the click asked the box for
            // no state.
            QCOMPARE(apis, QStringList{"RemoteSrcRotation"});
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QCOMPARE(Bar()->GetFlags(), flags);
        QCOMPARE(Bar()->GetSurfaceId(), 51);
        if (!stateApi.isEmpty()) QCOMPARE(Logged(stateApi).size(), 1);
        if (stateApi == "RemoteSurfaceItemVolumeOperate") {
            // OperateType 0 asks for the volume state and changes nothing. The box answers with
            // the volume set above, so the button must end up checked.
            QCOMPARE(Logged(stateApi).first(), (QJsonObject{{"SurfaceId", 51}, {"OperateType", 0}}));
            QVERIFY(Bar()->GetButton(SurfaceToolBar::BTN_VOLUME)->isChecked());
        }
        if (stateApi == "RemoteSurfaceItemPictureOperate")
            QCOMPARE(Logged(stateApi).first(), (QJsonObject{{"SurfaceId", 51}, {"OperateType", 0}}));
        QCOMPARE(Bar()->GetButton(SurfaceToolBar::BTN_EXTEND_SCREEN)->isChecked(), s.contains("extended"));
        QCOMPARE(Bar()->GetButton(SurfaceToolBar::BTN_LINKAGE)->isChecked(), s.contains("linkage"));
        // A second click on the window closes the bar.
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        // Closing happens within the click, while the surface id is cleared later. The wait after
        // that makes sure that the second click doesn't open the bar again once its delay is over.
        QVERIFY(!Bar()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(Bar()->GetSurfaceId(), 0, kWait);
        QTest::qWait(100);
        QVERIFY(!Bar()->isVisible());
    }

    void clickPlacesMediaBar_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("fullScreenPos");
        QTest::addColumn<int>("width");
        // In a 2 x 2 grid the window is 320 pixels wide and the bar keeps its 250. A third of the
        // layer is about 213, too narrow for that, so the slider is dropped and 160 remains. Full
        // screen gives 640 - 272 = 368.
        QTest::newRow("wide window") << 2 << 0 << 250;
        QTest::newRow("full screen") << 1 << 1 << kWidth - 272;
        QTest::newRow("narrow window") << 3 << 0 << 160;
    }
    void clickPlacesMediaBar() {
        QFETCH(int, grid);
        QFETCH(int, fullScreenPos);
        QFETCH(int, width);
        QList<SurfaceItem> shown;
        for (int i = 0; i < grid * grid; ++i) shown.append(Surface(61 + i, 7, 3));
        Show(shown, Grid(grid), {}, fullScreenPos);
        // Position 30 of 120, not muted, playing (0) and looping, so the volume, play and loop
        // buttons must all be checked.
        m_box->SetVideoState(61, 30, 120, false, 0, true);
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QCOMPARE(Bar()->width(), width);
        const QRect window = OperateWidget::MapRectToRect(m_home.rects.at(0), QRect(0, 0, kBox, kBox), Layer()->rect());
        // 43 is the bar's height of 32 plus the gap of 11. For window 0 of the 2 x 2 grid that is
        // x = 159 - 125 = 34 and y = 179 - 43 = 136.
        QCOMPARE(Bar()->pos(), QPoint(window.center().x() - width / 2, window.bottom() - 43));
        // The box's state of the media.
        QVERIFY(Bar()->GetButton(SurfaceToolBar::BTN_VOLUME)->isChecked());
        QVERIFY(Bar()->GetButton(SurfaceToolBar::BTN_PLAY)->isChecked());
        QVERIFY(Bar()->GetButton(SurfaceToolBar::BTN_LOOP)->isChecked());
        QCOMPARE(Bar()->GetSlider()->maximum(), 120);
        // Not compared for equality: the media is playing, so the bar may have counted on since it
        // opened.
        QVERIFY(Bar()->GetSlider()->value() >= 30);
        QVERIFY(Bar()->IsProgressRunning());
    }

    // Another surface's state leaves the bar closed; a paused media's bar has no running progress.
    void videoStateOfTheClickedSurfaceOnly() {
        Show({Surface(71, 7, 3), Surface(72, 7, 3)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        m_box->SetState("video", {}, false);
        // The box knows the state of 72 alone, muted and paused (1) at second 5, while the first
        // click goes to 71.
        m_box->SetVideoState(72, 5, 50, true, 1, false);
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteVideoGet").size(), 1, kWait);
        // The request has arrived, but its answer has to come back as well. The marker's round and
        // the event loop give it time to be handled before the bar is checked.
        Settle();
        QCoreApplication::processEvents();
        QVERIFY(!Bar()->isVisible());
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(1));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QVERIFY(!Bar()->GetButton(SurfaceToolBar::BTN_VOLUME)->isChecked());
        QVERIFY(!Bar()->GetButton(SurfaceToolBar::BTN_PLAY)->isChecked());
        // Equality works here because a paused media doesn't count on.
        QCOMPARE(Bar()->GetSlider()->value(), 5);
        QVERIFY(!Bar()->IsProgressRunning());
    }

    // The media stands at its last second, 4 of 4, but is still playing. The bar's own progress
    // must notice the end within 1.5 s, uncheck play and go back to 0, with no new click or status
    // change by the test.
    void mediaEndStopsProgress() {
        Show({Surface(73, 7, 3)}, Grid(1));
        m_box->SetVideoState(73, 4, 4, false, 0, false);
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QVERIFY(Bar()->GetButton(SurfaceToolBar::BTN_PLAY)->isChecked());
        QCOMPARE(Bar()->GetSlider()->value(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(!Bar()->GetButton(SurfaceToolBar::BTN_PLAY)->isChecked(), 1500);
        QCOMPARE(Bar()->GetSlider()->value(), 0);
        QVERIFY(!Bar()->IsProgressRunning());
    }

    void extendedDisplayLimit() {
        FeatureSupport f;
        f.SetExtendScreenEnable(1);
        // One place on the extended display, already taken by surface 75, so adding 74 has to be
        // refused.
        f.SetExtendScreenMaxCount(1);
        Data()->UpdateFeatureSupport(f);
        Status("HDMI2DisplayNotSame", true, [this] { return Data()->GetHDMI2Status().isDisplayNotSame(); });
        Show({Surface(74, 6), Surface(75, 6)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)}, {Surface(75, 6)});
        m_box->SetState("volume", {{"SurfaceId", 74}, {"Volume", 1}}, false);
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QPushButton* extend = Bar()->GetButton(SurfaceToolBar::BTN_EXTEND_SCREEN);
        QVERIFY(!extend->isChecked());
        ClearLog();
        // A checkable button toggles itself on a click, so the refusal must also set it back;
        // otherwise it would show a state that the box doesn't have.
        extend->click();
        QVERIFY(!extend->isChecked());
        bool toast = false;
        // The toast is searched for among all widgets of the application and recognized by its
        // exact text.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* t = qobject_cast<KRToast*>(w);
            if (t && t->Text() == "#486") toast = true;
        }
        QVERIFY(toast);
        // The refusal has to happen in the program, before anything is sent.
        Settle();
        QVERIFY(Logged("RemoteSecondScreenOperate").isEmpty());
    }

    // A page switch of the pens' sources reopens the bar after the next layout.
    void pensReopenAfterLayout() {
        Show({Surface(76, 10)}, Grid(1));
        m_box->SetState("volume", {{"SurfaceId", 76}, {"Volume", 0}}, false);
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        Bar()->GetButton(SurfaceToolBar::BTN_NEXT)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("WQLBSrcSwitch").size(), 1, kWait);
        // Here the layout stands for the one that follows a page switch. It may not leave the bar
        // closed, because the click on "next" set the reopen flag.
        Layer()->RefreshLayout();
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        QCOMPARE(Bar()->GetSurfaceId(), 76);
        // The flag is good for one layout only. Left set, it would bring the bar back after the
        // unrelated layout below.
        QVERIFY(!Layer()->GetToolBarReopen());
        // Without the flag a layout closes it.
        Layer()->RefreshLayout();
        QVERIFY(!Bar()->isVisible());
    }

    void questionStatusHidesBar() {
        Show({Surface(77, 9)}, Grid(1));
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        Status("HDKTQuestionStatus", 1, [this] { return Data()->GetHDKTQuestionStatus() == 1; });
        // Checked without a wait: the bar must already be hidden by the time the program's copy
        // shows the new status.
        QVERIFY(!Bar()->isVisible());
        QCOMPARE(Bar()->GetSurfaceId(), 0);
    }

    // ---- double click ----

    void doubleClick_data() {
        // The number is the expected signal value: window index + 1 to fill the screen, so window
        // 2 gives 3, or 0 to leave full screen. -1 means no signal at all.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("fullScreen");
        QTest::newRow("100 %") << "" << 3;
        QTest::newRow("100 %, a window full screen") << "full" << 0;
        QTest::newRow("zoomed") << "zoomed" << -1;
        QTest::newRow("back channel") << "uibc" << -1;
    }
    // The meaning depends on the state: a source with an open back channel gets the click itself,
    // a zoomed view goes back to 100 %, and otherwise the window enters or leaves full screen.
    void doubleClick() {
        QFETCH(QString, setup);
        QFETCH(int, fullScreen);
        if (setup == "uibc") Status("UIBCStatus", true, [this] { return Data()->GetUIBCStatus(); });
        Show({Surface(81, 6), Surface(82, 6), Surface(83, 2), Surface(84, 6)}, Grid(2), {}, setup == "full" ? 1 : 0);
        // Comes after Show() and before the log is cleared. Centre() takes no account of the zoom,
        // so the click then lands on some other part of the box, which makes no difference to the
        // way back to 100 %.
        if (setup == "zoomed") View(2000000);
        ClearLog();
        QSignalSpy spy(m_c.get(), &PlayerWidgetController::fullScreenPos);
        QTest::mouseDClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(2));
        Settle();
        if (fullScreen >= 0) {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.first().first().toInt(), fullScreen);
        } else {
            QCOMPARE(spy.size(), 0);
        }
        if (setup == "zoomed") {
            // Going back to 100 % is sent as the scale with the origin at 0; the other corner goes
            // out as -1.
            QCOMPARE(Logged("RemoteScreenTransform"),
                     (QList<QJsonObject>{{{"Scale", 1000000}, {"X0", 0}, {"Y0", 0}, {"X1", -1}, {"Y1", -1}}}));
        } else {
            QVERIFY(Logged("RemoteScreenTransform").isEmpty());
        }
        if (setup == "uibc") {
            const QList<int> actions = MotionActions();
            qDebug() << "double click motion" << actions;
            // Both presses of the double click have to reach the source, or the device behind it
            // would see a single click.
            QVERIFY(actions.count(0) >= 2);
        }
        // The double click is no click of its own.
        QVERIFY(!Layer()->IsClickPending());
    }

    // ---- zoom and pan ----

    void wheelZoom_data() {
        // Up adds 20 points and stops at 400 %, so 390 % goes to 400 % and not to 410 %. The rows
        // downwards all land on the next lower multiple of 25 %: 140 to 125, 200 to 175, 125 to
        // 100. At either limit nothing is sent.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("sent");  // 0: nothing
        QTest::newRow("up from 100 %") << 1000000 << 120 << 1200000;
        QTest::newRow("up from 390 %") << 3900000 << 120 << 4000000;
        QTest::newRow("up at 400 %") << 4000000 << 120 << 0;
        QTest::newRow("down from 140 %") << 1400000 << -120 << 1250000;
        QTest::newRow("down from 200 %") << 2000000 << -120 << 1750000;
        QTest::newRow("down from 125 %") << 1250000 << -120 << 1000000;
        QTest::newRow("down at 100 %") << 1000000 << -120 << 0;
    }
    void wheelZoom() {
        QFETCH(int, from);
        QFETCH(int, delta);
        QFETCH(int, sent);
        Show({Surface(91, 6)}, Grid(1));
        // Zooming out from a view at the top-left corner would be clamped: start from the middle.
        const int size = OperateWidget::ViewSizeForScale(from);
        // At 200 % the view is 32768 wide, so its corner goes to (65536 - 32768) / 2 = 16384 on
        // both axes.
        View(from, QPoint((kBox - size) / 2, (kBox - size) / 2));
        ClearLog();
        // Away from the middle of the layer on purpose: a zoom around the centre instead of the
        // cursor would move this point and fail the check below.
        const QPoint at(200, 120);
        const QPoint boxBefore = ToBox(at);
        Wheel(at, delta, Qt::ControlModifier);
        Settle();
        const QList<QJsonObject> zoom = Logged("RemoteScreenTransform");
        if (sent == 0) {
            QVERIFY(zoom.isEmpty());
            return;
        }
        QCOMPARE(zoom.size(), 1);
        QCOMPARE(zoom[0].value("Scale").toInt(), sent);
        QCOMPARE(Layer()->GetTransScale(), sent);
        // At 100 % the view has to be the whole box, so the point under the cursor can't be held
        // there.
        if (sent == 1000000) {
            QCOMPARE(Layer()->GetTransRect(), QRect(0, 0, kBox, kBox));
            return;
        }
        // The box point under the cursor stays (within the rounding of the mapping).
        const QPoint boxAfter = ToBox(at);
        QVERIFY2((boxAfter - boxBefore).manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(boxAfter.x()).arg(boxAfter.y())));
    }

    // The cursor is in the bottom right corner, which pushes the view towards the far edge at each
    // notch. Every view sent must still end within the box.
    void zoomStaysInsideTheBox() {
        Show({Surface(92, 6)}, Grid(1));
        for (int i = 0; i < 3; ++i) Wheel(QPoint(kWidth - 1, kHeight - 1), 120, Qt::ControlModifier);
        Settle();
        const QList<QJsonObject> zoom = Logged("RemoteScreenTransform");
        QCOMPARE(zoom.size(), 3);
        for (const QJsonObject& z : zoom) {
            const int size = OperateWidget::ViewSizeForScale(z.value("Scale").toInt());
            QVERIFY(z.value("X0").toInt() + size - 1 <= kBox);
            QVERIFY(z.value("Y0").toInt() + size - 1 <= kBox);
            QVERIFY(z.value("X0").toInt() >= 0);
        }
        // The side of the view is 65536 divided by the zoom factor, so 400 % gives 65536 / 4 =
        // 16384.
        QCOMPARE(OperateWidget::ViewSizeForScale(1000000), 65536);
        QCOMPARE(OperateWidget::ViewSizeForScale(4000000), 16384);
    }

    // A plain wheel or a drag moves the view, but only when zoomed. A move that the edge cancels
    // entirely is not sent either.
    void pan() {
        Show({Surface(93, 6)}, Grid(1));
        ClearLog();
        Wheel(QPoint(100, 100), -120, Qt::NoModifier);  // at 100 % there is nothing to pan
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        Move(QPoint(200, 100));
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        Settle();
        QVERIFY(Logged("RemoteScreenTransform").isEmpty());
        View(2000000);  // the top-left quarter
        ClearLog();
        Wheel(QPoint(100, 100), 120, Qt::NoModifier);  // up against the top edge: clamped, no change
        Settle();
        QVERIFY(Logged("RemoteScreenTransform").isEmpty());
        Wheel(QPoint(100, 100), -120, Qt::NoModifier);  // down by 120 layer pixels
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteScreenTransform").size(), 1, kWait);
        // The wheel delta counts as layer pixels, and the view is 32768 units over 360 pixels: 120
        // * 32768 / 360 = 10922 after rounding down.
        QCOMPARE(Logged("RemoteScreenTransform")[0].value("Y0").toInt(), 120 * 32768 / kHeight);
        QCOMPARE(Logged("RemoteScreenTransform")[0].value("X0").toInt(), 0);
        // A drag far past the corner stops at the edge of the box.
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(kWidth - 1, kHeight - 1));
        Move(QPoint(0, 0));
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        // One drag is not quite enough. 639 pixels across are 639 * 32768 / 640 = about 32716
        // units, just short of the limit of 32769; the second drag runs into the edge.
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(kWidth - 1, kHeight - 1));
        Move(QPoint(0, 0));
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        Settle();
        const QJsonObject last = Logged("RemoteScreenTransform").last();
        // The last allowed corner is 65536 - 32768 + 1 = 32769, the same bound that
        // zoomStaysInsideTheBox() accepts.
        QCOMPARE(last.value("X0").toInt(), kBox - 32768 + 1);
        QCOMPARE(last.value("Y0").toInt(), kBox - 32768 + 1);
    }

    // ---- motion and keys ----

    void motionOnOffice() {
        // An office document takes pointer events without a back channel, but neither keys nor the
        // focus. The camera beside it takes none of them.
        Show({Surface(101, 7, 11), Surface(102, 6)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        ClearLog();
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        Move(QPoint(120, 110));
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 120));
        QTest::keyClick(Layer(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(MotionActions(), (QList<int>{0, 2, 1}), kWait);
        const QList<QJsonObject> m = Logged("RemoteFileMotionEvent");
        const QList<QPoint> points{QPoint(100, 100), QPoint(120, 110), QPoint(130, 120)};
        for (int i = 0; i < 3; ++i) {
            // The box gets positions in its own space and not layer pixels. With one pointer the
            // second pair stays at -1.
            QCOMPARE(m[i].value("X1").toInt(), ToBox(points[i]).x());
            QCOMPARE(m[i].value("Y1").toInt(), ToBox(points[i]).y());
            QCOMPARE(m[i].value("X2").toInt(), -1);
            QCOMPARE(m[i].value("Y2").toInt(), -1);
            QCOMPARE(m[i].value("PointerCounts").toInt(), 1);
        }
        // Settling after the motion check proves that the key press went nowhere and was not just
        // late.
        Settle();
        QVERIFY(Logged("UIBCKeyEvent").isEmpty());
        QVERIFY(Logged("UIBCSetFocus").isEmpty());
        QVERIFY(g_log.containsText("[OperateWidget::IsOperateMotion]"));
        // The other window takes no motion.
        ClearLog();
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
        Settle();
        QVERIFY(MotionActions().isEmpty());
    }

    void backChannelSource() {
        Status("UIBCStatus", true, [this] { return Data()->GetUIBCStatus(); });
        Show({Surface(103, 2), Surface(104, 16)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        ClearLog();
        // The button is still down while the keys are sent: the press gives the source the focus,
        // which the keys need to reach it.
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::keyClick(Layer(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // The modifiers go out as they are pressed, then the key with them.
        QTRY_VERIFY_WITH_TIMEOUT(Logged("UIBCKeyEvent").contains(QJsonObject{{"KeyCodeList", QJsonArray{113, 59, 29}}}), kWait);
        // Compares the whole list, so the focus must be sent once and only for the source pressed.
        QCOMPARE(Logged("UIBCSetFocus"), (QList<QJsonObject>{{{"SurfaceId", 103}}}));
        QCOMPARE(MotionActions(), (QList<int>{0, 1}));
        // Type 16 takes motion with the back channel on, but no focus and no keys.
        ClearLog();
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
        QTest::keyClick(Layer(), Qt::Key_B);
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
        // The motion pair shows that the press was handled; the empty lists after Settle() then
        // show that the focus and key were held back for this type.
        QTRY_COMPARE_WITH_TIMEOUT(MotionActions(), (QList<int>{0, 1}), kWait);
        Settle();
        QVERIFY(Logged("UIBCKeyEvent").isEmpty());
        QVERIFY(Logged("UIBCSetFocus").isEmpty());
        // Ctrl + wheel on a back-channel source is no zoom.
        ClearLog();
        // The source uses the wheel itself, so no view change may go to the box even with Ctrl
        // held.
        Wheel(QPoint(100, 100), 120, Qt::ControlModifier);
        Settle();
        QVERIFY(Logged("RemoteScreenTransform").isEmpty());
    }

    void tapAndHoldDuringMotion() {
        Show({Surface(105, 7, 11), Surface(106, 6)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        ClearLog();
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // State 5 is a motion being passed to the source. The long press must turn it into a
        // window drag, state 3, and the release ends at 0.
        QCOMPARE(Layer()->GetMouseState(), 5);
        QTapAndHoldGesture gesture;
        // A gesture made by hand needs a global position, which the layer maps back to its own
        // pixels.
        gesture.setPosition(Layer()->mapToGlobal(QPoint(100, 100)));
        Layer()->DealTapAndHoldGesture(&gesture, Qt::GestureFinished);
        QVERIFY(g_log.containsText("OperateWidget::TapAndHoldTriggered"));
        QCOMPARE(Layer()->GetMouseState(), 3);
        // The source has already seen a press, so the motion is ended with action 3 instead of a
        // release. Otherwise the document could take the long press for a click.
        QTRY_COMPARE_WITH_TIMEOUT(MotionActions(), (QList<int>{0, 3}), kWait);
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(Layer()->GetMouseState(), 0);
        // The labels are removed a little after the release, so this is polled.
        QTRY_VERIFY_WITH_TIMEOUT(Layer()->GetDragLabels().isEmpty(), kWait);
        // A gesture that is not finished, or a zoomed view, starts nothing.
        Layer()->DealTapAndHoldGesture(&gesture, Qt::GestureUpdated);
        QCOMPARE(Layer()->GetMouseState(), 0);
    }

    // On a window that takes motion a pinch is replayed as two fingers: first down (0), second
    // down (5), a move at once, a move for each scale change, second up (6), first up (1).
    void pinchOnMotionWindow() {
        Show({Surface(107, 7, 13)}, Grid(1));
        ClearLog();
        const QPoint centre(320, 180);
        const QPoint c = ToBox(centre);
        const QPointF global = Layer()->mapToGlobal(centre);
        Layer()->DealPinchGesture(Qt::GestureStarted, {}, 1.0, global);
        // The centre moves by 40 pixels as well, but the fingers stay around the point where the
        // pinch began, as the fourth event shows.
        Layer()->DealPinchGesture(Qt::GestureUpdated, QPinchGesture::ScaleFactorChanged, 1.5, global + QPointF(40, 0));
        Layer()->DealPinchGesture(Qt::GestureFinished, {}, 1.5, global);
        QTRY_COMPARE_WITH_TIMEOUT(MotionActions(), (QList<int>{0, 5, 2, 2, 6, 1}), kWait);
        const QList<QJsonObject> m = Logged("RemoteFileMotionEvent");
        for (int i = 0; i < 3; ++i) {
            // The fingers start 5000 units to the left and right of the centre, on the same
            // height. The factor 1.5 takes them to 7500.
            QCOMPARE(m[i].value("X1").toInt(), c.x() - 5000);
            QCOMPARE(m[i].value("X2").toInt(), c.x() + 5000);
            QCOMPARE(m[i].value("Y1").toInt(), c.y());
            QCOMPARE(m[i].value("Y2").toInt(), c.y());
            QCOMPARE(m[i].value("PointerCounts").toInt(), 2);
        }
        QCOMPARE(m[3].value("X1").toInt(), c.x() - 7500);
        QCOMPARE(m[3].value("X2").toInt(), c.x() + 7500);
        QCOMPARE(m[3].value("Y1").toInt(), c.y());
        // The two events that lift the fingers carry no position, just zeros.
        for (int i = 4; i < 6; ++i) {
            QCOMPARE(m[i].value("X1").toInt(), 0);
            QCOMPARE(m[i].value("Y1").toInt(), 0);
        }
        Settle();
        QVERIFY(Logged("RemoteScreenTransform").isEmpty());
    }

    // On a window without motion the same pinch zooms the view: 100 % times 1.5 is sent as
    // 1500000, and no pointer events go out.
    void pinchElsewhereZooms() {
        Show({Surface(108, 6)}, Grid(1));
        ClearLog();
        const QPointF global = Layer()->mapToGlobal(QPoint(320, 180));
        Layer()->DealPinchGesture(Qt::GestureStarted, {}, 1.0, global);
        // Mouse moves are ignored while a pinch runs.
        Move(QPoint(10, 10));
        Layer()->DealPinchGesture(Qt::GestureUpdated, QPinchGesture::ScaleFactorChanged, 1.5, global);
        Layer()->DealPinchGesture(Qt::GestureFinished, {}, 1.5, global);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteScreenTransform").size(), 1, kWait);
        QCOMPARE(Logged("RemoteScreenTransform")[0].value("Scale").toInt(), 1500000);
        Settle();
        QVERIFY(MotionActions().isEmpty());
    }

    // ---- picture-in-picture ----

    void pictureInPicture() {
        // The mode is set before Show(), because the layout at its end reads it to find the small
        // window. That window is at box (32768, 32768), which is layer (320, 180).
        m_home.mode = 2;
        m_home.subMode = 1;
        Show({Surface(111, 6), Surface(112, 6)}, {QRect(0, 0, kBox, kBox), QRect(32768, 32768, 16384, 16384)});
        const QRect pip = Layer()->GetPiPRect();
        QCOMPARE(pip.topLeft(), QPoint(320, 180));
        QVERIFY(!Layer()->IsPiPIconShown());
        // The handle appears only some time after the layout, hence a poll with a limit of its own
        // instead of a check at once.
        QTRY_VERIFY_WITH_TIMEOUT(Layer()->IsPiPIconShown(), 4000);
        ClearLog();
        // A press on the handle without a move sends nothing.
        const QPoint grab = pip.topLeft() + QPoint(5, 5);
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, grab);
        // State 4 is a drag of the small window. The pause that follows gives any delayed sending
        // a chance to show itself before the log is checked.
        QCOMPARE(Layer()->GetMouseState(), 4);
        QTest::qWait(150);
        Settle();
        QVERIFY(Logged("RemoteSwitchPiP").isEmpty());
        Move(grab + QPoint(-40, -20));
        // Each move is waited for before the next, so that both are sent and can be counted.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSwitchPiP").size(), 1, kWait);
        Move(grab + QPoint(-80, -40));
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSwitchPiP").size(), 2, kWait);
        QTest::qWait(150);
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(-80, -40));
        Settle();
        const QList<QJsonObject> sent = Logged("RemoteSwitchPiP");
        // The release is at the point of the last move, so it must not add a third request.
        QCOMPARE(sent.size(), 2);
        const QJsonObject item = sent.last().value("PiPList").toArray().first().toObject();
        // The window moves by as much as the cursor, wherever the handle was grabbed, so the
        // offset (5, 5) plays no part. The corner goes from (320, 180) to (240, 140), about
        // (24576, 25486) in the box.
        const QPoint expected = ToBox(pip.topLeft() + QPoint(-80, -40));
        QCOMPARE(item.value("Left").toInt(), expected.x());
        QCOMPARE(item.value("Top").toInt(), expected.y());
        QCOMPARE(item.value("Right").toInt(), -1);
        QCOMPARE(item.value("Bottom").toInt(), -1);
        // A new layout hides the handle until its delay passed again; an annotation keeps it hidden.
        Data()->UpdateAnnotation(true, 0);
        Layer()->RefreshLayout();
        QVERIFY(!Layer()->IsPiPIconShown());
        // Longer than the delay of the handle, so its absence is due to the annotation and not to
        // an early look.
        QTest::qWait(2300);
        QVERIFY(!Layer()->IsPiPIconShown());
        // The program's data is shared by all tests and init() doesn't reset the annotation, so it
        // is ended here.
        Data()->UpdateAnnotation(false, 0);
    }

    // ---- long press and drag ----

    void longPressDrag_data() {
        // A drop on another window swaps the two ids, so 121 and 123 change places. On the delete
        // strip the window's id becomes 0, which leaves it empty. An empty list stands for no
        // signal at all.
        QTest::addColumn<int>("target");  // -1: the delete target
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("swap with window 2") << 2 << QList<int>{123, 122, 121, 124};
        QTest::newRow("take off the screen") << -1 << QList<int>{0, 122, 123, 124};
        QTest::newRow("back onto itself") << 0 << QList<int>{};
    }
    void longPressDrag() {
        QFETCH(int, target);
        QFETCH(QList<int>, ids);
        Show({Surface(121, 6), Surface(122, 6), Surface(123, 6), Surface(124, 6)}, Grid(2));
        QSignalSpy spy(m_c.get(), &PlayerWidgetController::newSwitchIdList);
        // The press comes first, as with a real finger; the gesture then turns it into a drag.
        QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTapAndHoldGesture gesture;
        gesture.setPosition(Layer()->mapToGlobal(Centre(0)));
        Layer()->DealTapAndHoldGesture(&gesture, Qt::GestureFinished);
        QCOMPARE(Layer()->GetMouseState(), 3);
        QCOMPARE(Layer()->GetDragLabels().size(), 4);
        RemoveWidget* remove = Layer()->GetRemoveWidget();
        QVERIFY(remove->isVisible());
        // The strip spans the layer with a margin of 3 pixels and is 40 high, so the point (100,
        // 20) used below lies inside it.
        QCOMPARE(remove->geometry(), QRect(3, 3, kWidth - 6, 40));
        QCOMPARE(remove->GetBackgroundColor(), QString("#000000"));
        const QPoint to = target < 0 ? QPoint(100, 20) : Centre(target) + QPoint(3, 3);
        Move(to);
        // The strip turns red only while the cursor is over it, which tells the user that a
        // release would remove the window.
        QCOMPARE(remove->GetBackgroundColor(), target < 0 ? QString("#D0021B") : QString("#000000"));
        QTest::mouseRelease(Layer(), Qt::LeftButton, Qt::NoModifier, to);
        if (ids.isEmpty()) {
            QCOMPARE(spy.size(), 0);
        } else {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.first().first().value<QList<int>>(), ids);
        }
        QVERIFY(!remove->isVisible());
        QCOMPARE(Layer()->GetMouseState(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Layer()->GetDragLabels().isEmpty(), kWait);
        QVERIFY(!Layer()->IsClickPending());
    }

    // Calls the handler directly, and in neither window may a drag start: the first has no surface
    // to move, and in the second the long press belongs to the source.
    void longPressOnEmptyOrBackChannel() {
        Status("UIBCStatus", true, [this] { return Data()->GetUIBCStatus(); });
        Show({Surface(0, 0), Surface(125, 3)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        m_c->GetPlayerWidget()->GetOperateWidget();
        QTapAndHoldGesture gesture;
        gesture.setPosition(Layer()->mapToGlobal(QPoint(100, 100)));
        Layer()->TapAndHoldTriggered(&gesture);
        QCOMPARE(Layer()->GetMouseState(), 0);
        QVERIFY(Layer()->GetDragLabels().isEmpty());
        gesture.setPosition(Layer()->mapToGlobal(QPoint(500, 100)));
        Layer()->TapAndHoldTriggered(&gesture);
        QVERIFY(g_log.containsText("[OperateWidget::OnDealLongPress] UIBC long press"));
        QVERIFY(Layer()->GetDragLabels().isEmpty());
    }

    // The destructor takes the floating label with it.
    void dragLabelsGoWithTheLayer() {
        Show({Surface(126, 6), Surface(127, 6)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        QTapAndHoldGesture gesture;
        gesture.setPosition(Layer()->mapToGlobal(QPoint(100, 100)));
        Layer()->TapAndHoldTriggered(&gesture);
        // Guarded pointers turn null when their label is deleted, so they can be asked after the
        // layer is gone.
        QList<QPointer<QLabel>> labels;
        for (QLabel* l : Layer()->GetDragLabels()) labels.append(l);
        QCOMPARE(labels.size(), 2);
        // The floating label is a window of its own, so it is not deleted as a child of the layer.
        QVERIFY(labels.first()->isWindow());
        // From here on Layer() must not be used. The reset in cleanup() then finds no controller
        // and does nothing.
        m_c.reset();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(labels.begin(), labels.end(), [](const QPointer<QLabel>& l) { return l.isNull(); }), kWait);
    }

    // ---- drops ----

    void drops_data() {
        // A known surface dropped on a window swaps places if it is shown elsewhere and replaces
        // the window's id if not. An id of 0 or less is a file that still has to be cast, and its
        // position is window index + 1, or 0 without windows.
        QTest::addColumn<int>("grid");  // 0: no windows
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("window");  // -1: outside every window
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("pos");
        QTest::newRow("shown elsewhere: swap") << 2 << 1 << 134 << 1 << "ids" << QList<int>{131, 134, 133, 132} << 0;
        QTest::newRow("new surface") << 2 << 1 << 139 << 1 << "ids" << QList<int>{131, 139, 133, 134} << 0;
        QTest::newRow("a file to cast") << 2 << 1 << 0 << 2 << "cast" << QList<int>{} << 3;
        QTest::newRow("no windows, a surface") << 0 << 0 << 139 << -1 << "ids" << QList<int>{139} << 0;
        QTest::newRow("no windows, a file") << 0 << 0 << -1 << -1 << "cast" << QList<int>{} << 0;
        // With no windows a drop counts only in mode 0, so here neither signal may come.
        QTest::newRow("no windows, another mode") << 0 << 1 << 139 << -1 << "" << QList<int>{} << 0;
    }
    void drops() {
        QFETCH(int, grid);
        QFETCH(int, mode);
        QFETCH(int, id);
        QFETCH(int, window);
        QFETCH(QString, signal);
        QFETCH(QList<int>, ids);
        QFETCH(int, pos);
        // Set before Show() so that the layout and the drop see the same mode.
        m_home.mode = mode;
        if (grid > 0) Show({Surface(131, 6), Surface(132, 6), Surface(133, 6), Surface(134, 6)}, Grid(grid));
        else Show({}, {});
        QSignalSpy idSpy(m_c.get(), &PlayerWidgetController::newSwitchIdList);
        QSignalSpy castSpy(m_c.get(), &PlayerWidgetController::castNewFile);
        SurfaceItem item = Surface(id, 7, 2, "photo.png");
        item.SetFilePath("/pictures/photo.png");
        Drop(window < 0 ? QPoint(300, 170) : Centre(window), item);
        QCOMPARE(idSpy.size(), signal == "ids" ? 1 : 0);
        QCOMPARE(castSpy.size(), signal == "cast" ? 1 : 0);
        if (signal == "ids") QCOMPARE(idSpy.first().first().value<QList<int>>(), ids);
        if (signal == "cast") {
            // The item passed on was rebuilt from the dropped bytes, so its path and name prove
            // that they came through the drag intact.
            const SurfaceItem cast = castSpy.first().at(0).value<SurfaceItem>();
            QCOMPARE(cast.GetFilePath(), QString("/pictures/photo.png"));
            QCOMPARE(cast.GetName(), QString("photo.png"));
            QCOMPARE(castSpy.first().at(1).toInt(), pos);
        }
    }

    void dropDataRoundTrip() {
        // The fields are given values other than their defaults, so one lost on the way would make
        // the comparison fail.
        SurfaceItem item = Surface(7, 2, 5, "Cast");
        item.SetUIBCBlocked(1);
        item.SetUUID("u-1");
        item.SetFilePath("/x");
        item.SetState(2);
        QByteArray bytes = SurfaceMime(item);
        QDataStream in(&bytes, QIODevice::ReadOnly);
        SurfaceItem back;
        in >> back;
        QVERIFY(back == item);
        // Data cut short is no surface.
        bytes.chop(6);
        QDataStream cut(&bytes, QIODevice::ReadOnly);
        cut >> back;
        QVERIFY(cut.status() != QDataStream::Ok);
    }

    // ---- name labels ----

    void nameLabels_data() {
        // The type decides which flag counts: device names for 2, 6 and 16, file names for 7, and
        // the pens' own flag for 9. Another flag must not bring the label up. The text shrinks
        // with the number of windows: 14 pixels at 4, 12 at 9 and 10 at 10.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("pixels");  // 0: no label
        QTest::newRow("device name, 4 windows") << 2 << "ShowDeviceName" << 4 << 14;
        QTest::newRow("camera, 9 windows") << 6 << "ShowDeviceName" << 9 << 12;
        QTest::newRow("device, 10 windows") << 16 << "ShowDeviceName" << 10 << 10;
        QTest::newRow("device name off") << 2 << "" << 4 << 0;
        QTest::newRow("file") << 7 << "ShowFileName" << 1 << 14;
        QTest::newRow("file with device names only") << 7 << "ShowDeviceName" << 1 << 0;
        QTest::newRow("pens") << 9 << "WQLBShowName" << 4 << 14;
        QTest::newRow("pens, file names only") << 14 << "ShowFileName" << 4 << 0;
        QTest::newRow("type 11 never") << 11 << "ShowDeviceName" << 4 << 0;
    }
    void nameLabels() {
        QFETCH(int, type);
        QFETCH(QString, flag);
        QFETCH(int, windows);
        QFETCH(int, pixels);
        // init() leaves these flags alone, so they may still be on from the row before. The test
        // waits until the program has them off too, or the first check for no labels could fail.
        for (const char* f : {"ShowDeviceName", "ShowFileName"}) m_box->SetStatusField(f, false);
        m_box->SetStatusField("WQLBShowName", 0);
        QTRY_VERIFY_WITH_TIMEOUT(!Data()->IsShowDeviceName() && !Data()->IsShowFileName() && Data()->GetWQLBInfo().GetShowNameFlag() == 0, kWait);
        QList<QRect> rects;
        for (int i = 0; i < windows; ++i) rects.append(QRect(i * (kBox / windows), 0, kBox / windows, kBox));
        QList<SurfaceItem> shown{Surface(141, type, 0, "A rather long name of a source on the box")};
        // Only the first window has a surface, so exactly one label is expected however many
        // windows there are.
        for (int i = 1; i < windows; ++i) shown.append(Surface(0, 0));
        Show(shown, rects);
        QVERIFY(Layer()->GetNameLabels().isEmpty());
        // The flag's notification rebuilds the labels.
        if (!flag.isEmpty()) m_box->SetStatusField(flag, flag == "WQLBShowName" ? QJsonValue(1) : QJsonValue(true));
        if (pixels == 0) {
            Settle();
            // There is no event to wait for when a label must not appear, so the notification gets
            // a fixed time to do its work.
            QTest::qWait(100);
            QVERIFY(Layer()->GetNameLabels().isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(Layer()->GetNameLabels().size(), 1, kWait);
        QLabel* label = Layer()->GetNameLabels().first();
        QCOMPARE(label->font().pixelSize(), pixels);
        QVERIFY(label->styleSheet().contains(QString("font-size:%1px").arg(pixels)));
        const QRect window = OperateWidget::MapRectToRect(rects[0], QRect(0, 0, kBox, kBox), Layer()->rect());
        QCOMPARE(label->pos(), window.topLeft() + QPoint(2, 2));
        // A name that is too long is shortened to the window less 2 pixels on each side. With 10
        // windows that leaves about 60 pixels, far too few for the whole text.
        QVERIFY(label->width() <= window.width() - 4 || label->text() == shown[0].GetName());
        QVERIFY(label->text().startsWith("A"));
    }

    // A click in the groove jumps there and reports it; a dragged handle reports its release.
    void clickSlider() {
        ClickSlider slider;
        slider.setRange(0, 100);
        slider.resize(210, 20);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy clicked(&slider, &ClickSlider::clicked);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(180, 10));
        QCOMPARE(clicked.size(), 1);
        // 180 of 210 pixels is about 86 of 100. The width of the handle depends on the style, so a
        // range is accepted.
        QVERIFY2(slider.value() > 75 && slider.value() < 95, qPrintable(QString::number(slider.value())));
        // Puts the handle at the left end, so that the press at x = 3 hits it and not the groove.
        slider.setValue(0);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
        QCOMPARE(clicked.size(), 1);  // the handle was pressed: nothing yet
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(slider.orientation(), Qt::Horizontal);
    }

    // A resize closes the bar and keeps its anchor on the window under the last click.
    void resizeClosesBar() {
        Show({Surface(152, 9), Surface(153, 6)}, {QRect(0, 0, 32768, kBox), QRect(32768, 0, 32768, kBox)});
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        m_c->Widget()->resize(800, 450);
        QTRY_COMPARE_WITH_TIMEOUT(Layer()->size(), QSize(800, 450), kWait);
        QVERIFY(!Bar()->isVisible());
        QCOMPARE(Bar()->GetSurfaceId(), 0);
        // The bar was reset, yet the anchor follows the new size: the left window now covers
        // 0..399 by 0..449, and y is its bottom edge and not its centre.
        QCOMPARE(Bar()->GetBottomCenter(), QPoint(199, 449));  // the centre of layer x 0..399
    }

    // ---- focus ----

    void focusOutWithCursorOutsideClosesBar() {
        Show({Surface(151, 9)}, Grid(1));
        QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, Centre(0));
        QTRY_VERIFY_WITH_TIMEOUT(Bar()->isVisible(), kWait);
        // The cursor is moved away before the event, because its place decides whether losing the
        // focus closes the bar.
        QCursor::setPos(Layer()->mapToGlobal(QPoint(-50, -50)));
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(Layer(), &out);
        QVERIFY(!Bar()->isVisible());
        QCOMPARE(Bar()->GetSurfaceId(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestOperateLayer)
#include "tst_operate_layer.moc"
