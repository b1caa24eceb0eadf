// The QR-code share against an in-process simulated box and cloud: the dialog by status, the
// requests of the controller, the chosen files on their way to the cloud's share, the result list.
#include <QButtonGroup>
#include <QCryptographicHash>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QtTest>

#include "BoxDisks.h"
#include "BoxShare.h"
#include "DataCenter.h"
#include "HomeWidgetController.h"
#include "ImageLoaderManager.h"
#include "KRHeadView.h"
#include "NetworkCellButton.h"
#include "PhotosWidgetController.h"
#include "QRSharePhotoDelegate.h"
#include "QRShareResultWidget.h"
#include "QRShareSelectNetworkWidget.h"
#include "QRShareWidget.h"
#include "QRShareWidgetController.h"
#include "ShareFixture.h"
#include "TestNet.h"

using namespace sharetest;

namespace {
// A status as the box would report it, for tests that drive the dialog without a box. The
// screenshot's path is a field of its own: to have the screenshot among the shared files, a caller
// must put the same path in paths too, as resultTitle does.
QRShareStatus Status(int kind, int state, const QStringList& paths = {}, const QString& screenshot = {}) {
    QRShareStatus status;
    status.SetKind(kind);
    status.SetState(state);
    status.SetShareType(1);
    QList<FileInfo> files;
    for (const QString& path : paths) {
        FileInfo file;
        file.SetPath(path);
        file.SetDiskID(-1);
        files << file;
    }
    status.SetQRSharePath(files);
    status.SetQRShareScreenShotPath(screenshot);
    return status;
}

// Lower-case hex, the form in which the controller's file ids are compared in
// chosenFilesReachTheShare.
QString Md5(const QByteArray& bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()); }

QByteArray Png(int w, int h) { return BoxSimulator::BlankPng(w, h, true); }

// Pictures of this computer as the result list takes them, each of its own size.
QList<PhotoModel> LocalPhotos(World& world, const QString& prefix, int count, int width) {
    // Widths count up from the given one: a count of 6 and a width of 200 give pictures 200 to 205
    // pixels wide. The prefix keeps the files of different tests apart, because they share one
    // local folder for the whole run.
    QList<PhotoModel> photos;
    for (int i = 0; i < count; ++i) {
        PhotoModel photo;
        photo.SetLoadType(1);
        photo.SetFilePath(world.LocalFile(QStringLiteral("%1%2.png").arg(prefix).arg(i), Png(width + i, 30)));
        photos << photo;
    }
    return photos;
}
}  // namespace

// All tests share one cloud, one box and one login. init resets the share's kind, the request log,
// refusals and faults, and cleanup ends the share. Other state lives on from test to test: files
// in the cloud, the network mode and the files on the box's disk. A test that changes the mode or
// the disk's files therefore puts them back itself, and the tests use file names of their own.
class TestQRShare : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dialogFollowsStatus_data();
    void dialogFollowsStatus();
    void resultTitle_data();
    void resultTitle();
    void startRequests_data();
    void startRequests();
    void endedShareDropsController();
    void titleBarButtons();
    void kindTwoShowsOnlyWhenUploading();
    void choosingAsksNetworkModeFirst();
    void networkDialogSetsMode();
    void closingChooserStopsHiddenShare();
    void chooserListsStoragePhotos();
    void refusedStartToastsOnDialog();
    void screenshotAloneIsNotUploaded();
    void screenshotTwiceRemovesOne();
    void chosenFilesReachTheShare();
    void duplicateMarksFirstFileOnly();
    void cloudFaultOffersRetry();
    void singlePhotoFillsPage();
    void lonePhotoLoadedAtItsSize_data();
    void lonePhotoLoadedAtItsSize();
    void cellsBlackUntilLoaded();
    void cellKeepsPhotoAspect_data();
    void cellKeepsPhotoAspect();
    void photoRowEndsUnderTheHeaderButton_data();
    void photoRowEndsUnderTheHeaderButton();
    void shorterListWhileLoading();
    void videoCellShowsPlay();

private:
    // Asked afresh at each use, because the manager's controller comes and goes with the share: it
    // is null when none runs, and a pointer kept across a status change may be stale. Tests that
    // must watch it go hold it in a QPointer.
    QRShareWidgetController* Controller() const { return m_world.manager->QRShareController(); }
    // The share started from the main window, in the state where files are chosen.
    PhotosWidgetController* OpenChooser();
    World m_world;
    BoxShare* m_share = nullptr;
};

void TestQRShare::initTestCase() {
    m_world.Start(QStringLiteral("tst_qr_share"), 61);
    // A failed QVERIFY inside Start only returns from Start, not from here. Without this check the
    // set-up would go on with a box that may not exist.
    QVERIFY(!QTest::currentTestFailed());
    m_share = BoxShare::Of(m_world.box);
    QVERIFY(m_share);
    // The picture is written below the box's sandbox, and SetScreenshot is given the path relative
    // to that sandbox, so the two must name the same file.
    const QString shots = QDir(m_world.box->GetOptions().sandbox).filePath(QStringLiteral("shots"));
    QDir().mkpath(shots);
    QVERIFY(WriteFile(QDir(shots).filePath(QStringLiteral("board.png")), Png(64, 36)));
    m_share->SetScreenshot(QStringLiteral("shots/board.png"));
}

void TestQRShare::cleanupTestCase() { m_world.Stop(); }

// Tests that need kind 2 set it themselves; without the reset here it would leak into the next
// test, where the chooser flow expects kind 1. The log is cleared so that tests can count requests
// from their own start.
void TestQRShare::init() {
    m_share->SetKind(1);
    m_world.box->ClearRequestLog();
    m_world.box->ClearRefusals();
    m_world.cloud->ClearFaults();
}

