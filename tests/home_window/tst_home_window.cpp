/*
 * Drives a real home window with clicks, keys, swipes and direct calls, and checks the calls it
 * reports, the texts it shows and where its parts stand. One simulated box and one login serve the
 * whole run, while init builds a fresh window, player and recorder for each test. Box state
 * reaches the shared DataCenter either through Status, which sets a field in the simulator and
 * waits for it to arrive, or by a direct write. That store outlives a test, so init resets
 * sharing, the live lock and the lesson header, and tests look after other values themselves.
 */
#include <climits>
#include <QApplication>
#include <QButtonGroup>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QComboBox>
#include <QStackedLayout>
#include <QTouchDevice>
#include <QtTest>

#include <cmath>
#include <memory>

#include "ActivitySelectWidget.h"
#include "AppManager.h"
#include "BottomMenuWidget.h"
#include "BoxSimulator.h"
#include "ClippedText.h"
#include "CameraPosWidget.h"
#include "CameraPosWidgetController.h"
#include "DataCenter.h"
#include "DeviceInspectWidget.h"
#include "DeviceVolumeControlWidget.h"
#include "DealRemoteSwitchScreenModeResponse.h"
#include "HomeWidget.h"
#include "KRContainer.h"
#include "KRMessageBox.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "LayoutPopupWidget.h"
#include "LocalSettings.h"
#include "LogoutDlg.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "PlayerContainer.h"
#include "PixmapButton.h"
#include "PlayerWidgetController.h"
#include "RTMPServerSelectWidget.h"
#include "RecordingHomeCallback.h"
#include "SleepWatcher.h"
#include "SurfaceLayoutWidget.h"
#include "TestNet.h"
#include "WindowLayoutWidget.h"
#include "CapturedLog.h"
#include "LiveDisplayLogin.h"

namespace {
const QString kAddress = testnet::Address(73);
// Milliseconds, as an upper bound: the QTRY macros poll and go on as soon as the condition holds,
// so the full time passes only when a test fails.
constexpr int kWait = 10000;
// Collects messages from initTestCase to cleanupTestCase. init empties it, so a test finds only
// what was logged after its own setup.
CapturedLog g_log;

// A sleep source the test drives.
class FakeSleepWatcher : public SleepWatcher {
public:
    using SleepWatcher::SleepWatcher;
    // True means that the machine goes to sleep, which the window reports the other way round, as
    // OnPowerChanged(false).
    void Fire(bool sleeping) { emit prepareForSleep(sleeping); }
};
// The "more" menu with its English captions (the tests run with text ids).
std::unique_ptr<MoreSelectWidget> EnglishMoreMenu(int state)
{
    // The menu takes its texts while it is built, so the variable is unset just for the
    // constructor and put back at once. Left unset, it would give words to later tests that
    // compare ids such as "#744".
    const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
    qunsetenv("ORVANTA_TEXT_IDS");
    // One value for all eight states: 0 or 1 gives the two-state entries their off or on form, -1
    // leaves them out.
    auto menu = std::make_unique<MoreSelectWidget>(nullptr, state, state, state, state, state, state, state, state);
    qputenv("ORVANTA_TEXT_IDS", ids);
    return menu;
}
}  // namespace

// QtTest calls initTestCase and cleanupTestCase once, but init and cleanup around each data row,
// so every row of a table starts with its own window.
class TestHomeWindow : public QObject {
    Q_OBJECT
private:
    // Holds the settings file of the run and is removed, with its content, together with the test
    // object.
    QTemporaryDir m_dir;
    // Lives for the whole run, so its request log and its status fields carry over from one test
    // to the next.
    std::unique_ptr<BoxSimulator> m_box;
    AppManager* m_app = nullptr;  // the program's central manager, as the window finds it
    // The window's player area shows this controller's widget. The teardown resets the window
    // first and the controller after it.
    std::unique_ptr<PlayerWidgetController> m_player;
    std::unique_ptr<HomeWidget> m_w;
    // The window keeps a pointer to this object. As the last member it would be destroyed before
    // m_w, which is why cleanup resets the window explicitly.
    RecordingHomeCallback m_cb;

    // Works only after initTestCase has set m_app.
    DataCenter* Data() { return m_app->GetDataCenter(); }
    // The ids are those in the table of bottomMenuButtons, for example 6 for the layout button and
    // 8 for "more".
    QPushButton* Button(int id) { return m_w->BottomMenu()->MenuButton(id); }
    // Takes the last toast among the window's children as the newest one. Without a toast the
    // result is an empty string, which the guard tables use for "no toast expected".
    QString LastToast() {
        const QList<KRToast*> toasts = m_w->findChildren<KRToast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->Text();
    }
    // Deletes them at once instead of waiting for them to fade, so that LastToast cannot return
    // one from an earlier step.
    void ClearToasts() { qDeleteAll(m_w->findChildren<KRToast*>()); }
    // Sets a field in the simulator and then runs the event loop until applied() sees the value on
    // the client's side. The value travels as a status push, so a test that went on at once could
    // still read the old state. When the wait fails, the macro returns from this helper only: the
    // calling test carries on and may report further failures.
    template <typename Check>
    void Status(const QString& field, const QJsonValue& value, Check applied) {
        m_box->SetStatusField(field, value);
        QTRY_VERIFY_WITH_TIMEOUT(applied(), kWait);
    }
    // Share state/kind and the live-receiver lock, through the box's status pushes.
    void Share(bool sharing, int state, int kind) {
        // One field after the other, each waited for. Share(true, 2, 1) returns once the client
        // holds state 2, kind 1 and sharing on. The lambdas may capture by reference, since Status
        // uses them before it returns.
        Status("ShareStatus", state, [&] { return Data()->GetShareStatus().GetValue() == state; });
        Status("ShareSecond", kind, [&] { return Data()->GetShareStatus().GetSecond() == kind; });
        Status("Sharing", sharing, [&] { return Data()->IsSharing() == sharing; });
    }
    void LiveLock(bool on) {
        Status("MutexByLiveReceiver", on, [&] { return Data()->IsMutexByLiveReceiver() == on; });
    }
    // Gives the data of the requests with this api name, in the order of the log. The log covers
    // the whole run, so a test that compares the result has to call ClearRequestLog first.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    // Delivers the event directly to the target, without the event queue: its handler has run by
    // the time this returns.
    void Press(QWidget* target, const QPoint& at, QEvent::Type type) {
        // On a release Qt reports the released button as button(), but no longer among buttons(),
        // hence the two different values.
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    // w has to be a descendant of the window, because mapTo walks up the parents.
    QPoint InWindow(QWidget* w, const QPoint& p) { return w->mapTo(m_w.get(), p); }

private slots:
    void initTestCase() {
        // The environment is prepared before the manager is first asked for, so that whatever it
        // reads on creation already comes from the test's places. Test mode also moves the
        // writable QStandardPaths locations to directories of their own.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORVANTA_TEXT_IDS", "1");
        // resizeWritesSettingsOnceSettled builds the same path again to look for the file, so the
        // two have to change together.
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        CapturedLog::Install(&g_log);
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_app = OVManager::ShareInstance();
        QVERIFY(LogInToSimulatedBox(kAddress, 320, 180));
        m_app->StartStatusSync();
        // A push sent before the box knows its subscriber would reach nobody, and Status would
        // then wait in vain.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, kWait);
        // Shows that the first feature data has arrived. Otherwise it could come in during a test
        // and replace what that test wrote with UpdateFeatureSupport.
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetFeatureSupport().GetMaxScreenMode() == 9, kWait);
    }
    // The window and the player go before the box they depend on, and the log capture ends last,
    // so that messages of the teardown are still caught. After a normal cleanup the first two are
    // already null and reset does nothing.
    void cleanupTestCase() {
        m_w.reset();
        m_player.reset();
        m_box.reset();
        CapturedLog::Uninstall();
    }
    void init() {
        // A fresh recorder drops the calls and the page list of the previous test together.
        m_cb = RecordingHomeCallback();
        // Five pages, because the highest index that a test expects in the right panel is 4, the
        // one for the bookmarks.
        for (int i = 0; i < 5; ++i) {
            auto* page = new QLabel(QStringLiteral("page %1").arg(i));
            page->setFixedWidth(200);
            m_cb.pages.append(page);
        }
        m_w = std::make_unique<HomeWidget>();
        m_player = std::make_unique<PlayerWidgetController>();
        m_w->PlayerArea()->AddPlayerWidget(m_player->Widget());
        // Comes after the pages are filled, so that a SubPage call from the window finds them.
        m_w->SetCallback(&m_cb);
        m_w->resize(1000, 640);
        m_w->show();
        // Grabs, positions and isVisible() are meaningful only once the window is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        // Undoes what an earlier test left in the shared store. Recording and the display-alone
        // mode are not reset here: a test that depends on them sets them first.
        Share(false, 0, 0);
        LiveLock(false);
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        // Comes last, so that messages logged by the setup do not count for the test.
        g_log.clear();
    }
    // Runs after a failed test as well. A test may have reset m_w itself, which does no harm,
    // since reset on an empty pointer does nothing.
    void cleanup() {
        m_w.reset();
        m_player.reset();
    }

