/*
 * Drives two upgrade pages, the box's own and one app's, against a simulated box, and checks the
 * toast, the visible widgets of the download block and the requests the simulator logged. One
 * simulator serves all the tests, so init puts its state back to a known start before each of them
 * and cleanup drops the page controllers afterwards. A test first arranges what the opening check
 * should find, because a page checks as soon as it is shown. It then opens the page through
 * OpenBox or OpenApp, clicks buttons or emits the page's signals, and waits for the answer to
 * show.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "AppDetailWidget.h"
#include "AppDetailWidgetController.h"
#include "AppManageSettingsWidget.h"
#include "AppManageSettingsWidgetController.h"
#include "AppSettingsKeys.h"
#include "BoxSystem.h"
#include "ConnectManager.h"
#include "KRNotificationCenter.h"
#include "SettingsFixture.h"
#include "ThirdAppUpdateWidgetController.h"
#include "UpdateDownloadWidget.h"
#include "UpdateInfoWidget.h"
#include "UpdateWidget.h"
#include "UpdateWidgetController.h"

using namespace settings_test;

namespace {
// Both times are defaults that init applies before each test. closedPageDoesNotLogOut lengthens
// the first to 1500 and downloadAndInstall the second to 250, and neither needs to restore them.
constexpr int kAwayMs = 300;
constexpr int kStepMs = 60;
const QString kBoard = "com.orvanta.whiteboard";

// Counts notifications of one name for as long as the object lives. Create it before the action
// that may post, since earlier posts are not counted; the destructor unregisters it, so no
// observer outlives its scope.
struct Notices : KRNotificationCallback {
    explicit Notices(const char* name) { KRNotificationCenter::DefaultCenter()->AddObserver(this, name); }
    ~Notices() override { KRNotificationCenter::DefaultCenter()->RemoveObserver(this); }
    void OnReceiveNotification(const KRNotification&) override { ++count; }
    int count = 0;
};

// Builds the same 40000 bytes on each call, so a test can hash a fresh copy instead of keeping the
// first. The values run 0, 7, 14 and so on, wrapping at 251: i = 36 gives 252 % 251 = 1. The
// length also fixes the size text in check(): 40000 / 1024 = 39.06, shown as 39.1 KB.
QByteArray Package() {
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i) bytes.append(char(i * 7 % 251));
    return bytes;
}

// What the block shows, in the order of its widgets.
struct Block {
    // Shown and the expected literals fill these flags by position. As all are bool, swapping two
    // would still compile, so a new or moved flag has to be carried through operator==, toString,
    // Shown and each literal.
    bool tip, check, install, download, speed, progress;
    bool operator==(const Block& o) const {
        return tip == o.tip && check == o.check && install == o.install && download == o.download &&
               speed == o.speed && progress == o.progress;
    }
};
}  // namespace

namespace QTest {
// QCOMPARE uses this specialization to print both blocks when they differ. It must stand in
// namespace QTest and ahead of the first comparison of two blocks.
template <>
inline char* toString(const Block& b) {
    // The QByteArray is a temporary that dies with this statement, so its text is copied by
    // qstrdup; Qt Test releases the copy with delete[].
    return qstrdup(QStringLiteral("tip %1 check %2 install %3 download %4 speed %5 progress %6")
                       .arg(b.tip).arg(b.check).arg(b.install).arg(b.download).arg(b.speed).arg(b.progress)
                       .toLatin1()
                       .constData());
}
}  // namespace QTest

// The box's upgrade page and an app's upgrade page, driven by the simulated box.
class TestUpgradePages : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<UpdateWidgetController> m_u;
    std::unique_ptr<AppManageSettingsWidgetController> m_apps;
    // The app list as the box starts with it. appUpgrade raises an app's version in the simulator,
    // so init writes this copy back before each test.
    QJsonObject m_appList;

    BoxSimulator* Sim() { return m_box.box.get(); }
    UpdateWidget* Page() { return static_cast<UpdateWidget*>(m_u->Widget()); }
    // A new check replaces the block, as rebuildsKeepOneBottom shows, so tests ask for it anew at
    // each use instead of keeping the pointer.
    UpdateDownloadWidget* BlockOf(UpdateWidget* page) { return page->CurrentDownloadWidget(); }
    // Needs a page that has a block, which a refused GetSystemInfo leaves it without. isVisible()
    // is true only if the parents are shown too, so the page itself must be on screen for any flag
    // to be set.
    Block Shown(UpdateWidget* page) {
        UpdateDownloadWidget* b = BlockOf(page);
        return {b->TipLabel()->isVisible(),     b->CheckButton()->isVisible(), b->InstallButton()->isVisible(),
                b->DownloadButton()->isVisible(), b->SpeedLabel()->isVisible(), b->ProgressBar()->isVisible()};
    }
    KRFormItem* UpgradeRow(UpdateWidget* page) { return page->FindItem(UpdateWidget::kUpgradeKey); }

    // Opens the box's upgrade page; it checks at once.
    void OpenBox() {
        m_u = std::make_unique<UpdateWidgetController>();
        QWidget* w = m_u->Widget();
        w->resize(560, 640);
        w->show();
        // A block exists only once the system information has been answered, so waiting for it,
        // with no indicator left, marks the end of the opening check.
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(Page()) && !HasHud(w), 10000);
        m_box.RoundTrip();
    }
    // Does nothing while the session is alive. Otherwise it waits until the box has stopped being
    // away before logging in, because a test that installs an upgrade leaves the box restarting
    // and the program logged out.
    void LogInAgain() {
        if (ConnectManager::ShareInstance()->IsLoggedIn()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!SystemAway(Sim()), 10000);
        QVERIFY(LogInToSimulatedBox(Sim()->GetOptions().address, 320, 240));
    }
    // The visibility check makes a hidden button fail here, rather than letting a click the user
    // could not make drive the test.
    void Press(QPushButton* button) {
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Downloads the offered version to its end.
    void DownloadToTheEnd() {
        // Finished covers failure as well as success: failedDownloads uses this helper and then
        // expects IsExceptional(). A caller that needs a good package has to look at the install
        // button. The second wait lets the controller drop its status manager, so no download
        // tracking is left when the caller goes on.
        Press(BlockOf(Page())->DownloadButton());
        QTRY_VERIFY_WITH_TIMEOUT(m_u->Download() && m_u->Download()->IsFinished(), 10000);
        QTRY_VERIFY(!m_u->StatusManager());
    }

    // The app page, opened from the app's detail page.
    AppDetailWidgetController* Detail() { return m_apps->DetailController(); }
    // Null until the detail page has opened its update page, and null again once an install
    // reported as 0 has led back to the detail page. AppPage dereferences it unchecked, so call
    // that only between those two points.
    ThirdAppUpdateWidgetController* AppUpdate() { return Detail() ? Detail()->UpdateController() : nullptr; }
    UpdateWidget* AppPage() { return static_cast<UpdateWidget*>(AppUpdate()->Widget()); }
    // Walks the way a user does: list, first app, its detail page, the update row. Each click
    // waits for the widget it needs, as the list and the detail page fill from the box's answers.
    // Item 0 has to be the app named by kBoard, because the tests push reports for that package.
    void OpenApp() {
        m_apps = std::make_unique<AppManageSettingsWidgetController>();
        QWidget* w = m_apps->Widget();
        w->resize(560, 700);
        w->show();
        auto* list = static_cast<AppManageSettingsWidget*>(w);
        QTRY_VERIFY_WITH_TIMEOUT(list->ListForm() && list->ListForm()->isVisible(), 10000);
        QTest::mouseClick(list->ListForm()->Items().at(0)->TriggerButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Detail() && list->CurrentWidget() == Detail()->Widget(), 10000);
        m_box.Settle();
        auto* detail = static_cast<AppDetailWidget*>(Detail()->Widget());
        QTRY_VERIFY(detail->FindItem(AppSettingsKeys::kUpdate));
        QTest::mouseClick(detail->FindItem(AppSettingsKeys::kUpdate)->TriggerButton(), Qt::LeftButton);
        QVERIFY(AppUpdate());
        QCOMPARE(detail->CurrentWidget(), AppUpdate()->Widget());
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(83));
        m_appList = Sim()->State("apps");
    }
    void cleanupTestCase() {
        // The controllers go before the simulator, so no page is left talking to a box that has
        // been destroyed.
        m_u.reset();
        m_apps.reset();
        m_box.box.reset();
    }
    void init() {
        // Login comes first because the previous test may have ended with a restart. The rest
        // clears whatever a test can leave behind: refusals, delays, offers, cuts and changed
        // states. A new simulator switch used by a test needs its reset here too.
        LogInAgain();
        Sim()->ClearRefusals();
        Sim()->DelayAnswers(0);
        SetSystemAwayMs(Sim(), kAwayMs);
        SetSystemDownloadStepMs(Sim(), kStepMs);
        WithdrawSystemUpgrade(Sim());
        // -1 stands for no cut, as in the uncut row of failedDownloads_data; a fraction such as
        // 0.4 stops the download at that share.
        CutSystemDownloadAt(Sim(), -1);
        RefuseSystemInstall(Sim(), false);
        FailSystemChecks(Sim(), false);
        Sim()->SetState("system", DefaultSystemInfo(), false);
        Sim()->SetState("apps", m_appList, false);
        Sim()->SetState("appupdates", {{kBoard, 1}}, false);
        Sim()->SetState("appdownloads", {}, false);
        Sim()->SetState("appdownloadcut", {}, false);
        Sim()->SetState("appinstall", {}, false);
        Sim()->SetState("appdownloadstep", {{"Ms", kStepMs}}, false);
        m_box.Settle();
    }
    void cleanup() {
        // Pages are closed before the delay is lifted and the login repeated, so late answers and
        // the new session do not reach a page of the finished test.
        m_u.reset();
        m_apps.reset();
        Sim()->DelayAnswers(0);
        LogInAgain();
        m_box.Settle();
    }

    // What a check finds: the page's toast and its download block.
    void check_data() {
        QTest::addColumn<int>("offer");  // 0 none, 1 offered, 2 check fails, 3 information refused
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("infoShown");
        QTest::newRow("nothing newer") << 0 << Text(333) << false;
        QTest::newRow("newer version") << 1 << QString() << true;
        QTest::newRow("check fails") << 2 << Text(332) << false;
        QTest::newRow("information refused") << 3 << Text(342) << false;
    }
    void check() {
        QFETCH(int, offer);
        QFETCH(QString, toast);
        QFETCH(bool, infoShown);
        // The offer and the failures are set before the controller exists, since showing the page
        // sends the check at once. Clearing the log afterwards makes the counts below belong to
        // this page alone.
        if (offer == 1) QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        FailSystemChecks(Sim(), offer == 2);
        if (offer == 3) Sim()->RefuseRequest("GetSystemInfo", 4, "busy");
        Sim()->ClearRequestLog();
        // OpenBox is not used here: it waits for a download block, and the row with refused
        // information never gets one.
        m_u = std::make_unique<UpdateWidgetController>();
        m_u->Widget()->resize(560, 640);
        m_u->Widget()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetSystemInfo").size(), 1, 10000);
        m_box.RoundTrip();
        QCOMPARE(m_box.Logged("CheckUpdate").size(), 1);
        QCOMPARE(ToastText(Page()), toast);
        QVERIFY(!HasHud(Page()));
        // Without system information the page builds neither form nor block to compare, so the
        // toast and the missing block are the whole result for this row.
        if (offer == 3) {
            QVERIFY(!BlockOf(Page()));
            return;
        }
        QCOMPARE(Page()->FindItem(UpdateWidget::kVersionKey)->TextLabel()->text(), QString("4.2.0"));
        QCOMPARE(Page()->InfoForm()->TitleLabel()->text(), Text(122));
        // The page says that the versions are the box's system's, not the program's: a subtitle right
        // under the form's title and above its rows, lighter than the title, so one heading.
        QLabel* subject = Page()->SubjectLabel();
        QLabel* title = Page()->InfoForm()->TitleLabel();
        QVERIFY(subject && subject->isVisible());
        QCOMPARE(subject->text(), Text(92411));
        QVERIFY(Page()->InfoForm()->isAncestorOf(subject));
        // QRect::bottom() is top + height - 1, so labels that touch give 1, not 0: a title at top
        // 10 with height 20 ends at 29 and the next label starts at 30. A negative gap would mean
        // that they overlap.
        const int gap = subject->geometry().top() - title->geometry().bottom();
        QVERIFY2(gap >= 0 && gap <= 12, qPrintable(QString::number(gap)));
        QWidget* firstRow = Page()->FindItem(UpdateWidget::kVersionKey);
        // The row may sit in a nested widget, so its top is mapped into the form's coordinates
        // before it is compared.
        QVERIFY(subject->geometry().bottom() < firstRow->mapTo(Page()->InfoForm(), QPoint(0, 0)).y());
        QVERIFY(!subject->font().bold() && title->font().bold());
        QVERIFY(subject->fontInfo().pixelSize() < title->fontInfo().pixelSize());
        QCOMPARE(UpgradeRow(Page())->isVisible(), infoShown);
        if (infoShown) {
            auto* info = static_cast<UpdateInfoWidget*>(UpgradeRow(Page())->ItemData().widget);
            QCOMPARE(info->TitleLabel()->text(), Text(331));
            QCOMPARE(info->DescriptionLabel()->text(), QString("4.3.0 | 39.1 KB\nFaster casting."));
            QCOMPARE(Shown(Page()), (Block{true, false, false, true, false, false}));
            QCOMPARE(BlockOf(Page())->TipLabel()->text(), Text(334));
            QCOMPARE(BlockOf(Page())->DownloadButton()->text(), Text(327));
        } else {
            // Nothing newer and a failed check look alike here: only the check button is left, and
            // the toast alone tells them apart.
            QCOMPARE(Shown(Page()), (Block{false, true, false, false, false, false}));
        }
    }

    // Download with its progress, the ready state, and an install the box takes: the logout
    // notice follows, and the box comes back with the new version.
    void downloadAndInstall() {
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        // Slower steps than init's 60 ms keep the download running long enough for the progress
        // state to be seen and compared.
        SetSystemDownloadStepMs(Sim(), 250);
        OpenBox();
        Notices install("box will install upgrade");
        Sim()->ClearRequestLog();
        Press(BlockOf(Page())->DownloadButton());
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(Page())->SpeedLabel()->isVisible(), 10000);
        QCOMPARE(Shown(Page()), (Block{false, false, false, false, true, true}));
        const int percent = BlockOf(Page())->ProgressBar()->value();
        // The bar shows the rate rounded down, so 0.256 gives 25, not 26. No event loop runs
        // between reading the bar and reading the rate, so no new progress report can slip in
        // between.
        QCOMPARE(percent, int(std::floor(m_u->Download()->GetRate() * 100.0)));
        QCOMPARE(BlockOf(Page())->SpeedLabel()->text(),
                 Text(326) + " " + QString::number(percent) + " " + m_u->Download()->GetSpeedString());
        QCOMPARE(m_box.Logged("UpdateDownload").size(), 1);
        // Progress is already showing after a single status request, so the page is not asking
        // again for each step.
        QCOMPARE(m_box.Logged("UpdateDownloadStatus").size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(Page())->InstallButton()->isVisible(), 10000);
        QCOMPARE(Shown(Page()), (Block{true, false, true, false, false, false}));
        QCOMPARE(BlockOf(Page())->TipLabel()->text(), Text(335));
        QCOMPARE(BlockOf(Page())->InstallButton()->text(), Text(329));
        QTRY_VERIFY(!m_u->StatusManager());
        QCOMPARE(ToastText(Page()), QString());
        // The box's copy is the package, sum for sum.
        QFile copy(SystemDownloadPath(Sim()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(Package(), QCryptographicHash::Sha256));

        const int restarts = SystemRestarts(Sim());
        Press(BlockOf(Page())->InstallButton());
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(336) + " 1", 10000);
        QCOMPARE(m_box.Logged("UpdateInstall").size(), 1);
        // The install is accepted and its toast is up, yet the notice has not been posted. That
        // pause is what closedPageDoesNotLogOut relies on to close the page in time.
        QCOMPARE(install.count, 0);
        QTRY_COMPARE_WITH_TIMEOUT(install.count, 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(OVManager::ShareInstance()->LoginController(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(SystemRestarts(Sim()), restarts + 1, 10000);
        // Also waits out the restart, so the version below is read when the box is back.
        LogInAgain();
        QCOMPARE(Sim()->State("system").value("SystemVersion").toString(), QString("4.3.0"));
    }

    // A page closed within the second after an accepted install posts nothing.
    void closedPageDoesNotLogOut() {
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        OpenBox();
        DownloadToTheEnd();
        // Away longer than the notice's second: its return shows that second has passed.
        SetSystemAwayMs(Sim(), 1500);
        Notices install("box will install upgrade");
        const int restarts = SystemRestarts(Sim());
        Press(BlockOf(Page())->InstallButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("UpdateInstall").size(), 1, 10000);
        // The toast proves that the acceptance has reached the page. Closing it earlier would only
        // show that an unanswered install posts nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), 10000);
        m_u.reset();
        QTRY_COMPARE_WITH_TIMEOUT(SystemRestarts(Sim()), restarts + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!SystemAway(Sim()), 10000);
        // Checked only after the box has been away and returned, when a notice still pending would
        // have been posted and counted.
        QCOMPARE(install.count, 0);
    }

    // A download that fails its check or is cut off is failed, never ready: one toast, no install.
    void failedDownloads_data() {
        QTest::addColumn<bool>("spoil");
        QTest::addColumn<double>("cut");
        QTest::newRow("package spoiled") << true << -1.0;
        QTest::newRow("cut at 40%") << false << 0.4;
    }
    void failedDownloads() {
        QFETCH(bool, spoil);
        QFETCH(double, cut);
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        if (spoil) SpoilSystemPackage(Sim());
        CutSystemDownloadAt(Sim(), cut);
        OpenBox();
        DownloadToTheEnd();
        QVERIFY(m_u->Download()->IsExceptional());
        QTRY_COMPARE(ToastText(Page()), Text(341));
        QCOMPARE(Page()->findChildren<KRToast*>().size(), 1);
        // The block is the same as for a fresh offer, so the user can start the download again.
        QCOMPARE(Shown(Page()), (Block{true, false, false, true, false, false}));
        QCOMPARE(BlockOf(Page())->TipLabel()->text(), Text(334));
        // The box agrees: nothing to install.
        m_box.RoundTrip();
        QCOMPARE(Sim()->State("upgradedownload").value("Status").toObject().value("Status").toInt(), 4);
    }

    // A box that calls a short download ready is not believed.
    void readyButShortIsFailed() {
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        OpenBox();
        // The page must first show a running download, here 10 of 1000 bytes. This state is set
        // with false and then fetched by the explicit query below.
        Sim()->SetState("upgradedownload", {{"Status", QJsonObject{{"Status", 1}, {"Size", 1000}, {"DownloadedSize", 10}}}},
                        false);
        m_u->QueryDownloadStatus();
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(Page())->SpeedLabel()->isVisible(), 10000);
        // Status 3 claims the download is ready while only 600 of 1000 bytes have arrived. The
        // page has to compare the two sizes and end as failed, with the download button back and
        // no install button.
        Sim()->SetState("upgradedownload", {{"Status", QJsonObject{{"Status", 3}, {"Size", 1000}, {"DownloadedSize", 600}}}});
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(341), 10000);
        QVERIFY(!BlockOf(Page())->InstallButton()->isVisible());
        QVERIFY(BlockOf(Page())->DownloadButton()->isVisible());
    }

    void refusedInstallChecksAgain() {
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        RefuseSystemInstall(Sim(), true);
        OpenBox();
        DownloadToTheEnd();
        // Cleared after the download, so the counts below start at the press: one install request,
        // then the one new check that the refusal sets off.
        Sim()->ClearRequestLog();
        Press(BlockOf(Page())->InstallButton());
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(341), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetSystemInfo").size(), 1, 10000);
        QCOMPARE(m_box.Logged("UpdateInstall").size(), 1);
        QCOMPARE(m_box.Logged("CheckUpdate").size(), 1);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // Pressing again while a request is pending, or showing the page while a check is, sends nothing.
    void secondPressSendsNothing() {
        QVERIFY(OfferSystemUpgrade(Sim(), "4.3.0", "Faster casting.", Package()));
        OpenBox();
        Sim()->ClearRequestLog();
        // The delay keeps the first request unanswered while the second call arrives. The signals
        // are emitted directly, so the controller's own guard is tested and not just a hidden
        // button.
        Sim()->DelayAnswers(300);
        m_u->OnPageShown();
        m_u->OnPageShown();
        emit Page()->downloadButtonClicked();
        emit Page()->downloadButtonClicked();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("UpdateDownload").size(), 1, 10000);
        Sim()->DelayAnswers(0);
        QTRY_VERIFY_WITH_TIMEOUT(m_u->Download() && m_u->Download()->IsFinished(), 10000);
        QCOMPARE(m_box.Logged("CheckUpdate").size(), 1);
        QCOMPARE(m_box.Logged("UpdateDownload").size(), 1);
        // With the install refused the box does not restart, so the page and the session stay
        // alive for the final count.
        RefuseSystemInstall(Sim(), true);
        Sim()->DelayAnswers(300);
        emit Page()->installButtonClicked();
        emit Page()->installButtonClicked();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("UpdateInstall").size(), 1, 10000);
        Sim()->DelayAnswers(0);
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(341), 10000);
        // Gives a wrongly sent second install time to reach the log before the count is compared.
        m_box.RoundTrip();
        QCOMPARE(m_box.Logged("UpdateInstall").size(), 1);
    }

    // However often the page is built, its bottom holds one block, one return button, one spacing.
    void rebuildsKeepOneBottom() {
        OpenBox();
        // Becomes null by itself when the first block is destroyed, which shows that a rebuild
        // deletes the old block and does not merely hide it.
        QPointer<UpdateDownloadWidget> first = BlockOf(Page());
        for (int i = 0; i < 3; ++i) {
            // Cleared in each round; otherwise the wait below would be met by the previous round's
            // request before this check had run.
            Sim()->ClearRequestLog();
            Press(BlockOf(Page())->CheckButton());
            QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetSystemInfo").size(), 1, 10000);
            m_box.RoundTrip();
        }
        QVERIFY(!first);
        QVBoxLayout* bottom = Page()->PageLayout();
        // Two items lie above the block, then come the block, the return button and the spacing.
        // The opening and three more checks make four builds, so leftovers would raise this count.
        QCOMPARE(bottom->count(), 5);
        QCOMPARE(bottom->itemAt(2)->widget(), static_cast<QWidget*>(BlockOf(Page())));
        QCOMPARE(bottom->itemAt(3)->widget(), static_cast<QWidget*>(Page()->ReturnButton()));
        QCOMPARE(bottom->itemAt(3)->alignment(), Qt::AlignHCenter);
        // The block's button is the page's one primary; going back is secondary.
        QCOMPARE(Page()->ReturnButton()->property("role").toString(), QString("secondary"));
        QVERIFY(bottom->itemAt(4)->spacerItem());
        QCOMPARE(bottom->itemAt(4)->sizeHint().height(), 10);
        // Searches all descendants, so it also finds a stale block that has left the layout but
        // still belongs to the page.
        QCOMPARE(Page()->findChildren<UpdateDownloadWidget*>().size(), 1);
        QSignalSpy back(m_u.get(), &UpdateWidgetController::back);
        Press(Page()->ReturnButton());
        QCOMPARE(back.size(), 1);
    }

    // The app's page: its version, a found version shown at the first status answer, and the
    // download and install of it, ended by the box's report.
    void appUpgrade() {
        OpenApp();
        UpdateWidget* page = AppPage();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppDownloadUpdateStatusGet").size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(AppUpdate()->Download() && !AppUpdate()->RefreshPending(), 10000);
        QCOMPARE(page->FindItem(UpdateWidget::kVersionKey)->TextLabel()->text(), QString("2.4.1R"));
        QCOMPARE(page->SubjectLabel()->text(), QString("Whiteboard"));
        QCOMPARE(m_box.Logged("ThirdAppCheckUpdate").last().value("PkgName").toString(), kBoard);
        QVERIFY(UpgradeRow(page)->isVisible());
        auto* info = static_cast<UpdateInfoWidget*>(UpgradeRow(page)->ItemData().widget);
        // The app's offer names no size: the version stands alone, without a separator.
        QCOMPARE(info->DescriptionLabel()->text(), QString("2.5.0\nPens write with less delay."));
        // The first answer rebuilds without a toast and keeps the idle state; a later idle one offers the install.
        QCOMPARE(ToastText(page), QString());
        QCOMPARE(AppUpdate()->Download()->GetStatus(), 0);
        QCOMPARE(Shown(page), (Block{true, false, false, true, false, false}));
        Sim()->Push("ThirdAppDownloadUpdateStatusGet", {{"PkgName", kBoard}, {"Status", 0}, {"Size", 100}});
        // Only this package is pushed, and the test never pressed download: a status report alone
        // moves the page from offering the download to offering the install.
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(page)->InstallButton()->isVisible(), 10000);
        QCOMPARE(BlockOf(page)->InstallButton()->text(), Text(725));
        QCOMPARE(Shown(page), (Block{false, false, true, false, false, false}));
        // A report on another app changes nothing.
        Sim()->Push("ThirdAppDownloadUpdateStatusGet", {{"PkgName", "com.orvanta.timer"}, {"Status", 1}, {"Size", 100}});
        m_box.RoundTrip();
        // The app's reports and the download object use different numbers: the pushed Status 0
        // became 3 here. Had the other app's report been taken, this value would have changed.
        QCOMPARE(AppUpdate()->Download()->GetStatus(), 3);

        // Download from the start.
        Sim()->Push("ThirdAppDownloadUpdateStatusGet", {{"PkgName", kBoard}, {"Status", 2}, {"Size", 100}});
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(page)->DownloadButton()->isVisible(), 10000);
        QCOMPARE(BlockOf(page)->DownloadButton()->text(), Text(328));
        Press(BlockOf(page)->DownloadButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppDownloadUpdate").size(), 1, 10000);
        QCOMPARE(m_box.Logged("ThirdAppDownloadUpdate").first(),
                 QJsonObject({{"PkgName", kBoard}, {"UpdateVersion", "2.5.0"}, {"DownloadAction", 0}}));
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(page)->SpeedLabel()->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(page)->InstallButton()->isVisible(), 10000);

        // Install: the report's subscription and the install, once each.
        Sim()->ClearRequestLog();
        // The code the box will report for this package's install. 7 is simply not 0, which is
        // enough to end the installation without leaving the page.
        Sim()->SetState("appinstall", {{kBoard, 7}}, false);
        Press(BlockOf(page)->InstallButton());
        // Arrives while the first installation is still running and must add neither a second
        // subscription nor a second request.
        emit page->installButtonClicked();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppInstallUpdate").size(), 1, 10000);
        QCOMPARE(m_box.Logged("subscribe:ThirdAppInstallUpdateNotify").size(), 1);
        QCOMPARE(m_box.Logged("ThirdAppInstallUpdate").first(),
                 QJsonObject({{"PkgName", kBoard}, {"UpdateVersion", "2.5.0"}}));
        // A report other than 0 ends the installation and keeps the page.
        QTRY_VERIFY_WITH_TIMEOUT(!AppUpdate()->Installing(), 10000);
        QVERIFY(!HasHud(page));
        QCOMPARE(static_cast<KRContainer*>(Detail()->Widget())->CurrentWidget(), AppUpdate()->Widget());
        QCOMPARE(m_box.Logged("ThirdAppInstallUpdate").size(), 1);

        // Report 0: the page goes back to the app's detail page.
        Sim()->SetState("appinstall", {{kBoard, 0}}, false);
        // The spy must exist before the press. Once the signal has fired the update controller
        // goes away, and with it what page points to, so nothing below uses page.
        QSignalSpy back(AppUpdate(), &ThirdAppUpdateWidgetController::back);
        Press(BlockOf(page)->InstallButton());
        QVERIFY(back.wait(10000));
        QTRY_VERIFY(!AppUpdate());
        auto* detail = static_cast<AppDetailWidget*>(Detail()->Widget());
        QCOMPARE(detail->CurrentWidget(), static_cast<QWidget*>(detail->ScrollArea()));
        QCOMPARE(Sim()->State("apps").value("AppInfoList").toArray().at(0).toObject().value("AppVersionName").toString(),
                 QString("2.5.0"));
    }

    void appWithoutNewerVersion() {
        // init sets 1 for this package, which offers a newer version; 0 offers none. The download
        // status is asked for only after a version was found, so that request must be missing at
        // the end.
        Sim()->SetState("appupdates", {{kBoard, 0}}, false);
        OpenApp();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(AppPage()), Text(333), 10000);
        QVERIFY(!UpgradeRow(AppPage())->isVisible());
        QCOMPARE(Shown(AppPage()), (Block{false, true, false, false, false, false}));
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ThirdAppDownloadUpdateStatusGet").isEmpty());
    }

    void appDownloadCutOff() {
        // The app's download stops at half its size. It has to end as a failure with its own
        // toast, different from the one for the box's download, and with the download button back.
        Sim()->SetState("appdownloadcut", {{kBoard, 0.5}}, false);
        OpenApp();
        QTRY_VERIFY_WITH_TIMEOUT(AppUpdate()->Download() && !AppUpdate()->RefreshPending(), 10000);
        Press(BlockOf(AppPage())->DownloadButton());
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(AppPage()), Text(730), 10000);
        QVERIFY(!BlockOf(AppPage())->InstallButton()->isVisible());
        QVERIFY(BlockOf(AppPage())->DownloadButton()->isVisible());
    }

    // A failed install request ends as a refused one: indicator gone, a new check.
    void appInstallRequestFails() {
        OpenApp();
        QTRY_VERIFY_WITH_TIMEOUT(AppUpdate()->Download() && !AppUpdate()->RefreshPending(), 10000);
        // Puts the page straight into its install state, so no download has to run first.
        Sim()->Push("ThirdAppDownloadUpdateStatusGet", {{"PkgName", kBoard}, {"Status", 0}, {"Size", 5}});
        QTRY_VERIFY_WITH_TIMEOUT(BlockOf(AppPage())->InstallButton()->isVisible(), 10000);
        Sim()->ClearRequestLog();
        // The request still reaches the box and is logged, but its answer is unusable. The
        // controller must treat that as a failure; otherwise Installing() would stay true and the
        // indicator would remain.
        Sim()->MalformNextAnswer("ThirdAppInstallUpdate");
        Press(BlockOf(AppPage())->InstallButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ThirdAppCheckUpdate").size(), 1, 10000);
        QVERIFY(!AppUpdate()->Installing());
        QVERIFY(!HasHud(AppPage()));
        QVERIFY(!ToastText(AppPage()).isEmpty());
    }
};

QTEST_MAIN(TestUpgradePages)
#include "tst_upgrade_pages.moc"