// Waiting for the controller to go matters as much as ending the share: OpenChooser in the next
// test would otherwise find the old controller and its chooser still there and return at once.
void TestQRShare::cleanup() {
    // Ends whatever share a test left, and with it the controller.
    if (m_share->State() != 0) m_share->EndShare();
    QTRY_VERIFY_WITH_TIMEOUT(!Controller(), kWaitMs);
}

// Asks for a share with type 1 and handles events until the chooser is on screen. The controller,
// the chooser and the window's visibility are checked in turn because each may turn up later than
// the one before. Returns null after kWaitMs, so every caller verifies the result before using it.
// On return the box's log already holds the QRShareStart sent here.
PhotosWidgetController* TestQRShare::OpenChooser() {
    m_world.manager->ShowQRShare(1, false);
    const bool open = QTest::qWaitFor(
        [this] { return Controller() && Controller()->PhotoChooser() && Controller()->PhotoChooser()->Widget()->isVisible(); },
        kWaitMs);
    return open ? Controller()->PhotoChooser() : nullptr;
}

// ---- the dialog ----

void TestQRShare::dialogFollowsStatus_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("photos");
    QTest::addColumn<bool>("animating");
    // The dialog starts on the progress page with everything shown and the animation running.
    const int progress = QRShareWidget::PageProgress;
    // In this row and in "choosing stops only" the title and the photo button stay as
    // dialogFollowsStatus set them beforehand, which is why both are expected to be shown. The two
    // rows differ in the animation: state 0 leaves it running, state 5 stops it.
    QTest::newRow("ended keeps the page") << 1 << 0 << progress << true << true << true << true;
    // The same state 1 as the "uploading" row below; the kind alone leads to another page and
    // hides the settings button.
    QTest::newRow("kind 2 shares") << 2 << 1 << int(QRShareWidget::PageSharing) << false << false << false << true;
    QTest::newRow("network error") << 1 << 3 << int(QRShareWidget::PageNetworkError) << false << true << false << false;
    QTest::newRow("uploading") << 1 << 1 << progress << false << true << false << true;
    QTest::newRow("upload failed") << 1 << 2 << int(QRShareWidget::PageFailed) << false << true << false << false;
    QTest::newRow("finished") << 1 << 4 << int(QRShareWidget::PageResult) << true << true << true << false;
    QTest::newRow("choosing stops only") << 1 << 5 << progress << true << true << true << false;
}

void TestQRShare::dialogFollowsStatus() {
    QFETCH(int, kind);
    QFETCH(int, state);
    QRShareWidget dialog(nullptr, Qt::WindowCloseButtonHint);
    // Gives each row the same known start. State 1 hides the title and the photo button, so they
    // are shown again by hand: a status that hides them can then be told from one that leaves them
    // alone. The 37% serves the same end, since every row must bring the label back to 0%.
    dialog.ShowStatus(Status(1, 1));
    dialog.TitleLabel()->show();
    dialog.PhotosButton()->show();
    dialog.SetProgress(37);
    QCOMPARE(dialog.ProgressLabel()->text(), QStringLiteral("37%"));
    dialog.ShowStatus(Status(kind, state));
    QCOMPARE(dialog.ProgressLabel()->text(), QStringLiteral("0%"));
    QTEST(dialog.CurrentPage(), "page");
    // isHidden is asked rather than isVisible because the dialog itself is never shown here, and a
    // child of a window that is not shown does not count as visible.
    QTEST(!dialog.TitleLabel()->isHidden(), "title");
    QTEST(!dialog.SettingsButton()->isHidden(), "settings");
    QTEST(!dialog.PhotosButton()->isHidden(), "photos");
    QTEST(dialog.Animation()->state() == QMovie::Running, "animating");
    QVERIFY(!dialog.StopButton()->isHidden());
    // Choosing photos is the one primary; stopping steps back.
    QCOMPARE(dialog.StopButton()->property("role").toString(), QStringLiteral("secondary"));
    QVERIFY(dialog.PhotosButton()->property("role").toString().isEmpty());
}

void TestQRShare::resultTitle_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    // Nothing needs to answer at these addresses: the title and the number of rows are checked
    // straight after ShowStatus, without waiting for a picture to load.
    const QString shot = testnet::LoopbackUrl("http", 9, "/file?path=shot.png");
    // The title depends on whether the screenshot is the sole entry, not on the number of entries.
    // One path equal to the screenshot's gives #1188, while one path of another picture gives
    // #1189, although both lists have a single row.
    QTest::newRow("screenshot alone") << QStringList{shot} << "#1188" << 1;
    QTest::newRow("screenshot and a photo")
        << QStringList{shot, testnet::LoopbackUrl("http", 9, "/a.png")} << "#1189" << 2;
    QTest::newRow("one photo") << QStringList{testnet::LoopbackUrl("http", 9, "/a.png")} << "#1189" << 1;
}

void TestQRShare::resultTitle() {
    QFETCH(QStringList, paths);
    QRShareWidget dialog(nullptr, Qt::WindowCloseButtonHint);
    dialog.ShowStatus(Status(1, 4, paths, testnet::LoopbackUrl("http", 9, "/file?path=shot.png")));
    QTEST(dialog.TitleLabel()->text(), "title");
    QTEST(dialog.ResultWidget()->Model()->rowCount(), "rows");
    // An ended share empties the result list, so the next share does not start with the old
    // photos.
    dialog.ShowStatus(Status(1, 0));
    QCOMPARE(dialog.ResultWidget()->Model()->rowCount(), 0);
}

// ---- the controller ----

void TestQRShare::startRequests_data() {
    // The entry column chooses the way the share is started in startRequests; the type column is
    // the QRShareType that the box must receive for it.
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("type");
    QTest::newRow("main window") << 0 << 1;
    QTest::newRow("annotation tools") << 1 << 0;
    QTest::newRow("retry") << 2 << 2;
}