    // ---- looks ----

    // With the English texts (longer than the ids the other tests show), no label or button of the
    // main window cuts its text, the bottom menu included.
    void englishTextsFit() {
        // Needs a window of its own: m_w was built with text ids, and the texts are fixed when a
        // window is built.
        const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
        qunsetenv("ORVANTA_TEXT_IDS");
        auto home = std::make_unique<HomeWidget>();
        qputenv("ORVANTA_TEXT_IDS", ids);
        home->SetCallback(&m_cb);
        home->resize(1000, 640);
        home->show();
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
        // Proves that the window really shows words. If the switch had no effect, the short ids
        // would fit and the next check would pass without testing anything.
        QVERIFY(!home->findChild<QPushButton*>(QStringLiteral("whiteboard-btn"))->text().startsWith('#'));
        VERIFY_NO_CLIPPED_TEXT(home.get());
    }

    // Even at the window's least width, with the English labels, the class button keeps a clear gap
    // to the first tool, so that the two labels do not read as one.
    void classButtonStandsApart() {
        // The variable is put back right after construction, before any check, so that a failing
        // check cannot leave it unset for the tests that follow.
        const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
        qunsetenv("ORVANTA_TEXT_IDS");
        auto home = std::make_unique<HomeWidget>();
        qputenv("ORVANTA_TEXT_IDS", ids);
        home->SetCallback(&m_cb);
        home->resize(home->minimumSizeHint().width(), 640);
        home->show();
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
        BottomMenuWidget* menu = home->BottomMenu();
        QPushButton* classButton = menu->MenuButton(0);
        QPushButton* capture = menu->MenuButton(5);
        // The layout may need another round of events after the exposure, so this waits until the
        // two buttons have their places.
        QTRY_VERIFY(capture->width() > 0 && capture->x() > classButton->x());
        // right() is the last pixel inside the button, so a difference above 12 means at least 12
        // free pixels. If the class button ends at 70, capture may start at 83 at the earliest,
        // with 71 to 82 free.
        QVERIFY2(capture->x() - classButton->geometry().right() > 12,
                 qPrintable(QStringLiteral("%1 %2").arg(classButton->geometry().right()).arg(capture->x())));
    }

    // With the English labels (some wider than the others) the tools' pictures stand at one pitch,
    // at the window's least width, at its first size and wider, and with a tool hidden; no label
    // is cut and no two buttons overlap.
    void toolsStandEvenlyApart_data() {
        // A width of 0 stands for the window's minimum width, and a hiddenId of -1 hides nothing.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("hiddenId");
        QTest::newRow("least width") << 0 << -1;
        QTest::newRow("first size") << 912 << -1;
        QTest::newRow("wide") << 1400 << -1;
        QTest::newRow("activity hidden") << 0 << 7;
    }
    void toolsStandEvenlyApart() {
        QFETCH(int, width);
        QFETCH(int, hiddenId);
        const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
        qunsetenv("ORVANTA_TEXT_IDS");
        auto home = std::make_unique<HomeWidget>();
        qputenv("ORVANTA_TEXT_IDS", ids);
        home->SetCallback(&m_cb);
        // Hidden before the minimum width is asked for, so that the least width is the one of a
        // row without this button.
        if (hiddenId >= 0) home->SetMenuButtonVisible(hiddenId, false);
        home->resize(width > 0 ? width : home->minimumSizeHint().width(), 640);
        home->show();
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
        VERIFY_NO_CLIPPED_TEXT(home.get());
        BottomMenuWidget* menu = home->BottomMenu();
        QList<QPushButton*> tools;
        bool someWider = false;
        // The order on the screen, not the order of the ids: the loop below compares each button
        // with its left neighbour. The class button, id 0, is left out because it stands apart.
        for (int id : {5, 4, 3, 6, 1, 2, 7, 8}) {
            if (id == hiddenId) continue;
            tools.append(menu->MenuButton(id));
            // 60 px is the width these buttons have when they show text ids, so a wider hint means
            // that the words really stretch a button.
            someWider = someWider || tools.last()->sizeHint().width() > 60;
        }
        QTRY_VERIFY(tools.first()->width() > 0 && tools.last()->x() > tools.first()->x());
        QVERIFY2(someWider, "every label fits 60 px: the case tests nothing");
        // Measured from centre to centre, because the buttons differ in width. The first pair sets
        // the pitch and the others may differ by one pixel of rounding: with centres at 100 and
        // 170 the pitch is 70, so the third may stand at 239 to 241, measured from 170.
        const int pitch = tools[1]->geometry().center().x() - tools[0]->geometry().center().x();
        for (int i = 1; i < tools.size(); ++i) {
            const QRect left = tools[i - 1]->geometry();
            const QRect right = tools[i]->geometry();
            QVERIFY2(qAbs(right.center().x() - left.center().x() - pitch) <= 1,
                     qPrintable(QStringLiteral("%1 at %2, %3 at %4")
                                    .arg(tools[i - 1]->objectName()).arg(left.center().x())
                                    .arg(tools[i]->objectName()).arg(right.center().x())));
            // right() belongs to the left button itself, so an equal value would already be an
            // overlap of one pixel.
            QVERIFY2(right.left() > left.right(), qPrintable(tools[i]->objectName()));
        }
        QVERIFY(tools.last()->geometry().right() < menu->width());
    }

