/*
 * Drives the wallpaper browser and the window that sets a picture up against a simulated box, and
 * judges them by the requests the box logs, the state it ends in and what the windows show. The
 * simulator, the login and the USB folder are made once and shared, while refusals, disks and
 * windows are put back around each test. Answers arrive through the event loop, so a result is
 * awaited with a timeout, and a check that nothing was sent generally makes a round trip to the
 * box first. The helpers open a window and wait until it can be used; the tests then act on its
 * controls or call the controller directly.
 */
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "AppManager.h"
#include "BoxDisks.h"
#include "BoxPersonal.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "ImageClipWidget.h"
#include "ImageLoaderManager.h"
#include "KRContainer.h"
#include "KRNotificationCenter.h"
#include "KRSegmentControl.h"
#include "KRTheme.h"
#include "LocalSettings.h"
#include "PersonalSettingsWidget.h"
#include "PersonalSettingsWidgetController.h"
#include "SettingsFixture.h"
#include "SettingsMenuController.h"
#include "WallpaperSetupWidget.h"
#include "WallpaperSetupWidgetController.h"
#include "WallpaperWidget.h"
#include "WallpaperWidgetController.h"

using namespace settings_test;
using Setup = WallpaperSetupWidgetController;

namespace {
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }
// An upper limit in milliseconds: the QTRY macros go on as soon as their condition holds, so a
// large value costs time only in a run that fails.
constexpr int kWait = 10000;

// The centred rectangle in a second colour keeps the picture from being one flat area. False means
// that the file could not be written in the given format.
bool SaveImage(const QString& file, int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(230, 200, 40));
    // The painter has to let go of the image before it is saved.
    painter.end();
    return image.save(file, format);
}

// Undoes the encoding of an upload: base64 text back to bytes, read strictly as PNG. Any other
// content gives a null image of width 0, so the size checks in the callers fail instead of passing
// by chance.
QImage Decoded(const QJsonObject& sent) {
    return QImage::fromData(QByteArray::fromBase64(sent.value("Data").toString().toLatin1()), "PNG");
}

// Counts only while it lives, so a test has to create it before the click whose notification it
// wants to see. Leaving the scope removes it again, and the next test starts from 0.
struct Observer : KRNotificationCallback {
    int count = 0;
    Observer() { KRNotificationCenter::DefaultCenter()->AddObserver(this, "wallpaper set successed"); }
    ~Observer() override { KRNotificationCenter::DefaultCenter()->RemoveObserver(this); }
    void OnReceiveNotification(const KRNotification&) override { ++count; }
};
}  // namespace

class TestWallpaperSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    QTemporaryDir m_sandbox;
    QTemporaryDir m_local;
    std::unique_ptr<WallpaperWidgetController> m_c;
    std::unique_ptr<Setup> m_setup;

    BoxSimulator* Sim() { return m_box.box.get(); }
    // A real folder on this computer that stands for the USB disk, so tests can place files in it
    // without going through the box.
    QString UDisk() { return BoxDisks::Of(Sim())->Folder(BoxDisks::kUDiskId); }
    WallpaperWidget* Window() { return m_c->Window(); }

    // The order matters: the environment is prepared before the shared manager is first asked for,
    // and the box has to run before the login. The 1920 x 1080 screen given to the login is what
    // gives later tests a 16:9 crop frame unless they change it.
    bool Start() {
        const QString address = testnet::Address(83);
        shell::PrepareEnvironment(QStringLiteral("tst_wallpaper_settings"), testnet::Port(83));
        OVManager::ShareInstance();
        BoxSimulator::Options o;
        o.address = address;
        o.sandbox = m_sandbox.path();
        m_box.box = std::make_unique<BoxSimulator>(o);
        if (!m_box.box->Start() || !LogInToSimulatedBox(address, 1920, 1080)) return false;
        // This is a local copy, so the new address takes effect only through UpdateDevice.
        Device device = Center()->GetDevice();
        device.SetIpv4(address);
        Center()->UpdateDevice(device);
        return true;
    }
    // The disks as the box reports them, taken as the status sync takes them.
    void TakeDisks(int udiskId = -1) {
        // With the default of -1 the box's own disk id is kept; 0 or more replaces it, which makes
        // the same folder look like another disk.
        QJsonObject status = Sim()->State("disks").value("Status").toObject();
        if (udiskId >= 0) {
            // QJsonObject is a value type: toObject gives a copy, and the changed copy has to be
            // inserted into the status again.
            QJsonObject udisk = status.value("UDisk").toObject();
            udisk.insert("Id", udiskId);
            status.insert("UDisk", udisk);
        }
        DiskStatus disks;
        disks.SetPropertyWithJsonObject(status);
        Center()->UpdateDiskStatus(disks);
    }
    // A QTRY macro that fails inside a helper marks the test as failed but returns from the helper
    // alone, so the calling test still runs on.
    void Open() {
        m_c = std::make_unique<WallpaperWidgetController>(BoxPersonal::Of(Sim())->Presets(), "wallpaper_2");
        m_c->Show();
        QTRY_VERIFY_WITH_TIMEOUT(Window()->isVisible(), kWait);
    }
    // Waits for a listing with at least one entry, so it does not suit an empty or absent disk;
    // noUsbDiskListsNothing switches the tab by itself for that reason.
    void ToDiskTab() {
        Window()->SegmentControl()->setCurrentIndex(WallpaperWidget::kDiskTab);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Window()->body()) && !m_c->Files().isEmpty(), kWait);
        m_box.RoundTrip();
    }
    QStringList Names() {
        QStringList names;
        for (const FileInfo& f : m_c->Files()) names << f.Name();
        return names;
    }
    // The root has a button of its own, so a folder n levels down gives n + 1: "/" gives 1, Alpha
    // 2 and Alpha/deeper 3.
    int PathButtonCount() { return Window()->PathButtons()->buttons().size(); }
    // The value has to fit the mode: an identifier for kPreset, a FileInfo for kUsbFile and a path
    // for kLocalFile. Being visible does not mean that the picture is loaded; tests of presets and
    // USB files wait for the button to become enabled as well.
    void OpenSetup(int mode, const QVariant& value) {
        m_setup = std::make_unique<Setup>(mode, value);
        m_setup->Show();
        QTRY_VERIFY_WITH_TIMEOUT(m_setup->Window()->isVisible(), kWait);
    }
    QPushButton* SetupButton() { return m_setup->Window()->SetupButton(); }