void TestQRShare::startRequests() {
    QFETCH(int, entry);
    QFETCH(int, type);
    if (entry == 0) {
        emit m_world.manager->HomeController()->showQRShare();
    } else if (entry == 1) {
        m_world.manager->ShowQRShare(0, false);
    } else {
        // The retry button belongs to the failed page, so the box first reports state 2 and the
        // test waits for that page. The log is cleared just before the click so that the count of
        // 1 below covers the click's own request.
        m_share->PushState(2);
        QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Dialog() && Controller()->Dialog()->isVisible(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Controller()->Dialog()->CurrentPage(), int(QRShareWidget::PageFailed), kWaitMs);
        m_world.box->ClearRequestLog();
        Controller()->Dialog()->RedoButton()->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("QRShareStart")).size(), 1, kWaitMs);
    const QJsonObject sent = m_world.Requests(QStringLiteral("QRShareStart")).first();
    // The default of -1 makes a missing field fail. With toInt()'s own default of 0, the
    // "annotation tools" row, which expects 0, would pass even if the field were not sent at all.
    QCOMPARE(sent.value(QStringLiteral("QRShareType")).toInt(-1), type);
    QCOMPARE(sent.value(QStringLiteral("QRSharePath")).toArray().size(), 0);
    QCOMPARE(sent.value(QStringLiteral("LocalFileTotal")).toInt(-1), 0);
}

void TestQRShare::endedShareDropsController() {
    m_share->SetKind(2);
    m_share->PushState(1);
    QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Dialog() && Controller()->Dialog()->isVisible(), kWaitMs);
    // The QPointer turns null when the controller is destroyed, which is what the wait below looks
    // for. The spy keeps its own list of signals, so its count can still be read after the sender
    // has gone.
    QPointer<QRShareWidgetController> controller = Controller();
    QSignalSpy closed(controller.data(), &KRWidgetController::widgetClosed);
    m_share->PushState(0);
    QTRY_VERIFY_WITH_TIMEOUT(!controller, kWaitMs);
    QVERIFY(closed.count() >= 1);
    // The manager must also have let go of its pointer; the check above alone would hold even if
    // it still pointed at the destroyed controller.
    QVERIFY(!m_world.manager->QRShareController());
}

// The dialog that the share opens offers minimise, maximise and close in its title bar, and they work.
void TestQRShare::titleBarButtons() {
    // Kind 2 in state 1 brings the dialog up directly, with no chooser in between.
    m_share->SetKind(2);
    m_share->PushState(1);
    QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Dialog() && Controller()->Dialog()->isVisible(), kWaitMs);
    // The dialog may be destroyed while the waits below handle events. The QPointer makes a
    // condition false in that case instead of reading a dead object.
    QPointer<QRShareWidget> dialog = Controller()->Dialog();
    KRHeadView* head = dialog->HeadView();
    for (int button : {KRHeadView::MinimizeButton, KRHeadView::MaximizeButton, KRHeadView::CloseButton}) {
        QVERIFY2(head->IsButtonEnabled(button), qPrintable(QString::number(button)));
        QVERIFY2(head->ButtonAt(button)->isVisible(), qPrintable(QString::number(button)));
    }
    QTest::mouseClick(head->ButtonAt(KRHeadView::MinimizeButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog && dialog->isMinimized(), kWaitMs);
    // Brought back from code, because a minimised window offers no button to click. The test waits
    // for it to be on screen again before the maximise button is tried.
    dialog->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(dialog && !dialog->isMinimized() && dialog->isVisible(), kWaitMs);
    QTest::mouseClick(head->ButtonAt(KRHeadView::MaximizeButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog && dialog->isMaximized(), kWaitMs);
    QTest::mouseClick(head->ButtonAt(KRHeadView::MaximizeButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog && !dialog->isMaximized(), kWaitMs);
    // Closing only hides the dialog while the share runs.
    QTest::mouseClick(head->ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog && !dialog->isVisible(), kWaitMs);
    QVERIFY(Controller());
}

void TestQRShare::kindTwoShowsOnlyWhenUploading() {
    m_share->SetKind(2);
    m_share->PushState(5);
    // Waits until the status has reached the controller. Without that, the two checks below, that
    // something did not happen, could pass simply because the push had not been handled yet.
    QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Status().GetState() == 5, kWaitMs);
    QVERIFY(!Controller()->Dialog()->isVisible());
    // With kind 1 the same state makes the program ask for the network mode and open the chooser;
    // see choosingAsksNetworkModeFirst.
    QVERIFY(m_world.Requests(QStringLiteral("QRShareNetworkMode")).isEmpty());
    m_share->PushState(1);
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Dialog()->isVisible(), kWaitMs);
    QCOMPARE(Controller()->Dialog()->CurrentPage(), int(QRShareWidget::PageSharing));
}

void TestQRShare::choosingAsksNetworkModeFirst() {
    // Mode 2 leaves videos out of the chooser.
    m_world.box->ClearRequestLog();
    // Sets the mode by the program's own request, not on the simulator directly. The request
    // object is kept until the chooser has been checked and is deleted by the test.
    auto* set = new QRShareSetNetworkModeManager;
    set->SetQRShareNetworkMode(2);
    set->LoadData();
    QTRY_COMPARE_WITH_TIMEOUT(m_share->NetworkMode(), 2, kWaitMs);
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    QVERIFY(chooser);
    const QList<QJsonObject> asked = m_world.Requests(QStringLiteral("QRShareNetworkMode"));
    // The log was cleared at the start of the test, so this is the one question asked while the
    // chooser opened. ShowPhoto is true here; when the settings button opens the network dialog,
    // it is false, as networkDialogSetsMode checks.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value(QStringLiteral("ShowPhoto")).toBool(), true);
    QVERIFY(!Controller()->Dialog()->isVisible());
    QVERIFY(chooser->IsVideoHide());
    QCOMPARE(chooser->QRShareScreenShotPath(), m_share->ScreenshotUrl());
    delete set;
    // Puts mode 1 back and waits for the box to take it over. init does not reset the mode, and
    // networkDialogSetsMode expects the first cell to be checked when its dialog opens.
    auto* back = new QRShareSetNetworkModeManager;
    back->SetQRShareNetworkMode(1);
    back->LoadData();
    QTRY_COMPARE_WITH_TIMEOUT(m_share->NetworkMode(), 1, kWaitMs);
    delete back;
}