    // The "more" menu's English captions fit its fixed tiles, in either state of the entries that
    // have two.
    void moreMenuEnglishTextsFit_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("off") << 0;
        QTest::newRow("on") << 1;
    }
    void moreMenuEnglishTextsFit() {
        QFETCH(int, state);
        const std::unique_ptr<MoreSelectWidget> owned = EnglishMoreMenu(state);
        MoreSelectWidget& menu = *owned;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QPushButton* uibc = menu.findChild<QPushButton*>(QStringLiteral("uibc-btn"));
        // Guards against an empty success: with ids instead of words, every caption would fit.
        QVERIFY(uibc && !uibc->text().startsWith('#'));
        VERIFY_NO_CLIPPED_TEXT(&menu);
        // A long caption wraps or shrinks; it never widens its tile.
        for (QPushButton* button : menu.findChildren<QPushButton*>()) {
            QVERIFY2(button->size() == QSize(64, 50),
                     qPrintable(QStringLiteral("%1 is %2 x %3").arg(button->objectName())
                                    .arg(button->width()).arg(button->height())));
        }
    }

    // Every button of the "more" menu stands between the ends of the section lines above it,
    // with the most buttons shown and the fewest.
    void moreMenuButtonsInsideSections_data() {
        // -1 leaves out the entries that depend on a state, while 0 and 1 show them. The menu
        // therefore has rows of different length to lay out.
        QTest::addColumn<int>("state");
        QTest::newRow("fewest") << -1;
        QTest::newRow("off") << 0;
        QTest::newRow("on") << 1;
    }
    void moreMenuButtonsInsideSections() {
        QFETCH(int, state);
        const std::unique_ptr<MoreSelectWidget> owned = EnglishMoreMenu(state);
        MoreSelectWidget& menu = *owned;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QList<QLabel*> lines = menu.findChildren<QLabel*>(QStringLiteral("line-label"));
        QCOMPARE(lines.size(), 6);
        // Start values the wrong way round, so that the first line replaces both.
        int left = INT_MAX;
        int right = INT_MIN;
        for (QLabel* line : lines) {
            QTRY_VERIFY(line->width() > 0);
            // Collects the outermost ends of all the lines in menu coordinates. right is one past
            // the last pixel, hence the strict comparison below: lines from 10 with a width of 200
            // give 10 and 210, and a button may cover 10 to 209.
            left = qMin(left, line->mapTo(&menu, QPoint(0, 0)).x());
            right = qMax(right, line->mapTo(&menu, QPoint(line->width(), 0)).x());
        }
        const QList<QPushButton*> buttons = menu.findChildren<QPushButton*>();
        // Without buttons the loop below would pass without having checked anything.
        QVERIFY(buttons.size() >= 7);
        for (QPushButton* button : buttons) {
            const QRect r(button->mapTo(&menu, QPoint(0, 0)), button->size());
            QVERIFY2(r.left() >= left && r.right() < right,
                     qPrintable(QString("%1 spans %2..%3, the lines %4..%5")
                                    .arg(button->objectName()).arg(r.left()).arg(r.right()).arg(left).arg(right - 1)));
        }
    }

    // The notice of a lost box reads on its own bar, whatever the picture below shows.
    void lostBoxNoticeReadable() {
        // A container built here, as the notice has to appear in words while the other tests go on
        // with ids.
        const QByteArray ids = qgetenv("ORVANTA_TEXT_IDS");
        qunsetenv("ORVANTA_TEXT_IDS");
        PlayerContainer container;
        qputenv("ORVANTA_TEXT_IDS", ids);
        // A plain green area takes the place of the video. If the notice had no ground of its own,
        // the sampled point would be this green.
        auto* picture = new QWidget;
        picture->setAutoFillBackground(true);
        QPalette green = picture->palette();
        green.setColor(QPalette::Window, QColor(0, 200, 0));
        picture->setPalette(green);
        container.AddPlayerWidget(picture);
        container.SetDisableMode(1);
        container.resize(640, 360);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        auto* text = container.findChild<QLabel*>(QStringLiteral("net-error-text"));
        QVERIFY(text && text->isVisible());
        const QImage shot = container.grab().toImage();
        // A point of the bar right of its text: the bar's own colour.
        const QPoint barPoint = text->mapTo(&container, QPoint(text->width() + 20, text->height() / 2));
        // The point 20 px right of the text has to lie inside the grabbed image, because
        // pixelColor has no valid colour to give outside it.
        QVERIFY(barPoint.x() < shot.width());
        const QColor bar = shot.pixelColor(barPoint);
        const QColor ink = text->palette().color(text->foregroundRole());
        // Relative luminance as WCAG defines it: each channel is made linear, then weighted, which
        // gives 0 for black and 1 for white.
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double a = luminance(bar), b = luminance(ink);
        // The larger value goes on top, so it does not matter whether text or bar is the lighter
        // one. Black on white gives 1.05 / 0.05 = 21, and 4.5 is the WCAG AA minimum for text of
        // normal size.
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("text %1 on bar %2: contrast %3")
                                                 .arg(ink.name(), bar.name()).arg(contrast)));
        // Text could have enough contrast against the bare picture too, so the contrast alone does
        // not show that there is a bar.
        QVERIFY(bar != QColor(0, 200, 0));
    }

    // The bands beside the 16:9 picture are black in the window itself, as in the other picture
    // windows, so a dark bar at the foot of the box's screen still shows where the screen ends.
    void letterboxBandsBlack_data() {
        QTest::addColumn<QSize>("window");
        // The first window is too tall for 16:9 and the second too wide, so each row exercises one
        // pair of bands.
        QTest::newRow("bands above and below") << QSize(900, 900);
        QTest::newRow("bands left and right") << QSize(1500, 500);
    }
    void letterboxBandsBlack() {
        QFETCH(QSize, window);
        m_w->resize(window);
        PlayerContainer* area = m_w->PlayerArea();
        // Space left over by a 16:9 picture, both bands together. One value is positive and the
        // other negative: an area of 900 x 800 gives a width of 900 - 1422 = -522 and a height of
        // 800 - 506 = 294, so the bands lie above and below.
        auto bands = [area] { return QSize(area->width() - area->height() * 16 / 9, area->height() - area->width() * 9 / 16); };
        // Waits for the layout and asks for at least 8 px in total, 4 on each side, so that the
        // sampled points lie inside the bands and not on an edge.
        QTRY_VERIFY(area->size() != QSize() && qMax(bands().width(), bands().height()) >= 8);
        const QSize band = bands();
        const QPoint c = area->rect().center();
        // A quarter of the total is the middle of one band: with 294 px in all each band has 147,
        // and 294 / 4 = 73 is halfway. The second point mirrors the first from the opposite edge.
        const QList<QPoint> points = band.height() > 0
                                         ? QList<QPoint>{{c.x(), band.height() / 4}, {c.x(), area->height() - 1 - band.height() / 4}}
                                         : QList<QPoint>{{band.width() / 4, c.y()}, {area->width() - 1 - band.width() / 4, c.y()}};
        const QImage shot = m_w->grab().toImage();
        for (const QPoint& p : points) {
            // The grab shows the whole window, so the point has to be moved from the area's
            // coordinates into the window's.
            const QColor colour = shot.pixelColor(area->mapTo(m_w.get(), p));
            QVERIFY2(colour == KRTheme::Color("black"),
                     qPrintable(QStringLiteral("band at %1,%2: %3").arg(p.x()).arg(p.y()).arg(colour.name())));
        }
    }

    // ---- bottom menu ----

    void bottomMenuButtons() {
        // page is the index in Pages(): 0 for the normal tools, 1 for layout editing. Within a
        // page the rows follow the screen from left to right, because each x is compared with that
        // of the row before it.
        struct Row { int page, id; const char* name; const char* text; bool checkable; int width; };
        const Row rows[] = {{0, 0, "olcr-begin-btn", "#872", true, 60}, {0, 5, "capture-btn", "#504", false, 60},
                            {0, 4, "record-btn", "#501", true, 60},     {0, 3, "share-btn", "#500", true, 60},
                            {0, 6, "layout-btn", "#505", true, 60},     {0, 1, "annotation-btn", "#498", true, 60},
                            {0, 2, "whiteboard-btn", "#499", true, 60}, {0, 7, "activity-btn", "#1049", true, 60},
                            {0, 8, "more-btn", "#506", true, 60},       {1, 10, "layout-auto-btn", "#508", true, 60},
                            {1, 9, "layout-1-btn", "#507", true, 60},   {1, 11, "layout-exit-btn", "#509", false, 80}};
        BottomMenuWidget* menu = m_w->BottomMenu();
        QCOMPARE(menu->objectName(), QString("MenuWidget"));
        QVERIFY(!menu->ButtonGroup()->exclusive());
        // One value for each page; -1 lets the first button stand at x = 0.
        int lastX[2] = {-1, -1};
        // Positions are read only while their page is in front: those of page 1 here, those of
        // page 0 in the second loop after edit mode has ended. The processEvents calls give the
        // layouts time to run.
        m_w->SetEditMode(true);
        QCoreApplication::processEvents();
        for (const Row& r : rows) {
            QPushButton* b = menu->MenuButton(r.id);
            QVERIFY2(b, r.name);
            QCOMPARE(b->objectName(), QString(r.name));
            QCOMPARE(b->text(), QString(r.text));
            QCOMPARE(b->isCheckable(), r.checkable);
            QCOMPARE(b->size(), QSize(r.width, 50));
            QCOMPARE(menu->Pages()->indexOf(b->parentWidget()), r.page);
            if (r.page == 1) {
                QVERIFY2(b->x() > lastX[1], r.name);  // the Part's order, left to right
                lastX[1] = b->x();
            }
        }
        m_w->SetEditMode(false);
        QCOMPARE(menu->Pages()->currentIndex(), 0);
        QCoreApplication::processEvents();
        for (const Row& r : rows) {
            if (r.page != 0) continue;
            QPushButton* b = menu->MenuButton(r.id);
            QVERIFY2(b->x() > lastX[0], r.name);
            lastX[0] = b->x();
        }
    }

    void toggleButtonsReportStateBeforeClick_data() {
        // checked is the state before the click, and the expected call carries the same value.
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("call");
        QTest::newRow("annotation off") << 1 << false << "OnCallAnnotation(false)";
        QTest::newRow("annotation on") << 1 << true << "OnCallAnnotation(true)";
        QTest::newRow("class") << 0 << false << "OnCallClassroom(false)";
        QTest::newRow("whiteboard") << 2 << true << "OnCallWhiteboard(true)";
        QTest::newRow("share") << 3 << false << "OnCallShare(false)";
        QTest::newRow("record") << 4 << true << "OnCallRecord(true)";
        QTest::newRow("single layout") << 9 << false << "OnCallSingleLayout(false)";
        QTest::newRow("auto layout") << 10 << true << "OnCallAutoLayout(true)";
    }
    void toggleButtonsReportStateBeforeClick() {
        QFETCH(int, id);
        QFETCH(bool, checked);
        QFETCH(QString, call);
        // Ids 9 and 10 belong to the layout editing page, so that page is brought to the front for
        // them.
        m_w->SetEditMode(id >= 9);
        m_w->SetMenuButtonChecked(id, checked);
        Button(id)->click();
        // A click flips a checkable button, so an unchanged state shows that the window put it
        // back. In the row "annotation on" the button starts checked, the call says true, and the
        // button is still checked afterwards.
        QCOMPARE(Button(id)->isChecked(), checked);
        // Comparing the whole list also shows that SetEditMode and SetMenuButtonChecked reported
        // nothing themselves.
        QCOMPARE(m_cb.calls, QStringList{call});
    }

    // Neither button is checkable, which is why capture arrives with false.
    void captureAndExit() {
        Button(5)->click();
        m_w->SetEditMode(true);
        Button(11)->click();
        QCOMPARE(m_cb.calls, (QStringList{"OnCallCapture(false)", "OnCallExitLayoutEdit()"}));
    }

    void activityButton() {
        Button(7)->click();  // unchecked -> checked by the click
        QCOMPARE(m_cb.calls, QStringList{"OnCallActivity()"});
        // Unlike the toggles above, this button keeps the state that a click gives it. The second
        // click therefore unchecks it and reports the question -1 instead of opening an activity.
        Button(7)->click();
        QCOMPARE(m_cb.calls.last(), QString("OnCallQuestion(-1)"));
        m_cb.calls.clear();
        // Opened by hand at a small rectangle, since the click itself only reports to the
        // callback.
        m_w->ActivityMenu()->Popup(QRect(m_w->mapToGlobal(QPoint(10, 10)), QSize(10, 10)),
                                   QRect(m_w->mapToGlobal(QPoint()), m_w->size()), 0);
        QTRY_VERIFY(m_w->ActivityMenu()->isVisible());
        // While the menu is open, a click on its button is not reported.
        m_w->OnBottomMenuClicked(7, true);
        QVERIFY(m_cb.calls.isEmpty());
        // The id of the chosen button becomes the argument of the call, and the choice closes the
        // menu.
        m_w->ActivityMenu()->ButtonGroup()->button(3)->click();
        QCOMPARE(m_cb.calls, QStringList{"OnCallQuestion(3)"});
        QTRY_VERIFY(!m_w->ActivityMenu()->isVisible());
    }

    void clickWithoutCallbackIsLogged() {
        // The recorder still exists but is no longer connected, so the click has to end in a log
        // entry and not in a call.
        m_w->SetCallback(nullptr);
        Button(1)->click();
        QVERIFY(g_log.containsText("HomeWidget::OnBottomMenuClicked Callback is Q_NULLPTR"));
        QVERIFY(m_cb.calls.isEmpty());
    }

    // ---- layout popup ----

    void layoutPopupGuards_data() {
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("toast");
        // State 2 with kind 1 is refused with "#488", and the live receiver's lock with "#1245"
        // even when nothing is shared. An empty toast marks the case in which the popup opens.
        QTest::newRow("share guest") << true << 2 << 1 << false << "#488";
        QTest::newRow("live receiver") << false << 0 << 0 << true << "#1245";
        QTest::newRow("free") << false << 0 << 0 << false << "";
    }
    void layoutPopupGuards() {
        QFETCH(bool, sharing);
        QFETCH(int, state);
        QFETCH(int, kind);
        QFETCH(bool, lock);
        QFETCH(QString, toast);
        Share(sharing, state, kind);
        LiveLock(lock);
        Button(6)->click();
        // The toast column decides all three results: a refused click shows its text, unchecks the
        // button again and leaves the popup closed.
        QCOMPARE(LastToast(), toast);
        QCOMPARE(Button(6)->isChecked(), toast.isEmpty());
        QCOMPARE(m_w->LayoutPopup()->isVisible(), toast.isEmpty());
    }

    void layoutPopupOnlyFromCheckedButton() {
        // In a fresh window button 6 is unchecked, and ShowLayoutPopup then does nothing. Tests
        // that want the popup without a click therefore check the button first.
        m_w->ShowLayoutPopup();
        QVERIFY(!m_w->LayoutPopup()->isVisible());
    }

    void cleanScreenButtonFollowsDisplayAlone() {
        // Both values are set explicitly, so the result does not depend on what an earlier test
        // left in the box.
        for (bool alone : {true, false}) {
            Status("HDMI2DisplayAloneMode", alone, [&] { return Data()->GetHDMI2Status().isDisplayAloneMode() == alone; });
            m_w->SetMenuButtonChecked(6, true);
            m_w->ShowLayoutPopup();
            QVERIFY(m_w->LayoutPopup()->isVisible());
            QCOMPARE(m_w->LayoutPopup()->CleanScreenButton()->isVisible(), alone);
            // The popup is closed and opened again for each value, so its buttons are looked at
            // afresh.
            m_w->LayoutPopup()->Dismiss();
        }
    }

    void maxModeFromFeature() {
        // A copy: changes to it reach the window only through UpdateFeatureSupport.
        FeatureSupport f = Data()->GetFeatureSupport();
        // A maximum of 1 is not taken over, and the page falls back to 4, while 6 below is used as
        // it is.
        f.SetMaxScreenMode(1);
        Data()->UpdateFeatureSupport(f);
        QCOMPARE(m_w->LayoutPopup()->ModePage()->MaxMode(), 4);  // its own default
        f.SetMaxScreenMode(6);
        Data()->UpdateFeatureSupport(f);
        QCOMPARE(m_w->LayoutPopup()->ModePage()->MaxMode(), 6);
    }

    void layoutConfirmations_data() {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("restore ok") << true << true << QStringList{"RestoreScreenMode()"};
        QTest::newRow("restore cancel") << true << false << QStringList{};
        QTest::newRow("clear ok") << false << true << QStringList{"CleanSecondScreen()"};
        QTest::newRow("clear cancel") << false << false << QStringList{};
    }
    void layoutConfirmations() {
        QFETCH(bool, restore);
        QFETCH(bool, accept);
        QFETCH(QStringList, calls);
        // The clean-screen button shows only in display-alone mode, so the mode is set before the
        // popup opens.
        Status("HDMI2DisplayAloneMode", true, [&] { return Data()->GetHDMI2Status().isDisplayAloneMode(); });
        m_w->SetMenuButtonChecked(6, true);
        m_w->ShowLayoutPopup();
        LayoutPopupWidget* popup = m_w->LayoutPopup();
        (restore ? popup->RestoreButton() : popup->CleanScreenButton())->click();
        // The click returns while the question is still open, so the test can answer it. The
        // QPointer turns null when the box is deleted, which happens some time after the answer
        // and is waited for below.
        QPointer<KRMessageBox> box = popup->ConfirmBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#558"));
        QCOMPARE(box->message(), QString(restore ? "#496" : "#497"));
        if (accept) box->accept(); else box->reject();
        QTRY_VERIFY(!box);
        QCOMPARE(m_cb.calls, calls);
        // Only an accepted question has to close the popup; for a cancelled one the test makes no
        // demand on it.
        if (accept) QTRY_VERIFY(!popup->isVisible());
    }

    void layoutChoicesReachCallback() {
        m_w->SetMenuButtonChecked(6, true);
        m_w->ShowLayoutPopup();
        LayoutPopupWidget* popup = m_w->LayoutPopup();
        // The number of a tile is not its mode: tile 5 asks for mode 4 with sub mode 0.
        popup->ModePage()->Button(5)->click();
        QCOMPARE(m_cb.calls.last(), QString("SwitchScreenMode(4,0)"));
        QVERIFY(!popup->isVisible());
        // The popup is already closed here. click() works on a hidden button too, so the second
        // page can be tried without opening it again.
        popup->WindowPage()->ButtonGroup()->button(2)->click();
        QCOMPARE(m_cb.calls.last(), QString("SetWindowLayout(2,0)"));
        popup->SnapshotButton()->click();
        // The snapshot button reports no call. It puts page 2 into the right panel, which is why
        // the panel is checked instead of the list.
        QCOMPARE(m_w->RightPanel()->CurrentWidget(), m_cb.pages.at(2));
    }

    void updateLayoutState_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("custom");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("checkedKey");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("toolbarName");
        // Mode 1 checks the single button and mode 0 the automatic one. Location 1 shows the
        // toolbar on the right and 2 on the left, while 0 leaves the initial left picture. A
        // custom value of 1, as in the last row, leaves every mode tile unchecked, written as key
        // -1.
        QTest::newRow("one window, toolbar left") << 1 << 0 << 0 << 1 << 2 << 1 << true << false << "window-btn-toolbar-left";
        QTest::newRow("automatic, toolbar right") << 0 << 0 << -1 << 1 << 1 << 0 << false << true << "window-btn-toolbar-right";
        QTest::newRow("four, custom") << 4 << 0 << 1 << 2 << 0 << -1 << false << false << "window-btn-toolbar-left";
    }
    void updateLayoutState() {
        QFETCH(int, mode);
        QFETCH(int, subMode);
        QFETCH(int, custom);
        QFETCH(int, layout);
        QFETCH(int, location);
        QFETCH(int, checkedKey);
        QFETCH(bool, single);
        QFETCH(bool, automatic);
        QFETCH(QString, toolbarName);
        // Both buttons start in the opposite state, so an update that changed nothing would be
        // noticed.
        m_w->SetMenuButtonChecked(9, !single);
        m_w->SetMenuButtonChecked(10, !automatic);
        DealRemoteSwitchScreenModeResponse response;
        ScreenModeData data;
        data.SetMode(mode);
        data.SetSubMode(subMode);
        data.SetScreenLayout(layout);
        data.SetToolbarLocation(location);
        data.SetCustomLayout(custom);
        response.SetData(data);
        m_w->UpdateLayoutState(&response);
        SurfaceLayoutWidget* page = m_w->LayoutPopup()->ModePage();
        QPushButton* checked = page->CheckedButton();
        // Without a checked tile the result is -1; otherwise it is the key that the page computes
        // for this mode and sub mode.
        QCOMPARE(checked ? page->GetKeyCode(mode, subMode) : -1, checkedKey);
        QCOMPARE(Button(9)->isChecked(), single);
        QCOMPARE(Button(10)->isChecked(), automatic);
        WindowLayoutWidget* windows = m_w->LayoutPopup()->WindowPage();
        QCOMPARE(windows->ButtonGroup()->checkedId(), layout);
        QCOMPARE(windows->ToolBarButton()->objectName(), toolbarName);
    }

    // The screen modes stand on one grid: as far apart across as down.
    void layoutTilesEvenlySpaced() {
        m_w->SetMenuButtonChecked(6, true);
        m_w->ShowLayoutPopup();
        SurfaceLayoutWidget* page = m_w->LayoutPopup()->ModePage();
        // Waits for tile 4 as well, because the distance downwards is measured to it.
        QTRY_VERIFY(page->isVisible() && page->Button(4)->isVisible());
        // Tile 1 stands to the right of tile 0 and tile 4 below it. right() and bottom() are the
        // last pixels inside, hence the extra 1: a tile that ends at 63 and a neighbour that
        // starts at 72 leave 72 - 63 - 1 = 8 free pixels.
        const QRect first = page->Button(0)->geometry();
        const int across = page->Button(1)->geometry().left() - first.right() - 1;
        const int down = page->Button(4)->geometry().top() - first.bottom() - 1;
        QVERIFY2(across > 0 && across == down, qPrintable(QStringLiteral("%1 across, %2 down").arg(across).arg(down)));
        // Tiles of one size, whatever their text.
        QCOMPARE(page->Button(1)->size(), first.size());
        QCOMPARE(page->Button(3)->size(), first.size());
        m_w->LayoutPopup()->Dismiss();
    }

    void toolbarButtonBeforeFirstCheck() {
        WindowLayoutWidget page;
        WindowLayoutToolBarBtn* bar = page.ToolBarButton();
        QCOMPARE(bar->objectName(), QString("window-btn-toolbar-left"));
        // 0 means that no side has been chosen yet. In that state the button shows the left
        // picture, while the menu ticks the right entry.
        QCOMPARE(bar->Location(), 0);
        // The caller owns the built menu and has to keep it while the two actions are read.
        std::unique_ptr<QMenu> menu(bar->BuildMenu());
        QVERIFY(bar->RightAction()->isChecked());
        QVERIFY(!bar->LeftAction()->isChecked());
        // An unknown layout is ignored as a whole: no button is checked, and the location 2 that
        // came with it is not taken over either.
        page.SetChecked(7, 2);  // no such layout
        QCOMPARE(page.ButtonGroup()->checkedId(), -1);
        QCOMPARE(bar->Location(), 0);
    }

    void toolbarMenuOfTypeOne() {
        WindowLayoutWidget page;
        // Set before the menu is built, because the type decides whether its entries can be
        // ticked.
        page.SetType(1);
        QSignalSpy spy(&page, &WindowLayoutWidget::btnClicked);
        std::unique_ptr<QMenu> menu(page.ToolBarButton()->BuildMenu());
        for (QAction* a : menu->actions()) QVERIFY(!a->isCheckable());
        page.ToolBarButton()->LeftAction()->trigger();
        QCOMPARE(spy.count(), 1);
        // A choice in this menu is sent as a button click; its second value, 2, is the left side,
        // as in updateLayoutState.
        QCOMPARE(spy.at(0), (QVariantList{1, 2}));
    }

    // ---- "more" menu ----

    void moreMenuAllOff() {
        FeatureSupport f = Data()->GetFeatureSupport();
        // The changed features are needed only while the menu is built. They are put back before
        // the first comparison, because a failing QCOMPARE leaves the test at once and would hand
        // the change on to the tests that follow.
        const FeatureSupport saved = f;
        f.SetFeature11(0);
        Data()->UpdateFeatureSupport(f);
        MoreSelectWidget menu(nullptr, -1, -1, -1, -1, -1, -1, -1, -1);
        Data()->UpdateFeatureSupport(saved);
        QCOMPARE(menu.SectionIds(1), QList<int>{});
        QCOMPARE(menu.SectionIds(2), QList<int>{15});
        // The order counts, since it is the order of the list: device, volume, storage, settings
        // and about, going by the calls in moreMenuGuards_data.
        QCOMPARE(menu.SectionIds(3), (QList<int>{16, 6, 4, 8, 9}));
        int titles = 0;
        // Counts the labels with the texts #1218, #1219 and #1220. All three are expected although
        // the first section is empty.
        for (QLabel* l : menu.findChildren<QLabel*>("title-label")) titles += QRegularExpression("^#12(18|19|20)$").match(l->text()).hasMatch() ? 1 : 0;
        QCOMPARE(titles, 3);
    }

    void moreMenuLivePush_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "#744";
        QTest::newRow("1") << 1 << "#747";
        // A state other than 0 and 1 gives no button, which the test below turns into an empty
        // text.
        QTest::newRow("2") << 2 << "";
    }
    void moreMenuLivePush() {
        QFETCH(int, state);
        QFETCH(QString, text);
        // The third state belongs to live push.
        MoreSelectWidget menu(nullptr, -1, -1, state, -1, -1, -1, -1, -1);
        QPushButton* b = menu.findChild<QPushButton*>("rtmp-btn");
        QCOMPARE(b ? b->text() : QString(), text);
    }

    void moreMenuGuards_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("call");
        // State 1 is refused with "#487", state 2 with kind 1 with "#488", and state 2 with kind 2
        // with "#489". Which of these applies depends on the entry: apps stops at all three,
        // storage passes "#487", and the QR code and the settings pass "#489". A row expects
        // either a toast or a call; the unknown id gives neither.
        QTest::newRow("apps 487") << 0 << true << 1 << 0 << false << "#487" << "";
        QTest::newRow("apps 488") << 0 << true << 2 << 1 << false << "#488" << "";
        QTest::newRow("apps 489") << 0 << true << 2 << 2 << false << "#489" << "";
        QTest::newRow("apps lock") << 0 << false << 0 << 0 << true << "#1245" << "";
        QTest::newRow("apps free") << 0 << false << 0 << 0 << false << "" << "OnCallApps()";
        QTest::newRow("storage 487 passes") << 4 << true << 1 << 0 << false << "" << "OnCallStorage()";
        QTest::newRow("storage 488") << 4 << true << 2 << 1 << false << "#488" << "";
        QTest::newRow("qr 489 passes") << 5 << true << 2 << 2 << false << "" << "OnCallQRShare()";
        QTest::newRow("qr lock") << 5 << false << 0 << 0 << true << "#1245" << "";
        QTest::newRow("settings 487") << 8 << true << 1 << 0 << false << "#487" << "";
        // The brackets stay empty because the settings entry hands over an empty name.
        QTest::newRow("settings 489 passes") << 8 << true << 2 << 2 << false << "" << "OnCallSetting()";
        QTest::newRow("about 488") << 9 << true << 2 << 1 << false << "#488" << "";
        QTest::newRow("about free") << 9 << false << 0 << 0 << false << "" << "OnCallAbout()";
        QTest::newRow("volume under lock") << 6 << false << 0 << 0 << true << "" << "OnCallVolume()";
        QTest::newRow("device") << 16 << false << 0 << 0 << false << "" << "OnCallDevice()";
        QTest::newRow("campus live") << 10 << false << 0 << 0 << false << "" << "OnCallCampusLive()";
        QTest::newRow("screen") << 12 << false << 0 << 0 << false << "" << "OnCallScreen()";
        QTest::newRow("unknown") << 13 << false << 0 << 0 << false << "" << "";
    }
    void moreMenuGuards() {
        QFETCH(int, id);
        QFETCH(bool, sharing);
        QFETCH(int, state);
        QFETCH(int, kind);
        QFETCH(bool, lock);
        QFETCH(QString, toast);
        QFETCH(QString, call);
        Share(sharing, state, kind);
        LiveLock(lock);
        // Drops toasts from the steps before, so that LastToast can only find one that the menu
        // entry raised.
        ClearToasts();
        Button(8)->click();
        QPointer<MoreSelectWidget> menu = m_w->CurrentMoreMenu();
        QVERIFY(menu && menu->isVisible());
        QVERIFY(Button(8)->isChecked());
        // Calls the handler directly, since not every id in the table has a button in the menu, 13
        // for instance.
        m_w->OnMoreMenuClicked(id);
        QCOMPARE(LastToast(), toast);
        QCOMPARE(m_cb.calls, call.isEmpty() ? QStringList{} : QStringList{call});
        // The button goes back and the menu disappears in every row, also when the entry was
        // refused. The menu is deleted a little later, so the test waits for the QPointer to turn
        // null.
        QVERIFY(!Button(8)->isChecked());
        QTRY_VERIFY(!menu);
    }

    void moreMenuLessonGuardFirst() {
        HDKTLessonHeaderData header;
        // Both the lesson of type 2 and the share state 1 would refuse the apps entry, with "#962"
        // and "#487". Seeing "#962" shows that the lesson is checked first.
        header.SetType(2);
        Data()->UpdateHDKTLessonHeaderData(header);
        Share(true, 1, 0);
        m_w->OnMoreMenuClicked(0);
        QCOMPARE(LastToast(), QString("#962"));
        QVERIFY(m_cb.calls.isEmpty());
    }

    void moreMenuStateDriven_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("call");
        // State 1 is passed on as true and 0 as false; with any other value in this table the
        // entry does nothing.
        QTest::newRow("push on") << 1 << 1 << "OnCallLivePush(true)";
        QTest::newRow("push off") << 1 << 0 << "OnCallLivePush(false)";
        QTest::newRow("push none") << 1 << -1 << "";
        QTest::newRow("pull on") << 2 << 1 << "OnCallLivePull(true)";
        QTest::newRow("cast off") << 3 << 0 << "OnCallLocalCast(false)";
        QTest::newRow("uibc on") << 7 << 1 << "OnCallUIBC(true)";
        QTest::newRow("uibc other") << 7 << 2 << "";
    }
    void moreMenuStateDriven() {
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(QString, call);
        m_w->SetMoreItemState(id, state);
        m_w->OnMoreMenuClicked(id);
        QCOMPARE(m_cb.calls, call.isEmpty() ? QStringList{} : QStringList{call});
    }

    void moreMenuRecordingAndBookmarks() {
        Status("Recording", true, [&] { return Data()->IsRecording(); });
        m_w->OnMoreMenuClicked(11);
        QCOMPARE(LastToast(), QString("#490"));
        // Besides preparing the second half, this puts the box back, because init does not reset
        // the recording state.
        Status("Recording", false, [&] { return !Data()->IsRecording(); });
        m_w->OnMoreMenuClicked(11);
        QCOMPARE(m_cb.calls, QStringList{"OnCallClassRecording()"});
        // Entry 15 opens page 4 in the right panel and adds nothing to the recorded calls.
        m_w->OnMoreMenuClicked(15);
        QCOMPARE(m_w->RightPanel()->CurrentWidget(), m_cb.pages.at(4));
    }

    // Closed with Esc while the cursor still rests on "More": the button goes back all the same.
    void moreMenuClosedByEscapeUnchecks() {
        QPushButton* more = Button(8);
        more->click();
        QPointer<MoreSelectWidget> menu = m_w->CurrentMoreMenu();
        QVERIFY(menu && menu->isVisible());
        QVERIFY(more->isChecked());
        QCursor::setPos(more->mapToGlobal(more->rect().center()));
        // Makes sure that the cursor really moved. On a platform that ignores setPos, the rest
        // would not test the case with the cursor on the button.
        QCOMPARE(QCursor::pos(), more->mapToGlobal(more->rect().center()));
        QTest::keyClick(menu, Qt::Key_Escape);
        // The menu may either hide or be deleted; both count as closed.
        QTRY_VERIFY(!menu || !menu->isVisible());
        QVERIFY(!more->isChecked());
    }

    void moreMenuRebuiltWhileOpen() {
        Button(8)->click();
        QPointer<MoreSelectWidget> first = m_w->CurrentMoreMenu();
        // In a fresh window the live push has no state yet, so its button is missing.
        QVERIFY(!first->findChild<QPushButton*>("rtmp-btn"));
        m_w->SetMoreItemState(1, 1);
        // The old menu is gone without a round of the event loop, and a new one stands in its
        // place. Pointers to the menu or its buttons must not be kept across SetMoreItemState.
        QVERIFY(!first);
        QVERIFY(m_w->CurrentMoreMenu()->isVisible());
        QCOMPARE(m_w->CurrentMoreMenu()->findChild<QPushButton*>("rtmp-btn")->text(), QString("#747"));
        m_w->SetMoreItemState(4, 1);  // not a state item
        QCOMPARE(m_w->MoreItemState(4), -1);
    }

    // ---- size ----

    void sizeHintFromSettings_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QSize>("hint");
        // Only a text with exactly two parts is used; one or three parts and an empty text give
        // 912 x 640. Two parts that are not numbers become 0 each, so "a,b" gives 0 x 0 and not
        // the default.
        QTest::newRow("pair") << "1024,768" << QSize(1024, 768);
        QTest::newRow("one part") << "800" << QSize(912, 640);
        QTest::newRow("empty") << "" << QSize(912, 640);
        QTest::newRow("not numbers") << "a,b" << QSize(0, 0);
        QTest::newRow("three parts") << "1,2,3" << QSize(912, 640);
    }
    void sizeHintFromSettings() {
        QFETCH(QString, saved);
        QFETCH(QSize, hint);
        LocalSettings* s = m_app->GetSettings();
        s->SetHomeWidgetSize(saved);
        QCOMPARE(m_w->sizeHint(), hint);
        // The settings belong to the manager and outlive the window, so the size is put back for
        // the tests that follow.
        s->SetHomeWidgetSize("912,640");
    }

    void resizeWritesSettingsOnceSettled() {
        const QString path = m_dir.filePath("settings/LocalSettings.json");
        // With the file out of the way, its presence later proves a new write.
        QFile::remove(path);
        for (int w = 1001; w <= 1010; ++w) m_w->resize(w, 641);  // a drag
        // The ten resizes ran without the event loop, so a delayed write cannot have happened yet.
        // Once it does, it has to hold the last size only, 1010 x 641.
        QVERIFY(!QFile::exists(path));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 3000);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("1010,641"));
        QFile::remove(path);
        m_w->resize(1020, 650);
        QVERIFY(!QFile::exists(path));
        m_w.reset();  // the window goes: the pending write is done at once
        QVERIFY(QFile::exists(path));
    }

    // ---- right panel ----

    void swipes_data() {
        QTest::addColumn<bool>("onPanel");
        QTest::addColumn<int>("dx");
        QTest::addColumn<QStringList>("calls");
        // A swipe counts from 41 px on: to the right it asks to hide the panel, to the left to
        // show it. 40 px is not enough, and a swipe that starts on the player never counts.
        QTest::newRow("right 41") << true << 41 << QStringList{"ShowRightPanel(false)"};
        QTest::newRow("left 41") << true << -41 << QStringList{"ShowRightPanel(true)"};
        QTest::newRow("right 40") << true << 40 << QStringList{};
        QTest::newRow("on player") << false << 41 << QStringList{};
    }
    void swipes() {
        QFETCH(bool, onPanel);
        QFETCH(int, dx);
        QFETCH(QStringList, calls);
        // The cast gives both branches one type, which the conditional operator needs.
        QWidget* start = onPanel ? static_cast<QWidget*>(m_w->RightPanel()) : m_w->PlayerArea();
        // Starts 20 px left of the middle, so that the swipe stays on the widget either way: on
        // one of 200 px it starts at 80 and ends at 121 or 39.
        const QPoint from = InWindow(start, QPoint(start->width() / 2 - 20, start->height() / 2));
        // by mouse
        Press(m_w.get(), from, QEvent::MouseButtonPress);
        Press(m_w.get(), from + QPoint(dx, 0), QEvent::MouseButtonRelease);
        QCOMPARE(m_cb.calls, calls);
        m_cb.calls.clear();
        // by touch
        QTouchDevice* device = QTest::createTouchDevice();
        // Each statement sends one touch event, because the temporary sequence commits when it is
        // destroyed at the end of the statement. Joined into one chain, the three steps would not
        // arrive as separate events.
        QTest::touchEvent(m_w.get(), device).press(0, from, m_w.get());
        QTest::touchEvent(m_w.get(), device).move(0, from + QPoint(dx / 2, 0), m_w.get());
        QTest::touchEvent(m_w.get(), device).release(0, from + QPoint(dx, 0), m_w.get());
        QCOMPARE(m_cb.calls, calls);
    }

    void foldButton() {
        m_w->PlaceFoldButton(true);
        QPushButton* fold = m_w->FoldButton();
        QVERIFY(fold->isVisible());
        QCOMPARE(fold->objectName(), QString("fold-btn"));
        // The button touches the right edge and stands at half the height. After the resize below
        // it has to be there again without another PlaceFoldButton call.
        QCOMPARE(fold->x() + fold->width(), m_w->width());
        QCOMPARE(fold->y(), m_w->height() / 2 - fold->height() / 2);
        m_w->resize(1100, 700);
        QCOMPARE(fold->x() + fold->width(), 1100);
        QVERIFY(fold->isVisible());
        fold->click();
        QCOMPARE(m_cb.calls, QStringList{"UnfoldRightPanel()"});
    }

    // ---- class button ----

    void classButton() {
        QPushButton* b = Button(0);
        HDKTLessonHeaderData header;
        // Type 2 with second type 2 gives the remote form of the button: text "#1420", the bRemote
        // property and a badge with a count.
        header.SetType(2);
        header.SetSecondType(2);
        Data()->UpdateHDKTLessonHeaderData(header);
        m_w->UpdateClassButton(true);
        QLabel* badge = m_w->ClassBadge();
        QVERIFY(badge);
        QCOMPARE(badge->size(), QSize(24, 24));
        QCOMPARE(badge->y() + 12, 17);  // centred on (width / 2, 17)
        QCOMPARE(badge->x() + 12, b->width() / 2);
        QCOMPARE(badge->text(), QString("0"));
        QCOMPARE(b->text(), QString("#1420"));
        QVERIFY(b->property("bRemote").toBool());
        QVERIFY(b->isChecked());

        // Still in class, but with an empty header: the button has to drop the remote text and the
        // property again, not just leave them from the step before.
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        m_w->UpdateClassButton(true);
        QCOMPARE(b->text(), QString("#926"));
        QVERIFY(!b->property("bRemote").toBool());
        // Asks for a picture only if the image is among the built-in resources, so the test also
        // passes in a build without it.
        QVERIFY(!static_cast<PixmapButton*>(b)->Pixmap().isNull() || !QFile::exists(":/bottom_menu_olcr_begin_checked.png"));

        m_w->UpdateClassButton(false);
        QCOMPARE(b->text(), QString("#872"));
        QVERIFY(static_cast<PixmapButton*>(b)->Pixmap().isNull());
        QVERIFY(!b->isChecked());
    }

    // In class the teacher's picture takes the place of the class icon: no edge of the icon shows
    // around the round picture.
    void classButtonTeacherPicture() {
        QPushButton* b = Button(0);
        HDKTLessonHeaderData header;
        // The avatar is stored under the same id below; that is how the window finds the picture
        // for the header's teacher.
        header.SetClassTeacherId(QStringLiteral("T-photo"));
        Data()->UpdateHDKTLessonHeaderData(header);
        QPixmap square(64, 64);
        square.fill(QColor(255, 0, 0));
        Data()->UpdateHDKTAvatar(QStringLiteral("T-photo"), square);
        m_w->UpdateClassButton(true);
        QVERIFY(!static_cast<PixmapButton*>(b)->Pixmap().isNull());
        // A format without transparency, so that the colour values can be compared directly.
        const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Every pixel of the picture's band is the button's ground, the red picture or a blend of
        // the two (a blend of red and a grey ground keeps green equal to blue).
        const int side = 32;
        for (int y = 2; y < 2 + side && y < shot.height(); ++y) {
            // A square of 32 px in the middle of the button, from row 2 down: on a button 60 px
            // wide these are the columns 14 to 45.
            for (int x = b->width() / 2 - side / 2; x < b->width() / 2 + side / 2; ++x) {
                const QRgb p = shot.pixel(x, y);
                // The margin of 3 allows for rounding where the round edge is blended. An icon
                // pixel with a hue of its own goes beyond it.
                QVERIFY2(qAbs(qGreen(p) - qBlue(p)) <= 3,
                         qPrintable(QStringLiteral("icon pixel at %1,%2: %3").arg(x).arg(y).arg(QColor(p).name())));
            }
        }
        // Empties the header again. The avatar stays in the store, under an id that no other test
        // uses.
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        m_w->UpdateClassButton(false);
    }

    // ---- close, keys, power ----

    void closeAsksLogout_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("calls");
        // The answer is the dialog's result code: 1 logs out, 2 goes to stand-by, 0 stays.
        QTest::newRow("logout") << 1 << QStringList{"OnCallLogout()"};
        QTest::newRow("stand-by") << 2 << QStringList{"OnCallStandBy()"};
        QTest::newRow("stay") << 0 << QStringList{};
    }
    void closeAsksLogout() {
        QFETCH(int, answer);
        QFETCH(QStringList, calls);
        bool asked = false;
        // Has to be set up before close(), which does not return until the dialog is answered. The
        // timer fires in the event loop that runs during that call.
        QTimer::singleShot(0, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dlg = qobject_cast<LogoutDlg*>(w)) {
                    if (dlg->isVisible()) {
                        asked = true;
                        dlg->done(answer);
                    }
                }
            }
        });
        m_w->close();
        // Without this check a window that never asked would pass the row "stay".
        QVERIFY(asked);
        // The window stays open for every answer: closing is refused, and the callback decides
        // what follows.
        QVERIFY(m_w->isVisible());
        QCOMPARE(m_cb.calls, calls);
    }

    void hiddenWindowCloses() {
        m_w->hide();
        // Sent by hand, so that the test can read from the event whether the window accepted it. A
        // question to the user would block here, as nobody answers it.
        QCloseEvent e;
        QApplication::sendEvent(m_w.get(), &e);
        QVERIFY(e.isAccepted());
        QVERIFY(m_cb.calls.isEmpty());
    }

    void escapeSwallowed() {
        // Escape stops at the window (accepted); other keys go on to the parent (ignored).
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m_w.get(), &escape);
        QVERIFY(escape.isAccepted());
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(m_w.get(), &other);
        QVERIFY(!other.isAccepted());
        QVERIFY(m_w->isVisible());
    }

    void sleepAndWake() {
        // A child of the window, which deletes it; the test must not do so.
        auto* watcher = new FakeSleepWatcher(m_w.get());
        m_w->SetSleepWatcher(watcher);
        watcher->Fire(true);
        watcher->Fire(false);
        QCOMPARE(m_cb.calls, (QStringList{"OnPowerChanged(false)", "OnPowerChanged(true)"}));
        // Relies on the window only letting go of the watcher. It is used once more in the next
        // line and must not have been deleted.
        m_w->SetSleepWatcher(nullptr);
        watcher->Fire(true);
        QCOMPARE(m_cb.calls.size(), 2);
    }

    // ---- prompts ----

    void liveSettingsPrompt() {
        m_w->ShowLiveSettingsPrompt(0);
        QPointer<KRMessageBox> box = m_w->MessageBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#744"));
        QCOMPARE(box->message(), QString("#750"));
        QStringList texts;
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        QCOMPARE(texts, (QStringList{"#752", "#3"}));
        // While a box is open, further prompts are dropped: the pointer stays the same, and the
        // accept below still answers the first prompt.
        m_w->ShowLiveSettingsPrompt(1);
        m_w->ShowRecordNotice();
        QCOMPARE(m_w->MessageBox(), box.data());  // one at a time
        box->accept();
        QCOMPARE(m_cb.calls, QStringList{"OnCallSettingPage(#105)"});
        // The box goes away only after accept() has returned. Until then the window would still
        // refuse the next prompt.
        QTRY_VERIFY(!box);
        m_w->ShowRecordNotice();
        QVERIFY(m_w->MessageBox());
        QCOMPARE(m_w->MessageBox()->message(), QString("#379"));
    }

    void serverChoiceQueued() {
        RTMPInfo a, b;
        a.SetName("one");
        b.SetName("two");
        b.SetAddress(testnet::LoopbackUrl("rtmp", 0, "/live"));
        m_w->ShowRTMPServers({a, b});
        QPointer<RTMPServerSelectWidget> select = m_w->CurrentRTMPServerSelect();
        QVERIFY(select);
        QSignalSpy spy(m_w.get(), &HomeWidget::chooseRTMPServer);
        // The index counts from 0, so this picks the second server, "two".
        select->Choose(1);
        QCOMPARE(spy.count(), 0);  // queued
        // By the time the signal arrives the selection widget is gone, so the chosen entry has to
        // travel inside the signal as a copy.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<RTMPInfo>().GetName(), QString("two"));
        QVERIFY(!select);
    }

    void volumeCallbackForwarded() {
        // The volume dialog knows the window only through this interface, so the calls take the
        // same way here.
        VolumeControlWidgetCallback* v = m_w.get();
        v->SetSpeaker(true, 30);
        v->SetMic(false, 5);
        v->SetSpeakerTest(true);
        v->SetMicTest(false);
        v->OnVolumeDialogEvent();
        QCOMPARE(m_cb.calls, (QStringList{"SetSpeaker(true,30)", "SetMic(false,5)", "SetSpeakerTest(true)",
                                          "SetMicTest(false)", "OnVolumeDialogEvent()"}));
        m_w->SetCallback(nullptr);
        // Without a callback the calls end in the window, and the count stays at 5.
        v->SetSpeaker(true, 1);
        v->OnVolumeDialogEvent();
        QCOMPARE(m_cb.calls.size(), 5);
    }

    // ---- neighbours ----

    void neighboursReachTheBox() {
        // Login and earlier tests have filled the log, and the comparisons below expect exactly
        // one request of each kind.
        m_box->ClearRequestLog();
        CameraPosWidgetController camera(1);
        // Ties the plain 1 passed to SetMode to the enum value it stands for.
        QCOMPARE(int(CameraPosWidget::WIDGET_PREVIEW), 1);
        camera.SetMode(1);
        camera.LoadDeviceInfo(7);
        DeviceInspectWidget inspect;
        inspect.open();
        inspect.StartInspect();
        DeviceVolumeControlWidget volume;
        volume.SetCallback(m_w.get());
        volume.open();
        volume.SubscribeVolumeLevel();
        // The whole list is compared, so a request sent twice would fail as well. The widgets stay
        // in scope until the waits are over.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceInfoGet"), (QList<QJsonObject>{{{"SurfaceId", 7}, {"Uuid", ""}}}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate"), (QList<QJsonObject>{{{"Type", 1}, {"Operate", 1}}}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteVolumeLevelSubscribe"), (QList<QJsonObject>{{{"Subscribe", 1}}}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteInspectNotify"), 1, kWait);
    }

    void volumeDialogShowsAndReports() {
        DeviceVolumeControlWidget volume;
        volume.SetCallback(m_w.get());
        AudioDeviceInfo a, b;
        a.SetId("a");
        a.SetName("Built-in");
        b.SetId("b");
        b.SetName("USB");
        volume.SetOutputDeviceList({a, b});
        // Selects the second entry, so that the key press further down has an entry above it to
        // move to.
        volume.SetOutputDevice(b);
        QCOMPARE(volume.DeviceBox(DeviceVolumeControlWidget::Output)->currentText(), QString("USB"));
        // Beyond the upper end on purpose: the label has to stop at 100.
        volume.SetOutputVolume(140);
        QCOMPARE(volume.VolumeLabel(DeviceVolumeControlWidget::Output)->text(), QString("100"));
        // Sets the muted look without a report. The click that follows is the one that produces
        // "SetMic(false,-1)".
        volume.SetInputMuteChecked(true);
        QCOMPARE(volume.MuteButton(DeviceVolumeControlWidget::Input)->objectName(), QString("mute-btn-1"));
        volume.MuteButton(DeviceVolumeControlWidget::Input)->click();
        volume.SetInputTesting(true);
        QVERIFY(volume.TestButton(DeviceVolumeControlWidget::Input)->isChecked());
        volume.TestButton(DeviceVolumeControlWidget::Output)->click();
        // Two entries for two clicks: none of the setters above may call back, or the dialog would
        // send the box its own values again.
        QCOMPARE(m_cb.calls, (QStringList{"SetMic(false,-1)", "SetSpeakerTest(true)"}));
        // Created after the setters, so it counts only the change made with the key. Up moves from
        // "USB" to "Built-in", whose id is "a".
        QSignalSpy spy(&volume, &DeviceVolumeControlWidget::changeOutputDevice);
        QTest::keyClick(volume.DeviceBox(DeviceVolumeControlWidget::Output), Qt::Key_Up);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<AudioDeviceInfo>().GetId(), QString("a"));
    }

    void popupHideUnchecksButton() {
        m_w->SetMenuButtonChecked(6, true);
        m_w->ShowLayoutPopup();
        QVERIFY(m_w->LayoutPopup()->isVisible());
        // Moves the cursor away from the button, the opposite of moreMenuClosedByEscapeUnchecks,
        // so that the button has to go back without the cursor on it.
        QCursor::setPos(m_w->mapToGlobal(QPoint(5, 5)));
        m_w->LayoutPopup()->Dismiss();
        QVERIFY(!Button(6)->isChecked());
    }
};

// Supplies main() with a QApplication. The moc output is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHomeWindow)
#include "tst_home_window.moc"
