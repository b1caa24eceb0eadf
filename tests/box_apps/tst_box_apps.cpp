/*
 * Drives the app list and the running-app window against a simulated box, and checks both what
 * they show and which requests the box logged. A test usually sets the box's state with SetApp,
 * which waits until the shared status data has it, then makes a new controller and calls
 * ShowRunningApp; that opens the list when no app runs and the window otherwise. Clicks go out as
 * requests to the box, and its new status comes back into the same data. The box and the status
 * data outlive the single tests, so init and cleanup undo refusals, dropped answers and a changed
 * request timeout.
 */
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "../settings_pages/SettingsFixture.h"
#include "AppItemDelegate.h"
#include "AppListWidget.h"
#include "AppRunWidget.h"
#include "AppRunWidgetController.h"
#include "Base64Pictures.h"
#include "BoxApps.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRQssReader.h"

using namespace settings_test;

namespace {
// The package names must be those of the simulated box, since rows and logged requests are looked
// up by them.
const QString kBoard = "com.orvanta.whiteboard";
const QString kTimer = "com.orvanta.timer";
const QString kQuiz = "com.orvanta.quiz";  // its icon is no picture
const QString kHome = "home";
constexpr int kWaitMs = 10000;
// Must stay well below kWaitMs: the request has to give up after 800 ms while the test still
// waits, up to 10000 ms, for the message.
constexpr int kShortRequestTimeoutMs = 800;
}  // namespace