void TestQRShare::networkDialogSetsMode() {
    m_share->PushState(1);
    QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Dialog() && Controller()->Dialog()->isVisible(), kWaitMs);
    QRShareWidget* dialog = Controller()->Dialog();
    dialog->SettingsButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->NetworkWidget() && dialog->NetworkWidget()->isVisible(), kWaitMs);
    QCOMPARE(m_world.Requests(QStringLiteral("QRShareNetworkMode")).last().value(QStringLiteral("ShowPhoto")).toBool(), false);
    // Choosing a cell closes the network dialog and destroys it. The QPointer lets the test wait
    // for that, and by then the request must have been sent and the box must hold mode 2. The
    // dialog's own pointer is checked afterwards, so that settings can open a new one.
    QPointer<QRShareSelectNetworkWidget> network = dialog->NetworkWidget();
    QVERIFY(network->Cell(1)->isChecked());
    network->Cell(2)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!network, kWaitMs);
    QCOMPARE(m_world.Requests(QStringLiteral("QRShareSetNetworkMode")).last().value(QStringLiteral("QRShareNetworkMode")).toInt(), 2);
    QCOMPARE(m_share->NetworkMode(), 2);
    QVERIFY(!dialog->NetworkWidget());
    // Back to the box's first mode for the tests that follow.
    dialog->SettingsButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->NetworkWidget(), kWaitMs);
    // The dialog was built anew, so the checked cell shows that it took its mode from the box and
    // not from the first cell by default.
    QVERIFY(dialog->NetworkWidget()->Cell(2)->isChecked());
    dialog->NetworkWidget()->Cell(1)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_share->NetworkMode(), 1, kWaitMs);
}

// While the chooser is open the share's own dialog is hidden. Closing the chooser would leave a
// running share with no window to stop it from, so the close itself must send exactly one
// QRShareStop, and the box must then be back in state 0.
void TestQRShare::closingChooserStopsHiddenShare() {
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    QVERIFY(!Controller()->Dialog()->isVisible());
    chooser->Widget()->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("QRShareStop")).size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_share->State(), 0, kWaitMs);
}

// The chooser offers the pictures of the box's storage disk, as the box lists them, under source 1;
// a chosen one goes from the box to the share.
void TestQRShare::chooserListsStoragePhotos() {
    BoxDisks* disks = BoxDisks::Of(m_world.box);
    QVERIFY(disks);
    const QString folder = disks->Folder(BoxDisks::kHardDiskId);
    const QByteArray board = Png(30, 20);
    QVERIFY(WriteFile(folder + QStringLiteral("/board.png"), board));
    // A text file beside the picture: the list below must hold board.png alone, so a chooser that
    // took every file of the disk would fail.
    QVERIFY(WriteFile(folder + QStringLiteral("/notes.txt"), QByteArray("text")));
    // A guard, so that the files go even when a failed check returns early. Other tests count the
    // chooser's rows exactly, 1 for the screenshot alone and 3 with two local files, and a picture
    // left on the disk would upset both.
    auto removeFiles = qScopeGuard([folder] {
        QFile::remove(folder + QStringLiteral("/board.png"));
        QFile::remove(folder + QStringLiteral("/notes.txt"));
    });
    disks->SetDiskPresent(BoxDisks::kHardDiskId, true);
    disks->SetStorageDisk(BoxDisks::kHardDiskId);
    // The program learns of the storage disk by way of the box, after a delay. The chooser is
    // opened only once the program holds the disk's id.
    QTRY_COMPARE_WITH_TIMEOUT(AppManager::DefaultManager()->GetDataCenter()->GetStorageDisk().GetId(),
                              BoxDisks::kHardDiskId, kWaitMs);
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    // Collects the rows by their source, which leaves out the screenshot's row. It is a function
    // because the rows arrive after the chooser opens, and the wait below has to read them again
    // each time.
    auto storageRows = [chooser] {
        QStringList names;
        for (int i = 0; i < chooser->List()->count(); ++i) {
            const QListWidgetItem* item = chooser->List()->item(i);
            if (item->data(PhotosWidgetController::SourceRole).toInt() == PhotosWidgetController::kSourceStorage)
                names << item->text();
        }
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(storageRows(), QStringList{QStringLiteral("board.png")}, kWaitMs);
    QVERIFY(!m_world.Requests(QStringLiteral("PhotoList")).isEmpty());
    for (int i = 0; i < chooser->List()->count(); ++i) {
        QListWidgetItem* item = chooser->List()->item(i);
        if (item->text() == QStringLiteral("board.png")) item->setCheckState(Qt::Checked);
    }
    chooser->ChooseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    const QJsonObject start = m_world.Requests(QStringLiteral("QRShareStart")).last();
    // The box already has this file, so it goes into QRSharePath and adds nothing to
    // LocalFileTotal, which counts the files this computer still has to send.
    QCOMPARE(start.value(QStringLiteral("LocalFileTotal")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("QRSharePath")).toArray().size(), 1);
    QCOMPARE(m_world.cloud->ShareFileNames(m_share->ShareId()), QStringList{QStringLiteral("board.png")});
    QCOMPARE(m_world.cloud->Contents(kAccount, m_world.cloud->FindChild(kAccount, {}, QStringLiteral("board.png"))), board);
}

void TestQRShare::refusedStartToastsOnDialog() {
    ToastRecorder toasts;
    m_share->PushState(1);
    QTRY_VERIFY_WITH_TIMEOUT(Controller() && Controller()->Dialog() && Controller()->Dialog()->isVisible(), kWaitMs);
    // Set once the dialog is up, so that the refusal meets the request the button sends and not an
    // earlier one. The message given here must reach the user unchanged as a toast. click() also
    // works on a button that is not in view.
    m_world.box->RefuseRequest(QStringLiteral("QRShareStart"), 7, QStringLiteral("share refused"));
    Controller()->Dialog()->FailedIconButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(QStringLiteral("share refused")), kWaitMs);
}