private slots:
    // The names are mixed in case so that the expected order differs from plain character order,
    // where "Y.jpg" would come before "big.jpg". Alpha holds one folder and one picture, its
    // folder "deeper" is empty, and big.jpg is wider than the 1920 pixels an upload may have.
    void initTestCase() {
        QVERIFY(m_sandbox.isValid() && m_local.isValid());
        QVERIFY(Start());
        QDir udisk(UDisk());
        QVERIFY(udisk.mkpath("b"));
        QVERIFY(udisk.mkpath("Alpha/deeper"));
        QVERIFY(SaveImage(udisk.filePath("z.png"), 64, 48, "PNG"));
        QVERIFY(SaveImage(udisk.filePath("Y.jpg"), 64, 48, "JPG"));
        QVERIFY(SaveImage(udisk.filePath("big.jpg"), 4000, 3000, "JPG"));
        QVERIFY(SaveImage(udisk.filePath("Alpha/inner.png"), 64, 48, "PNG"));
        // Leaving the function closes the file and writes out its text, before any test lists the
        // folder.
        QFile notes(udisk.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
    }
    // The windows go before the simulator, so that no controller outlives the box it talks to.
    // Resetting a pointer that is already empty does nothing.
    void cleanupTestCase() {
        m_setup.reset();
        m_c.reset();
        m_box.box.reset();
    }
    // The disk has to be present again before TakeDisks reads the box's state. This also undoes an
    // id that a test replaced. Several tests expect exactly one request of a kind, so the log must
    // hold none from earlier tests when this ends.
    void init() {
        Sim()->ClearRefusals();
        BoxDisks::Of(Sim())->SetDiskPresent(BoxDisks::kUDiskId, true);
        TakeDisks();
        m_box.Settle();
    }
    void cleanup() {
        m_setup.reset();
        m_c.reset();
    }

    void presetsInTheirCells() {
        Open();
        KRCollection* grid = Window()->Collection();
        QCOMPARE(grid->CellCount(), 4);
        // Presets have cells of 140 x 80, while the disk tab uses 140 x 100.
        for (const KRIndexPath& cell : grid->Cells()) QCOMPARE(grid->CellRect(cell).size(), QSize(140, 80));
        QCOMPARE(m_c->CurrentWallpaper(), QString("wallpaper_2"));
        QVERIFY(Window()->PathScrollArea()->isHidden());
        // Each preset's thumbnail is fetched from the box's file service by its identifier.
        QTRY_VERIFY_WITH_TIMEOUT(Sim()->HttpRequests().filter("wallpaper_4").size() == 1, kWait);
        // Opening on the presets must not ask for a folder; the first listing belongs to the disk
        // tab.
        QVERIFY(m_box.Logged("DiskPath").isEmpty());
    }

    // The tabs stay in the middle of the window when the open button's caption is wider than
    // the header's side.
    void tabsStayCentredBesideAWideButton() {
        Open();
        Window()->OpenLocalButton()->setText(QStringLiteral("Open a picture from this computer…"));
        Window()->resize(Window()->width() + 40, Window()->height());
        // Maps to the window's coordinates, since the tabs and the window's middle can be compared
        // only in the same system.
        auto centre = [this](QWidget* w) { return w->mapTo(Window(), w->rect().center()).x(); };
        // One pixel is allowed for whole-number rounding: the centre of a widget 200 wide is 99,
        // not 100.
        QTRY_VERIFY(qAbs(centre(Window()->SegmentControl()) - Window()->width() / 2) <= 1);
        // The tabs must not be centred at the cost of cutting the caption short.
        QVERIFY(Window()->OpenLocalButton()->width() >= Window()->OpenLocalButton()->sizeHint().width());
    }

    void diskTabBrowsesFolders() {
        Open();
        ToDiskTab();
        QCOMPARE(m_box.Logged("DiskPath").size(), 1);
        QCOMPARE(m_box.Logged("DiskPath").first().value("Path").toString(), QString("/"));
        // Folders first, then pictures, each without regard to case; other files left out.
        QCOMPARE(Names(), QStringList({"Alpha", "b", "big.jpg", "Y.jpg", "z.png"}));
        QCOMPARE(Window()->Collection()->CellRect({0, 0}).size(), QSize(140, 100));
        QCOMPARE(PathButtonCount(), 1);
        QVERIFY(!Window()->PathScrollArea()->isHidden());

        // Folders sort first, so cell 0 is Alpha here, and "deeper" after the next listing.
        m_c->OnItemClicked({0, 0});
        QTRY_COMPARE_WITH_TIMEOUT(Names(), QStringList({"deeper", "inner.png"}), kWait);
        QCOMPARE(m_box.Logged("DiskPath").last().value("Path").toString(), QDir(UDisk()).filePath("Alpha"));
        QCOMPARE(PathButtonCount(), 2);
        m_c->OnItemClicked({0, 0});
        // The folder "deeper" is empty, so there is no name to wait for; the third path button
        // shows that it was opened.
        QTRY_COMPARE_WITH_TIMEOUT(PathButtonCount(), 3, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Window()->body()), kWait);
        m_box.RoundTrip();

        // The last button is the folder shown: nothing.
        const int asked = m_box.Logged("DiskPath").size();
        Window()->PathButtons()->button(2)->click();
        // A request wrongly sent by the click needs time to reach the log. Without the round trip
        // the comparison below could pass too early.
        m_box.RoundTrip();
        QCOMPARE(m_box.Logged("DiskPath").size(), asked);
        // Switching tabs keeps the opened folder.
        Window()->SegmentControl()->setCurrentIndex(WallpaperWidget::kPresetTab);
        Window()->SegmentControl()->setCurrentIndex(WallpaperWidget::kDiskTab);
        m_box.RoundTrip();
        QCOMPARE(m_box.Logged("DiskPath").size(), asked);
        QCOMPARE(PathButtonCount(), 3);
        // The root button lists "/" and leaves only itself.
        Window()->PathButtons()->button(0)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("DiskPath").size(), asked + 1, kWait);
        QCOMPARE(m_box.Logged("DiskPath").last().value("Path").toString(), QString("/"));
        QCOMPARE(PathButtonCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(Names().size(), 5, kWait);
    }

    // A folder is a tile of the photo's size: its picture fills the 140 x 80 area edge to edge, so
    // that folders and photos stand the same gap apart.
    void folderFillsThePictureArea() {
        Open();
        ToDiskTab();
        QCOMPARE(Names().value(0), QString("Alpha"));
        // The cell is 140 x 100 but the picture area is its top 80 rows, which is why the lower
        // corners tested are at y = 79 and not 99.
        QImage cell(140, 100, QImage::Format_ARGB32);
        const QColor page = KRTheme::Color("surface");
        // Filling with the page's colour first makes an unpainted corner recognisable: it still
        // has that colour afterwards.
        cell.fill(page);
        QPainter painter(&cell);
        Window()->PaintForItem(&painter, cell.rect(), {0, 0});
        painter.end();
        for (const QPoint& corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 79), QPoint(139, 79)})
            QVERIFY2(cell.pixelColor(corner) != page, qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    }

    void noUsbDiskListsNothing() {
        // The simulator's disk changes first and TakeDisks then carries that to the data center;
        // the window is opened only after both.
        BoxDisks::Of(Sim())->SetDiskPresent(BoxDisks::kUDiskId, false);
        TakeDisks();
        m_box.Settle();
        Open();
        Window()->SegmentControl()->setCurrentIndex(WallpaperWidget::kDiskTab);
        QVERIFY(!Window()->NoDeviceView()->isHidden());
        QVERIFY(Window()->Collection()->CollectionWidget()->isHidden());
        auto* button = qobject_cast<QPushButton*>(Window()->NoDeviceView()->WidgetAt(0));
        QVERIFY(button);
        QCOMPARE(button->text(), Text(440));
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("DiskPath").isEmpty());
    }

    void diskChangeClearsTheListing() {
        Open();
        ToDiskTab();
        m_c->OnItemClicked({0, 0});
        QTRY_COMPARE_WITH_TIMEOUT(PathButtonCount(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_c->Files().isEmpty(), kWait);
        m_box.RoundTrip();
        // The same disk again: nothing changes.
        const int asked = m_box.Logged("DiskPath").size();
        TakeDisks();
        m_box.RoundTrip();
        // FolderPath leaves out the root, so Alpha counts as 1 here although two path buttons are
        // shown.
        QCOMPARE(m_c->FolderPath().size(), 1);
        QCOMPARE(m_box.Logged("DiskPath").size(), asked);
        // Another disk: the listing starts again at its root.
        TakeDisks(7);
        // The path is emptied within the update itself and is checked without waiting; only the
        // new listing has to be awaited.
        QCOMPARE(m_c->FolderPath().size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("DiskPath").size(), asked + 1, kWait);
        QCOMPARE(m_box.Logged("DiskPath").last().value("Path").toString(), QString("/"));
        // The root is "/" on either disk, so the id is what shows that the new disk was asked.
        QCOMPARE(m_box.Logged("DiskPath").last().value("DiskID").toInt(), 7);
        QCOMPARE(PathButtonCount(), 1);
    }

    void refusedListingKeepsTheFiles() {
        Open();
        ToDiskTab();
        const QStringList before = Names();
        // The refusal has to be in place before the request goes out. For a listing the box's own
        // words are shown, unlike a refused wallpaper, which gets one of the program's texts.
        Sim()->RefuseRequest("DiskPath", BoxDisks::kResultNoSuchPath, "the folder is gone");
        m_c->RequestFolder("/");
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Window()), QString("the folder is gone"), kWait);
        QVERIFY(!HasHud(Window()->body()));
        QCOMPARE(Names(), before);
    }

    void longPathStaysScrolledToItsEnd() {
        QDir udisk(UDisk());
        QString path = "/";
        QStringList folders;
        for (int i = 0; i < 8; ++i) {
            folders << QString("a-rather-long-folder-name-%1").arg(i);
            // Each pass adds one name to the list and creates the whole path so far, which gives
            // eight folders nested in each other.
            QVERIFY(udisk.mkpath(folders.join('/')));
        }
        Open();
        ToDiskTab();
        for (int depth = 0; depth < 8; ++depth) {
            // The root has other entries as well, so the cell is looked up by name and not assumed
            // to be the first.
            const int at = Names().indexOf(folders.at(depth));
            QVERIFY(at >= 0);
            m_c->OnItemClicked({0, at});
            // The eighth folder, at depth 7, is empty, so waiting for files there would run into
            // the timeout.
            QTRY_VERIFY_WITH_TIMEOUT(!m_c->Files().isEmpty() || depth == 7, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Window()->body()), kWait);
        }
        // A precondition: if the buttons fitted into the window there would be nothing to scroll,
        // and the checks of the bar would prove nothing.
        QVERIFY(Window()->PathsWidth() > Window()->width());
        QScrollBar* bar = Window()->PathScrollArea()->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        // A wider window lowers the bar's maximum, so its value has to move along to stay at the
        // end.
        Window()->resize(Window()->width() + 40, Window()->height());
        QTRY_VERIFY(bar->value() == bar->maximum());
        // Going back to a shallower folder keeps the bar at its end too.
        Window()->PathButtons()->button(6)->click();
        // Button 6 stands for the sixth folder, since button 0 is the root; the root and six
        // folders leave 7 buttons.
        QTRY_COMPARE_WITH_TIMEOUT(PathButtonCount(), 7, kWait);
        QTRY_VERIFY(bar->value() == bar->maximum());
        // The USB folder is shared and init does not rebuild it, so a test has to remove what it
        // adds at the root, where others expect five names.
        QDir(udisk.filePath(folders.first())).removeRecursively();
    }

    // The paths come from a disk and may climb upwards or be absolute; the thumbnail's file must
    // lie directly in the cache folder in each case.
    void cacheFileStaysInTheCacheFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << QString("../../../etc/passwd");
        QTest::newRow("absolute") << QString("/etc/passwd");
        QTest::newRow("plain") << QString("/mnt/usb/photo.png");
    }
    void cacheFileStaysInTheCacheFolder() {
        QFETCH(QString, path);
        const QString folder = AppManager::DefaultManager()->GetSettings()->GetDirectiory(LocalSettings::CacheDirectory);
        const QString file = ImageLoaderManager::GetThumbnailPath(1, 1, path, 5);
        // absolutePath drops the last part of a path, so the "x" is added to be dropped: "/c/"
        // becomes "/c/x" and gives "/c".
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(folder + "x").absolutePath());
        // Changing the second or the last argument alone must change the file, or one thumbnail
        // would be shown in place of another.
        QVERIFY(file != ImageLoaderManager::GetThumbnailPath(1, 2, path, 5));
        QVERIFY(file != ImageLoaderManager::GetThumbnailPath(1, 1, path, 6));
    }

    // The frame is 400 wide and its height is 400 * height / width, rounded down and kept between
    // 1 and 1600. For 1366 x 768 that is 224.9, so 224.
    void cropFrameFollowsTheStream_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("clip");
        QTest::newRow("1920 x 1080") << 1920 << 1080 << QSize(400, 225);
        QTest::newRow("1024 x 768") << 1024 << 768 << QSize(400, 300);
        QTest::newRow("1366 x 768") << 1366 << 768 << QSize(400, 224);
        // Without a known size the frame falls back to 16:9, the same 225 as 1920 x 1080.
        QTest::newRow("unknown") << 0 << 0 << QSize(400, 225);
        // Sizes from the box are bounded: no overflow, a frame that fits on the screen.
        QTest::newRow("1 x 5,000,000") << 1 << 5000000 << QSize(400, 1600);
        QTest::newRow("5,000,000 x 1") << 5000000 << 1 << QSize(400, 1);
        // 400 times this height does not fit in 32 bits, so the expected square shows that the
        // product is not cut off on the way.
        QTest::newRow("largest int both ways") << 2147483647 << 2147483647 << QSize(400, 400);
    }
    void cropFrameFollowsTheStream() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, clip);
        const LoginInfo kept = Center()->GetLoginInfo();
        LoginInfo info = kept;
        info.SetStreamWidth(width);
        info.SetStreamHeight(height);
        Center()->UpdateLoginInfo(info);
        // The window takes the stream's size while it is constructed. The shared login can
        // therefore be put back before the checks, and a failed check does not leave the odd size
        // to later tests.
        WallpaperSetupWidget window(nullptr);
        Center()->UpdateLoginInfo(kept);
        QCOMPARE(window.ClipWidget()->ClipSize(), clip);
        // No picture was given to this window, so there is nothing to set.
        QVERIFY(!window.SetupButton()->isEnabled());
    }

    void presetIsSetByItsIdentifier() {
        Observer observer;
        OpenSetup(Setup::kPreset, QString("wallpaper_3"));
        QTRY_VERIFY_WITH_TIMEOUT(SetupButton()->isEnabled(), kWait);
        // A preset is sent by name alone and is not cropped, so no frame is drawn over it.
        QVERIFY(m_setup->Window()->ClipWidget()->IsClipBorderHidden());
        SetupButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeWallpaper").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("ChangeWallpaper").first();
        QCOMPARE(sent.value("Id").toString(), QString("wallpaper_3"));
        QVERIFY(sent.value("Data").toString().isEmpty());
        QCOMPARE(sent.value("DataFlag").toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(observer.count, 1, kWait);
        QCOMPARE(Sim()->State("personal").value("Wallpaper").toString(), QString("wallpaper_3"));
    }

    void usbPictureIsNarrowedTo1920() {
        OpenSetup(Setup::kUsbFile, QVariant::fromValue(FileInfo(QDir(UDisk()).filePath("big.jpg"), 2, false, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(SetupButton()->isEnabled(), kWait);
        QVERIFY(!m_setup->Window()->ClipWidget()->IsClipBorderHidden());
        // A precondition: only a crop wider than 1920 shows that the upload is narrowed.
        QVERIFY(m_setup->Window()->ClipWidget()->ClippedPixmap().width() > 1920);
        SetupButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeWallpaper").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("ChangeWallpaper").first();
        QCOMPARE(sent.value("Id").toString(), QString("Custom"));
        QCOMPARE(Decoded(sent).width(), 1920);
        QTRY_VERIFY_WITH_TIMEOUT(!BoxPersonal::Of(Sim())->CustomWallpaperFile().isEmpty(), kWait);
        // Checks the file the box stored as well as the request; the reader takes the size without
        // decoding the whole picture.
        QCOMPARE(QImageReader(BoxPersonal::Of(Sim())->CustomWallpaperFile()).size().width(), 1920);
    }

    // 1 means that the box took the picture and brings no toast. -103 has a text of its own, and
    // any other code, 7 standing for them here, gets the general one.
    void localPictureAnswers_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast");
        QTest::newRow("taken") << 1 << QString();
        QTest::newRow("unusable") << -103 << Text(443);
        QTest::newRow("other") << 7 << Text(442);
    }
    void localPictureAnswers() {
        QFETCH(int, result);
        QFETCH(QString, toast);
        const QString file = m_local.filePath("local.png");
        QVERIFY(SaveImage(file, 800, 600, "PNG"));
        if (result != 1) Sim()->RefuseRequest("ChangeWallpaper", result, "refused");
        Observer observer;
        OpenSetup(Setup::kLocalFile, file);
        // Checked without waiting: a local picture is ready once the window is shown.
        QVERIFY(SetupButton()->isEnabled());
        const QSize crop = m_setup->Window()->ClipWidget()->ClippedPixmap().size();
        QVERIFY(!crop.isEmpty());
        SetupButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeWallpaper").size(), 1, kWait);
        const QJsonObject sent = m_box.Logged("ChangeWallpaper").first();
        QCOMPARE(sent.value("Id").toString(), QString("Custom"));
        // An 800 x 600 picture gives a crop below 1920, which has to arrive at exactly its own
        // size.
        QCOMPARE(Decoded(sent).size(), crop);
        if (result == 1) {
            QTRY_COMPARE_WITH_TIMEOUT(observer.count, 1, kWait);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(ToastText(m_setup->Window()), toast, kWait);
            QCOMPARE(observer.count, 0);
        }
        QTRY_VERIFY(!HasHud(m_setup->Window()->body()));
    }

    void unusableLocalFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The length is given explicitly: one byte for \x89 and 18 for the text make 19.
        QTest::newRow("not a picture") << QByteArray("\x89PNG but not really", 19);
        QTest::newRow("40000 x 40000 header") << BoxSimulator::BlankPng(40000, 40000);
    }
    void unusableLocalFile() {
        QFETCH(QByteArray, bytes);
        const QString file = m_local.filePath("broken.png");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closing writes the bytes to disk before the controller opens the same file.
        out.close();
        // The steps of OpenSetup are written out here, so that the clock covers Show alone and not
        // a wait for the window.
        m_setup = std::make_unique<Setup>(Setup::kLocalFile, file);
        QElapsedTimer clock;
        clock.start();
        m_setup->Show();
        // Refused from its header: no time goes into decoding 1.6 gigapixels.
        QVERIFY(clock.elapsed() < 2000);
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(m_setup->Window()), Text(444), kWait);
        QVERIFY(!SetupButton()->isEnabled());
        SetupButton()->click();
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeWallpaper").isEmpty());
    }

    void uploadBeyondTheFrameIsNotSent() {
        // Noise does not compress: the narrowed crop of a 4:3 screen (1920 x 1440) still takes more
        // than a request frame holds.
        const LoginInfo kept = Center()->GetLoginInfo();
        LoginInfo info = kept;
        info.SetStreamWidth(1024);
        info.SetStreamHeight(768);
        Center()->UpdateLoginInfo(info);
        QImage noise(4000, 3000, QImage::Format_RGB32);
        // A fixed seed gives the same picture in every run. The unsigned product wraps at 32 bits,
        // which is well defined.
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte of an RGB32 pixel has to be 0xFF. The shift takes the generator's
                // upper 24 bits, as its low bits repeat after short periods. At 3 bytes a pixel,
                // 1920 x 1440 comes to 8,294,400 bytes, and base64 adds a third.
                line[x] = 0xFF000000u | (seed >> 8);
            }
        }
        const QString file = m_local.filePath("noise.png");
        // For PNG, quality 100 means no compression, which saves time on data that would not
        // shrink anyway.
        QVERIFY(noise.save(file, "PNG", 100));
        OpenSetup(Setup::kLocalFile, file);
        Center()->UpdateLoginInfo(kept);
        QVERIFY(SetupButton()->isEnabled());
        QCOMPARE(m_setup->Window()->ClipWidget()->ClipSize(), QSize(400, 300));
        SetupButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(m_setup->Window()), Text(442), kWait);
        QVERIFY(!HasHud(m_setup->Window()->body()));
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("ChangeWallpaper").isEmpty());
        // The oversized upload must fail on this side alone, with the connection to the box still
        // up.
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    void successClosesTheSettingsWindow() {
        OVManager* manager = OVManager::ShareInstance();
        manager->ShowSettings(QString());
        // The controller and its menu may not exist yet, so each is tested before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(manager->SettingsController() && manager->SettingsController()->Menu() &&
                                     manager->SettingsController()->Menu()->isVisible(),
                                 kWait);
        auto* personal = qobject_cast<PersonalSettingsWidgetController*>(manager->SettingsController()->PageController(0));
        QVERIFY(personal);
        QTRY_VERIFY_WITH_TIMEOUT(!m_box.Logged("GetPersonalInfo").isEmpty(), kWait);
        m_box.RoundTrip();
        personal->ChangeData(PersonalSettingsWidget::kWallpaperKey, QVariant());
        // A QPointer turns null when its object is deleted, so the test can watch the browser go
        // without holding a dangling pointer.
        QPointer<WallpaperWidgetController> browser = personal->WallpaperController();
        QVERIFY(browser);
        QTRY_VERIFY_WITH_TIMEOUT(browser->Window()->isVisible(), kWait);
        // Cell 1 is the second preset, wallpaper_2. The click creates the set-up controller at
        // once and hides the browser, so both are checked without waiting.
        browser->OnItemClicked({0, 1});
        QVERIFY(browser->SetupController());
        QVERIFY(!browser->Window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(browser->SetupController()->Window()->SetupButton()->isEnabled(), kWait);
        browser->SetupController()->Window()->SetupButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!manager->SettingsController(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!browser, kWait);
        QCOMPARE(m_box.Logged("ChangeWallpaper").first().value("Id").toString(), QString("wallpaper_2"));
    }
};

// The class is declared in a source file, so the code moc generates for it has to be included
// after it.
QTEST_MAIN(TestWallpaperSettings)
#include "tst_wallpaper_settings.moc"