class TestBoxApps : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<AppRunWidgetController> m_c;

    DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
    // Needs a live controller, so call it, and the helpers built on it, only after m_c has been
    // set.
    AppRunWidget* Run() { return static_cast<AppRunWidget*>(m_c->Widget()); }
    // Looks up a child of the running-app window by type and object name; the names in the tests
    // must match those set on the widgets.
    template <typename T>
    T* Child(const char* name) { return Run()->findChild<T*>(QString::fromLatin1(name)); }
    QString RunName() { return Child<QLabel>("AppName")->text(); }
    bool RunShown() { return m_c->Widget()->isVisible(); }

    // The box shows this app; waits until the program knows.
    void SetApp(const QString& package, bool running, int fromType = 0) {
        SetRunningApp(m_box.box.get(), package, running, fromType);
        // All three values must match in the same check, so a status left from the previous app
        // does not end the wait early.
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetThirdPartAppStatus().GetAppPkgName() == package &&
                                     Data()->GetThirdPartAppStatus().GetRunning() == running &&
                                     Data()->GetThirdPartAppStatus().GetFromType() == fromType,
                                 kWaitMs);
    }
    // Keeps the requests for one package in the order of the log, so that switches to home can be
    // counted apart from those that start or stop an app.
    QList<QJsonObject> Switches(const QString& package) {
        QList<QJsonObject> out;
        for (const QJsonObject& s : m_box.Logged("AppSwitch"))
            if (s.value("AppPkgName").toString() == package) out.append(s);
        return out;
    }
    // Opens the list (no app runs) and waits for the box's apps in it.
    void OpenList() {
        // The home state has to be known first: with an app still running, ShowRunningApp() would
        // open the other window.
        SetApp(kHome, false);
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        QVERIFY(m_c->ListWidget() && m_c->ListWidget()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_c->Model()->rowCount(), 3, kWaitMs);
        // The icons are decoded off the GUI thread; each row takes its own once decoded.
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->Icons()->IsBusy(), kWaitMs);
    }
    // Shows the window of a running app and waits for its name from the list answer.
    void ShowApp(const QString& package, const QString& name) {
        SetApp(package, true);
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        QVERIFY(RunShown());
        // The window is visible at once, but the name comes with the answer to the list request,
        // so it is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(RunName(), name, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->Icons()->IsBusy(), kWaitMs);
    }
    // Finds a row by the AppInfo stored in the model, not by its position or name. Gives an
    // invalid index when the package is not listed or the list has not arrived yet.
    QModelIndex Row(const QString& package) {
        for (int i = 0; i < m_c->Model()->rowCount(); ++i) {
            const QModelIndex index = m_c->Model()->index(i, 0);
            if (index.data(AppListWidget::kAppInfoRole).value<AppInfo>().GetAppPkgName() == package) return index;
        }
        return {};
    }
    void ClickApp(const QString& package) {
        QListView* view = m_c->ListWidget()->ListView();
        const QRect cell = view->visualRect(Row(package));
        // An invalid index gives an empty rectangle, so a package missing from the list fails here
        // instead of clicking at a meaningless place.
        QVERIFY(cell.isValid());
        // visualRect() is in viewport coordinates and the viewport receives the mouse events, so
        // the click goes there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Goes by role, not by text, so it does not depend on the language: reject closes the list,
    // accept clears the background apps.
    QPushButton* ListButton(QMessageBox::ButtonRole role) {
        for (QAbstractButton* b : m_c->ListWidget()->buttons())
            if (m_c->ListWidget()->buttonRole(b) == role) return static_cast<QPushButton*>(b);
        return nullptr;
    }
    // Lets every answer (and any request that it sets off) come and go, keeping the log.
    void Drain() {
        // Meant for use before checks that something did not happen, or happened just once, where
        // waiting for a condition proves nothing.
        for (int i = 0; i < 3; ++i) m_box.RoundTrip();
    }
    // The newest visible toast anywhere.
    QString AnyToast() {
        // Searches all the widgets of the program, because the test of a refused start does not
        // settle which window carries the message.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* toast = qobject_cast<KRToast*>(w);
            if (toast && toast->isVisible()) return toast->Text();
        }
        return QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(81));
        // Comes before the first SetApp(), whose wait relies on the box's status reaching the
        // shared data.
        AppManager::DefaultManager()->StartStatusSync();
        SetApp(kHome, false);
    }
    void cleanupTestCase() {
        // The controller goes before the box that it talks to.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        m_box.box->ClearRefusals();
        m_box.Settle();
    }
    void cleanup() {
        m_c.reset();
        // Qt Test runs cleanup after a failed test too, so the short timeout and the dropped
        // answers of the timeout test cannot leak into the next one.
        ConnectManager::ShareInstance()->SetRequestTimeout(15000);
        m_box.box->DropAnswers(0);
    }

    void homeScreenWithRunningFlagOpensTheList() {
        SetApp(kHome, true);
        // The flag alone does not make a running app: with "home" as the package it is still the
        // home screen.
        QVERIFY(!AppRunWidgetController::IsAppRunning());
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        QVERIFY(m_c->ListWidget() && m_c->ListWidget()->isVisible());
        QVERIFY(!RunShown());
        QTRY_COMPARE_WITH_TIMEOUT(m_c->Model()->rowCount(), 3, kWaitMs);
        QCOMPARE(m_box.Logged("RemoteThirdAppList").size(), 1);
        const QModelIndex first = m_c->Model()->index(0, 0);
        QCOMPARE(first.data(Qt::DisplayRole).toString(), QString("Whiteboard"));
        QVERIFY(!first.data(Qt::DecorationRole).value<QPixmap>().isNull());
        // The model leaves the icon of such an app empty; the dark square is drawn by the item
        // delegate.
        QVERIFY(Row(kQuiz).data(Qt::DecorationRole).value<QPixmap>().isNull());
    }

    void fileModeShowsTheDocument() {
        const QString document = "/sdcard/lessons/week 3.pptx";
        // With type 1 the package field carries the path of a document, and the window shows that
        // path as the name.
        SetApp(document, true, 1);
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        QVERIFY(RunShown());
        QCOMPARE(Run()->size(), QSize(910, 469));
        QCOMPARE(RunName(), document);
        QVERIFY(!Child<QLabel>("AppIcon")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(Child<QPushButton>("SwitchHomeBtn")->isHidden());
        QCOMPARE(Child<QLabel>("Title")->text(), Text(715));
        QCOMPARE(Child<QPushButton>("StopAppBtn")->text(), Text(718));
        // Gives a stray list request time to reach the log before the check that there is none: a
        // document needs no name or icon from the list.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("RemoteThirdAppList").isEmpty());
        QVERIFY(!m_c->ListWidget());
    }

    void runningAppGetsItsIconAndName() {
        ShowApp(kTimer, "Class timer");
        // The running-app window asks for the list as well, once, because the name and the icon
        // come from there.
        QCOMPARE(m_box.Logged("RemoteThirdAppList").size(), 1);
        const QImage icon = Child<QLabel>("AppIcon")->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(!icon.isNull());
        // Its own picture once decoded, not the stand-in's dark square.
        QVERIFY(icon.pixelColor(icon.width() / 2, icon.height() / 2) != QColor("#232323"));
        QVERIFY(!Child<QPushButton>("SwitchHomeBtn")->isHidden());
        QCOMPARE(Child<QLabel>("Title")->text(), Text(716));
        QCOMPARE(Child<QPushButton>("StopAppBtn")->text(), Text(719));
        QCOMPARE(m_c->CurrentApp().GetAppName(), QString("Class timer"));
        QVERIFY(!m_c->ListWidget());
    }

    void runningAppWithoutIconShowsTheStandIn() {
        ShowApp(kQuiz, "Quiz");
        const QPixmap icon = Child<QLabel>("AppIcon")->pixmap(Qt::ReturnByValue);
        QVERIFY(!icon.isNull());
        // The list's dark square, not an empty label.
        const QImage image = icon.toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor("#232323"));
    }

    void selectingAnAppStartsIt() {
        OpenList();
        ClickApp(kBoard);
        QTRY_VERIFY_WITH_TIMEOUT(RunShown(), kWaitMs);
        const QList<QJsonObject> starts = Switches(kBoard);
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().value("IsStart").toBool(), true);
        QCOMPARE(starts.first().value("FromType").toInt(), 0);
        // Checked without waiting: the list has already brought the name, so no further answer is
        // needed.
        QCOMPARE(RunName(), QString("Whiteboard"));
        QVERIFY(!Child<QLabel>("AppIcon")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(m_c->IsStarting());
        // The list is hidden but still exists while the app starts.
        QVERIFY(!m_c->ListWidget()->isVisible());
        m_box.RoundTrip();
        // A click on an app is no request to clear the background.
        QVERIFY(m_box.Logged("ThirdAppClean").isEmpty());
        QCOMPARE(Data()->GetThirdPartAppStatus().GetAppPkgName(), kBoard);
    }

    void buttonsSendTheirSwitch_data() {
        QTest::addColumn<int>("fromType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("isStart");
        QTest::newRow("stop an app") << 0 << "StopAppBtn" << kTimer << false;
        // Going home is sent as a start of "home", whereas stopping names the app itself with
        // IsStart false.
        QTest::newRow("home from an app") << 0 << "SwitchHomeBtn" << kHome << true;
        // The type in the request repeats that of the current status, so closing a document sends
        // 1.
        QTest::newRow("close a document") << 1 << "StopAppBtn" << kTimer << false;
    }
    void buttonsSendTheirSwitch() {
        QFETCH(int, fromType);
        QFETCH(QString, button);
        QFETCH(QString, package);
        QFETCH(bool, isStart);
        SetApp(kTimer, true, fromType);
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        m_box.RoundTrip();
        // Cleared after the round trip, so that the first AppSwitch in the log is the one set off
        // by the click.
        m_box.box->ClearRequestLog();
        QTest::mouseClick(Child<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("AppSwitch").isEmpty(), kWaitMs);
        const QJsonObject sent = m_box.Logged("AppSwitch").first();
        QCOMPARE(sent.value("AppPkgName").toString(), package);
        QCOMPARE(sent.value("IsStart").toBool(), isStart);
        QCOMPARE(sent.value("FromType").toInt(), fromType);
    }

    void everyWayOfClosingSendsHomeOnce_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("reject the list") << "reject";
        QTest::newRow("home button") << "home";
        QTest::newRow("stop") << "stop";
        QTest::newRow("clean") << "clean";
        QTest::newRow("close the window") << "close";
    }
    void everyWayOfClosingSendsHomeOnce() {
        QFETCH(QString, way);
        // Rejecting and clearing are buttons of the list; the other three ways start from the
        // window of a running app.
        if (way == "reject" || way == "clean") {
            OpenList();
        } else {
            ShowApp(kTimer, "Class timer");
        }
        QSignalSpy closed(m_c.get(), &KRWidgetController::widgetClosed);
        m_box.box->ClearRequestLog();
        if (way == "reject") {
            QTest::mouseClick(ListButton(QMessageBox::RejectRole), Qt::LeftButton);
        } else if (way == "clean") {
            // Housekeeping: no button of the list takes the accent, opening an app is its action.
            // Under the theme, clearing then looks as cancelling does.
            m_c->ListWidget()->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
            for (QAbstractButton* b : m_c->ListWidget()->buttons()) {
                QCOMPARE(b->property("role").toString(), QString("secondary"));
                // Applies the style sheet to the button now; the palette compared below could
                // otherwise still be the unstyled one.
                b->ensurePolished();
            }
            QCOMPARE(ListButton(QMessageBox::AcceptRole)->palette().color(QPalette::ButtonText),
                     ListButton(QMessageBox::RejectRole)->palette().color(QPalette::ButtonText));
            QTest::mouseClick(ListButton(QMessageBox::AcceptRole), Qt::LeftButton);
            QVERIFY(m_c->ListWidget()->isVisible());  // the accept button keeps the list open
            // Clearing sends its own request first, and the switch to home is then checked as for
            // the other ways.
            QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppClean").size(), 1, kWaitMs);
        } else if (way == "home") {
            QTest::mouseClick(Child<QPushButton>("SwitchHomeBtn"), Qt::LeftButton);
        } else if (way == "stop") {
            QTest::mouseClick(Child<QPushButton>("StopAppBtn"), Qt::LeftButton);
        } else {
            m_c->Widget()->close();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Switches(kHome).size(), 1, kWaitMs);
        // The wait above ends at the first switch to home. A second one, set off by the window
        // closing after the button, would come later, so the count is taken again once everything
        // has settled.
        Drain();
        QCOMPARE(Switches(kHome).size(), 1);
        // The signal may come more than once for one closing; only the request to the box has to
        // be single.
        QVERIFY(closed.size() >= 1);
        QCOMPARE(Data()->GetThirdPartAppStatus().GetAppPkgName(), kHome);
    }

    void refusedSwitchLeavesTheWindows() {
        ShowApp(kTimer, "Class timer");
        QSignalSpy closed(m_c.get(), &KRWidgetController::widgetClosed);
        m_box.box->RefuseRequest("AppSwitch", 9, "the app is busy");
        QTest::mouseClick(Child<QPushButton>("StopAppBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Run()), QString("the app is busy"), kWaitMs);
        // The message is already up, but a late close or switch to home would still be a failure,
        // so let it arrive before checking.
        Drain();
        QVERIFY(RunShown());
        QVERIFY(closed.isEmpty());
        QVERIFY(Switches(kHome).isEmpty());
    }

    void refusedStartShowsTheMessage() {
        OpenList();
        m_box.box->RefuseRequest("AppSwitch", 9, "cannot start now");
        ClickApp(kTimer);
        QTRY_COMPARE_WITH_TIMEOUT(AnyToast(), QString("cannot start now"), kWaitMs);
        Drain();
        // A refusal leaves the running-app window closed, and since nothing was started, no switch
        // to home follows.
        QVERIFY(!RunShown());
        QVERIFY(Switches(kHome).isEmpty());
    }

    void listThatTimesOutShowsItsMessage() {
        SetApp(kHome, false);
        ConnectManager::ShareInstance()->SetRequestTimeout(kShortRequestTimeoutMs);
        // Set after SetApp() and just before the list is asked for, so that the one answer dropped
        // is the list's.
        m_box.box->DropAnswers(1);
        m_c = std::make_unique<AppRunWidgetController>();
        m_c->ShowRunningApp();
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(m_c->ListWidget()).isEmpty(), kWaitMs);
        QCOMPARE(m_c->Model()->rowCount(), 0);
    }

    void refusedListChangesNothing() {
        OpenList();
        m_box.box->RefuseRequest("RemoteThirdAppList", 5, "not now");
        m_c->ShowRunningApp();
        // Two requests: one from OpenList() and one from the repeated call, as the log is not
        // cleared in between.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteThirdAppList").size(), 2, kWaitMs);
        Drain();
        QCOMPARE(m_c->Model()->rowCount(), 3);
        // Unlike a timeout, a refused list shows no message, and the three rows from before stay.
        QVERIFY(ToastText(m_c->ListWidget()).isEmpty());
    }

    void iconWithoutPictureIsADarkSquare_data() {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("dark");
        QTest::newRow("broken icon") << kQuiz << true;
        QTest::newRow("picture") << kBoard << false;
    }
    void iconWithoutPictureIsADarkSquare() {
        QFETCH(QString, package);
        QFETCH(bool, dark);
        OpenList();
        AppItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, Row(package)));
        QCOMPARE(option.rect.size(), QSize(85, 85));
        QImage cell(option.rect.size(), QImage::Format_ARGB32);
        // White differs from the dark square's colour, so a cell left unpainted cannot pass for
        // one.
        cell.fill(Qt::white);
        QPainter painter(&cell);
        delegate.paint(&painter, option, Row(package));
        painter.end();
        // The middle of the 56-pixel icon under the cell's top edge.
        QCOMPARE(cell.pixelColor(42, 1 + 28) == QColor("#232323"), dark);
    }

    void managerDropsTheControllerWhenNoAppRuns() {
        OVManager* manager = OVManager::ShareInstance();
        manager->ShowHomeWidget();
        QVERIFY(manager->HomeController());
        SetApp(kTimer, true);
        QTRY_VERIFY_WITH_TIMEOUT(manager->AppRunController(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(manager->AppRunController()->Widget()->isVisible(), kWaitMs);
        // A QPointer turns null when its object is destroyed, so the wait below proves that the
        // manager deleted the controller and did not just let go of it.
        QPointer<AppRunWidgetController> held(manager->AppRunController());
        SetApp(kHome, false);
        QTRY_VERIFY_WITH_TIMEOUT(!held, kWaitMs);
        QVERIFY(!manager->AppRunController());
    }
};

QTEST_MAIN(TestBoxApps)
#include "tst_box_apps.moc"