void TestQRShare::screenshotAloneIsNotUploaded() {
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    // The screenshot is the one row, as long as no pictures are left on the box's storage disk.
    QCOMPARE(chooser->List()->count(), 1);
    chooser->List()->item(0)->setCheckState(Qt::Checked);
    // OpenChooser has already sent a QRShareStart of its own. Clearing the log makes first() below
    // the request that carries the chosen files.
    m_world.box->ClearRequestLog();
    chooser->ChooseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    const QJsonObject sent = m_world.Requests(QStringLiteral("QRShareStart")).first();
    QCOMPARE(sent.value(QStringLiteral("QRShareType")).toInt(), 1);
    QCOMPARE(sent.value(QStringLiteral("LocalFileTotal")).toInt(-1), 0);
    const QJsonArray paths = sent.value(QStringLiteral("QRSharePath")).toArray();
    QCOMPARE(paths.size(), 1);
    // The box made the screenshot itself, so its address is sent back in place of an upload. That
    // is why LocalFileTotal is 0 and no upload address may appear among the HTTP requests.
    QCOMPARE(paths.first().toObject().value(QStringLiteral("Path")).toString(), m_share->ScreenshotUrl());
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Dialog()->isVisible(), kWaitMs);
    QCOMPARE(Controller()->Dialog()->TitleLabel()->text(), QStringLiteral("#1188"));
    QVERIFY(!m_world.box->HttpRequests().join('\n').contains(QStringLiteral("/qrshare/")));
    QVERIFY(!Controller()->PhotoChooser());
}

void TestQRShare::screenshotTwiceRemovesOne() {
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    FileInfo shot;
    shot.SetPath(m_share->ScreenshotUrl());
    const QString local = m_world.LocalFile(QStringLiteral("twice.png"), Png(8, 8));
    m_world.box->ClearRequestLog();
    // Emitting the chooser's signal from here hands the controller a choice the chooser's rows
    // would not give, with the screenshot in it twice. Of the three entries one screenshot goes
    // into QRSharePath, and the remaining two, the local file and the second screenshot, keep
    // their order in UploadFiles, so the local file is at index 0.
    emit chooser->selectQRShare(0, {shot, FileInfo(local, 2, false, 0), shot});
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("QRShareStart")).size(), 1, kWaitMs);
    const QJsonObject sent = m_world.Requests(QStringLiteral("QRShareStart")).first();
    QCOMPARE(sent.value(QStringLiteral("QRSharePath")).toArray().size(), 1);
    // The second screenshot entry stays among the local files.
    QCOMPARE(sent.value(QStringLiteral("LocalFileTotal")).toInt(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(Controller()->UploadFiles().size(), 2, kWaitMs);
    QCOMPARE(Controller()->UploadFiles().at(0).GetFilePath(), local);
}

void TestQRShare::chosenFilesReachTheShare() {
    // Different sizes, and extra bytes after the second picture, give the two files different
    // contents and so different ids.
    const QByteArray a = Png(40, 30), b = Png(50, 20) + "tail";
    const QString first = m_world.LocalFile(QStringLiteral("river.png"), a);
    const QString second = m_world.LocalFile(QStringLiteral("hill.png"), b);
    // Stands in for the system's file dialog, so that the click on the add button returns these
    // two files at once.
    PhotosWidgetController::SetLocalFileChooser([&](QWidget*) { return QStringList{first, second}; });
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    // Share is offered only while a row is ticked.
    QVERIFY(!chooser->ChooseButton()->isEnabled());
    chooser->AddLocalButton()->click();
    // Row 0 is the screenshot; rows 1 and 2 are the added files, which come in already ticked.
    // That is why the button is enabled without a further click and why both must be unticked
    // before it is disabled again.
    QCOMPARE(chooser->List()->count(), 3);
    QVERIFY(chooser->ChooseButton()->isEnabled());
    chooser->List()->item(1)->setCheckState(Qt::Unchecked);
    chooser->List()->item(2)->setCheckState(Qt::Unchecked);
    QVERIFY(!chooser->ChooseButton()->isEnabled());
    chooser->List()->item(1)->setCheckState(Qt::Checked);
    chooser->List()->item(2)->setCheckState(Qt::Checked);
    chooser->ChooseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    // last() is used because the log also holds the QRShareStart sent when the chooser was opened.
    QCOMPARE(m_world.Requests(QStringLiteral("QRShareStart")).last().value(QStringLiteral("LocalFileTotal")).toInt(), 2);
    // A file's id is the MD5 of its contents, and the files stay in the order they were chosen.
    // The box uses the id to recognise a file it already holds, which the second half of this test
    // relies on.
    QCOMPARE(Controller()->UploadFiles().at(0).GetFileId(), Md5(a));
    QCOMPARE(Controller()->UploadFiles().at(1).GetFileId(), Md5(b));
    QCOMPARE(m_world.cloud->ShareFileNames(m_share->ShareId()), (QStringList{"river.png", "hill.png"}));
    // Compares the bytes as well as the names, so a file cut short or changed on its way through
    // the box to the cloud is noticed.
    QCOMPARE(m_world.cloud->Contents(kAccount, m_world.cloud->FindChild(kAccount, {}, QStringLiteral("hill.png"))), b);
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Dialog()->isVisible(), kWaitMs);
    QCOMPARE(Controller()->Dialog()->CurrentPage(), int(QRShareWidget::PageResult));
    QCOMPARE(Controller()->Dialog()->ResultWidget()->Model()->rowCount(), 2);
    // Progress pushes move the label.
    m_share->PushState(1);
    QTRY_COMPARE_WITH_TIMEOUT(Controller()->Dialog()->CurrentPage(), int(QRShareWidget::PageProgress), kWaitMs);
    m_world.box->Push(QStringLiteral("QRShareUploadProgressNotify"), QJsonObject{{"Progress", 45}});
    QTRY_COMPARE_WITH_TIMEOUT(Controller()->Dialog()->ProgressLabel()->text(), QStringLiteral("45%"), kWaitMs);
    // Chosen again, a file the share holds is named, not sent.
    m_share->PushState(5);
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->PhotoChooser() && Controller()->PhotoChooser()->Widget()->isVisible(), kWaitMs);
    PhotosWidgetController::SetLocalFileChooser([&](QWidget*) { return QStringList{second}; });
    Controller()->PhotoChooser()->AddLocalButton()->click();
    // Taken before the second choice. The share must reach state 4 again with this list unchanged:
    // the file is accounted for by its id, and its bytes are not sent a second time.
    const QStringList before = m_share->Received();
    Controller()->PhotoChooser()->ChooseButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    QCOMPARE(Controller()->UploadFiles().first().GetIsExist(), 1);
    QCOMPARE(m_share->Received(), before);
    // The chooser set above refers to this test's local variables, so it is taken out before they
    // go out of scope.
    PhotosWidgetController::SetLocalFileChooser({});
}

void TestQRShare::duplicateMarksFirstFileOnly() {
    const QByteArray same = Png(12, 12);
    const QString first = m_world.LocalFile(QStringLiteral("same1.png"), same);
    const QString second = m_world.LocalFile(QStringLiteral("same2.png"), same);
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    // The first round puts one file into the share. In the second round both files have the same
    // contents and so the same id, and the box already holds that id. One id known to the box must
    // account for one entry only: the first is marked as existing, and the second keeps 0 and is
    // sent.
    emit chooser->selectQRShare(0, {FileInfo(first, 2, false, 0)});
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    m_share->PushState(5);
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->PhotoChooser() && Controller()->PhotoChooser()->Widget()->isVisible(), kWaitMs);
    emit Controller()->PhotoChooser()->selectQRShare(0, {FileInfo(first, 2, false, 0), FileInfo(second, 2, false, 0)});
    // Both files are accounted for (one named, one sent) once the share is finished again.
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Status().GetState() == 4, kWaitMs);
    const QList<QRShareFileInfo> files = Controller()->UploadFiles();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).GetFileId(), files.at(1).GetFileId());
    QCOMPARE(files.at(0).GetIsExist(), 1);
    QCOMPARE(files.at(1).GetIsExist(), 0);
}

void TestQRShare::cloudFaultOffersRetry() {
    const QString file = m_world.LocalFile(QStringLiteral("fault.png"), Png(33, 17));
    PhotosWidgetController* chooser = OpenChooser();
    QVERIFY(chooser);
    // The fault is in the cloud, behind the box, so the upload from this computer to the box is
    // not what fails. It has to travel back as state 2 from the box for the failed page to appear.
    m_world.cloud->FailPath(QStringLiteral("/api/files/uploads"), 500, 1, QStringLiteral("store down"));
    emit chooser->selectQRShare(0, {FileInfo(file, 2, false, 0)});
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->Dialog()->isVisible() && Controller()->Status().GetState() == 2, kWaitMs);
    QCOMPARE(Controller()->Dialog()->CurrentPage(), int(QRShareWidget::PageFailed));
    // Leaves out the requests of the first attempt, so the count of 1 and the type 2 below belong
    // to the retry.
    m_world.box->ClearRequestLog();
    Controller()->Dialog()->RedoButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("QRShareStart")).size(), 1, kWaitMs);
    QCOMPARE(m_world.Requests(QStringLiteral("QRShareStart")).first().value(QStringLiteral("QRShareType")).toInt(), 2);
    // The share starts again: the chooser comes back.
    QTRY_VERIFY_WITH_TIMEOUT(Controller()->PhotoChooser() && Controller()->PhotoChooser()->Widget()->isVisible(), kWaitMs);
}

// ---- the result list ----

void TestQRShare::singlePhotoFillsPage() {
    const QString path = m_world.LocalFile(QStringLiteral("single.png"), Png(100, 50));
    QRShareResultWidget widget;
    PhotoModel photo;
    photo.SetLoadType(1);
    photo.SetFilePath(path);
    widget.SetPhotoList({photo});
    // Loading runs in the background, so the large page cannot be shown straight after
    // SetPhotoList; the switch comes when the picture arrives.
    QVERIFY(!widget.IsSinglePageShown());
    QTRY_VERIFY_WITH_TIMEOUT(widget.IsSinglePageShown(), kWaitMs);
    // The photo fills the 538 x 302 page in its own shape (2 : 1 here), centred.
    QCOMPARE(widget.SingleLabel()->pixmap()->size(), QSize(538, 269));
    QCOMPARE(widget.SingleLabel()->size(), QSize(538, 302));
    QCOMPARE(widget.SingleLabel()->alignment(), Qt::AlignCenter);
}

// A lone photo is shown at 538 x 302: it is loaded at that size (up to twice it), not as a list's
// 320 x 240 thumbnail that the page would have to blow up.
void TestQRShare::lonePhotoLoadedAtItsSize_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("loaded");
    // The files are 1920 x 1080, larger than either result, so the size asked for at loading
    // decides. In the list the photo must fit 320 x 240: 1920 / 6 is 320 and 1080 / 6 is 180. The
    // lone photo's 1280 x 720 covers twice the page, 1076 x 604.
    QTest::newRow("one photo") << 1 << QSize(1280, 720);
    QTest::newRow("two photos") << 2 << QSize(320, 180);
}

void TestQRShare::lonePhotoLoadedAtItsSize() {
    QFETCH(int, count);
    QFETCH(QSize, loaded);
    QList<PhotoModel> photos;
    for (int i = 0; i < count; ++i) {
        PhotoModel photo;
        photo.SetLoadType(1);
        photo.SetFilePath(m_world.LocalFile(QStringLiteral("large%1.png").arg(i), Png(1920, 1080)));
        photos << photo;
    }
    QRShareResultWidget widget;
    widget.SetPhotoList(photos);
    // A row exists from the start with an empty picture; the loaded one arrives later under the
    // decoration role, so the test waits for it before it measures.
    QTRY_VERIFY_WITH_TIMEOUT(!widget.Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QCOMPARE(widget.Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().size(), loaded);
    QCOMPARE(widget.IsSinglePageShown(), count == 1);
}

void TestQRShare::cellsBlackUntilLoaded() {
    QRShareResultWidget widget;
    widget.SetPhotoList(LocalPhotos(m_world, QStringLiteral("cell"), 2, 30));
    QCOMPARE(widget.Model()->rowCount(), 2);
    // No events have been handled since SetPhotoList, so no loaded picture can have been delivered
    // yet and the cell is still in its waiting state.
    QVERIFY(widget.Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    QImage cell(100, 80, QImage::Format_ARGB32);
    cell.fill(Qt::white);
    {
        // The block ends the painter before the pixels of the image are read.
        QPainter painter(&cell);
        QStyleOptionViewItem option;
        option.rect = cell.rect();
        QRSharePhotoDelegate().paint(&painter, option, widget.Model()->index(0, 0));
    }
    // The middle of the cell is painted black in place of the missing picture, while the corner
    // keeps the white it was filled with: the delegate leaves a gap round the tile.
    QCOMPARE(QColor(cell.pixel(50, 40)), QColor(Qt::black));
    QCOMPARE(QColor(cell.pixel(1, 1)), QColor(Qt::white));
    QTRY_VERIFY_WITH_TIMEOUT(!widget.Model()->item(1)->data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QVERIFY(!widget.IsSinglePageShown());
}

void TestQRShare::cellKeepsPhotoAspect_data() {
    QTest::addColumn<QSize>("photo");
    QTest::newRow("wide photo") << QSize(160, 90);
    QTest::newRow("tall photo") << QSize(90, 160);
    QTest::newRow("square photo") << QSize(120, 120);
}

// A square in the photo stays a square in its 3:2 tile, and the tile is filled edge to edge.
void TestQRShare::cellKeepsPhotoAspect() {
    QFETCH(QSize, photo);
    QPixmap picture(photo);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        // A white square of 40 x 40 in the middle of a black photo. For the 160 x 90 photo it
        // starts at (80 - 20, 45 - 20) = (60, 25). If the delegate stretched the photo to the
        // tile's shape, the square would come out as an oblong.
        painter.fillRect(QRect(QPoint(photo.width() / 2 - 20, photo.height() / 2 - 20), QSize(40, 40)), Qt::white);
    }
    QStandardItemModel model;
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(PhotoModel()), QRShareResultWidget::PhotoRole);
    item->setData(picture, Qt::DecorationRole);
    model.appendRow(item);
    QImage cell(154, 104, QImage::Format_ARGB32);
    // Red marks what the delegate did not paint. The photo holds only black and white, and the
    // greys that scaling mixes from them have equal red and green, so a pixel where the two differ
    // is left over from this fill.
    cell.fill(Qt::red);
    QStyleOptionViewItem option;
    option.rect = cell.rect();
    {
        QPainter painter(&cell);
        QRSharePhotoDelegate().paint(&painter, option, model.index(0, 0));
    }
    const QRect content = QRSharePhotoDelegate().ItemRect(option.rect);
    QRect white;
    for (int y = content.top(); y <= content.bottom(); ++y) {
        for (int x = content.left(); x <= content.right(); ++x) {
            const QColor c = cell.pixelColor(x, y);
            QVERIFY2(c.red() == c.green(), "the content rectangle is painted everywhere");
            // Joins the bright pixels into the rectangle that surrounds them. The threshold in the
            // middle of the range cuts the grey edge left by scaling at about half its width, and
            // the tolerance of one pixel below takes up the rounding.
            if (c.green() > 128) white |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!white.isEmpty());
    QVERIFY2(qAbs(white.width() - white.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(white.width()).arg(white.height())));
    QVERIFY(qAbs(white.center().x() - content.center().x()) <= 1);
    QVERIFY(qAbs(white.center().y() - content.center().y()) <= 1);
}

void TestQRShare::photoRowEndsUnderTheHeaderButton_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    // A row of the smallest dialog holds 4 photos, so the last case with 6 at the same width
    // leaves 2 for a second row. That row is not full and must not change the edges of the first.
    QTest::newRow("smallest dialog, a full row") << 892 << 4;
    QTest::newRow("wider dialog, a full row") << 1180 << 6;
    QTest::newRow("two rows") << 892 << 6;
}

// The photos of a full row span the room between the dialog's margins: the last one ends under the
// header's network button, the first one starts as far from the left side.
void TestQRShare::photoRowEndsUnderTheHeaderButton() {
    QFETCH(int, width);
    QFETCH(int, count);
    QRShareWidget dialog(nullptr, Qt::WindowCloseButtonHint);
    // The status comes first, because it fills the result list from its own paths, here none. Set
    // the other way round, the photos would be replaced.
    dialog.ShowStatus(Status(1, 4));
    dialog.ResultWidget()->SetPhotoList(LocalPhotos(m_world, QStringLiteral("row"), count, 30));
    dialog.resize(width, 451);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListView* list = dialog.ResultWidget()->ListView();
    QPushButton* button = dialog.SettingsButton();
    // The last pixel column inside the button, not the one after it, in the dialog's coordinates.
    // The margin is counted the same way: if the button ended at column 861 of a dialog 892 wide,
    // 892 - 1 - 861 = 30 columns would lie to the right of it.
    const int buttonRight = button->mapTo(&dialog, QPoint(button->width() - 1, 0)).x();
    const int rightMargin = dialog.width() - 1 - buttonRight;
    // The first row: the cells that share the first cell's top.
    auto rowEdges = [&] {
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QRect row;
        for (int i = 0; i < count; ++i) {
            const QRect cell = list->visualRect(list->model()->index(i, 0));
            if (cell.top() == first.top()) row |= QRSharePhotoDelegate().ItemRect(cell);
        }
        return QPair<int, int>(list->viewport()->mapTo(&dialog, row.topLeft()).x(),
                               list->viewport()->mapTo(&dialog, row.topRight()).x());
    };
    // The row never runs past the button. It may stop short of it only by the pixels that do not
    // share out among cells of one width: they stay beside the row, split between its two sides.
    constexpr int kSlack = 2;
    QTRY_VERIFY2(rowEdges().second <= buttonRight && buttonRight - rowEdges().second <= kSlack,
                 qPrintable(QStringLiteral("row %1..%2, button right %3").arg(rowEdges().first).arg(rowEdges().second)
                                .arg(buttonRight)));
    // The left edge follows the same rule as the right one: the row may start at the margin or up
    // to kSlack pixels inside it, but not further out.
    QVERIFY(rowEdges().first >= rightMargin && rowEdges().first - rightMargin <= kSlack);
    // Balanced: as much room left of the row as right of it.
    const int leftRoom = rowEdges().first;
    // Counted from the last column of the row, so that it compares with leftRoom, the number of
    // columns before the first. A difference of 1 is allowed because an odd number of spare pixels
    // cannot be halved: 1 spare pixel gives 0 and 1.
    const int rightRoom = dialog.width() - 1 - rowEdges().second;
    QVERIFY2(qAbs(leftRoom - rightRoom) <= 1, qPrintable(QStringLiteral("room %1 left, %2 right").arg(leftRoom).arg(rightRoom)));
}

void TestQRShare::shorterListWhileLoading() {
    QRShareResultWidget widget;
    const QList<PhotoModel> longList = LocalPhotos(m_world, QStringLiteral("long"), 6, 200);
    PhotoModel other;
    other.SetLoadType(3);
    other.SetFilePath(testnet::LoopbackUrl("http", 1, "/never.png"));  // never arrives
    // The two calls follow each other without any events in between, so the results of the first
    // six photos are still to come when the list has shrunk to one row. A result placed by its old
    // row number would put a picture of the long list into row 0, or reach for rows 1 to 5, which
    // no longer exist.
    widget.SetPhotoList(longList);
    widget.SetPhotoList({other});
    // The earlier tasks finish; none may land in the one row left, nor past it.
    QTRY_COMPARE_WITH_TIMEOUT(widget.Loader()->LoadingCount(), 0, kWaitMs);
    // Handles what is still queued after the last task has ended, so that a late delivery would
    // show up in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(widget.Model()->rowCount(), 1);
    // The row's own photo cannot load, so any picture found here would have come from the earlier
    // list.
    QVERIFY(widget.Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestQRShare::videoCellShowsPlay() {
    QStandardItemModel model;
    PhotoModel photo;
    photo.SetFileType(FileInfo::KindVideo);
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue(photo), QRShareResultWidget::PhotoRole);
    QPixmap white(80, 80);
    white.fill(Qt::white);
    // The photo and the background are both white, so the play picture is what can make the two
    // images differ.
    item->setData(white, Qt::DecorationRole);
    model.appendRow(item);
    QImage plain(100, 100, QImage::Format_ARGB32), video(100, 100, QImage::Format_ARGB32);
    for (QImage* image : {&plain, &video}) {
        image->fill(Qt::white);
        QPainter painter(image);
        QStyleOptionViewItem option;
        option.rect = image->rect();
        // The same item is painted twice with only the file type changed: first as a picture, then
        // as a video. Everything else about the two images is equal.
        if (image == &plain) {
            photo.SetFileType(FileInfo::KindPicture);
            model.item(0)->setData(QVariant::fromValue(photo), QRShareResultWidget::PhotoRole);
        } else {
            photo.SetFileType(FileInfo::KindVideo);
            model.item(0)->setData(QVariant::fromValue(photo), QRShareResultWidget::PhotoRole);
        }
        QRSharePhotoDelegate().paint(&painter, option, model.index(0, 0));
    }
    // Tells a missing resource apart from a delegate that does not draw it; without this check
    // both would show up as two equal images below.
    QVERIFY(!QPixmap(QStringLiteral(":/photos_video_play_small.png")).isNull());
    // The play picture lies in the 60 x 60 square at the centre only.
    QVERIFY(plain.copy(20, 20, 60, 60) != video.copy(20, 20, 60, 60));
    // The square covers columns 20 to 79 of 100. The strip of columns 0 to 17 lies outside it and
    // must be the same in both images, so a play picture drawn too large or off to the left fails.
    QCOMPARE(plain.copy(0, 0, 18, 100), video.copy(0, 0, 18, 100));
}

QTEST_MAIN(TestQRShare)
#include "tst_qr_share.moc"
