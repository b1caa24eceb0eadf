/*
 * Tests the pen pages against a test box: the path bar, the class import window, the teacher-pen
 * list and the receiver page. A test sets the box's state, works the widgets or controllers, and
 * then compares the widgets, the box's state and its log of requests. One box serves the whole
 * run, so init resets its pens, ports and disk, and cleanup resets the network. Answers and pushes
 * arrive through the event loop, so results are awaited with the QTRY macros, and a check that
 * nothing was sent comes after a RoundTrip.
 */
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

#include "BoxDisks.h"
#include "BoxNetwork.h"
#include "BoxPens.h"
#include "DataCenter.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "PathJumpWidget.h"
#include "SettingsFixture.h"
#include "WQLBDeviceListWidget.h"
#include "WQLBDeviceListWidgetController.h"
#include "WQLBEditPenWidget.h"
#include "WQLBImportFileDelegate.h"
#include "WQLBImportFileModel.h"
#include "WQLBImportFileWidget.h"
#include "WQLBImportFileWidgetController.h"
#include "WQLBImportFormatWidget.h"
#include "WQLBPortSetWidget.h"
#include "WQLBSettingsWidget.h"
#include "WQLBSettingsWidgetController.h"
#include "WQLBStudentPenModel.h"
#include "WQLBTableView.h"

using namespace settings_test;
using W = WQLBSettingsWidget;

namespace {
// The data center belongs to the shared OVManager instance, so its disk status outlives a single
// test; SetUDisk brings it up to date.
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// State 1 and state 0 show as texts 790 and 791 in the list's last column.
QJsonObject Pen(const QString& id, const QString& name, int state = 0) {
    return {{"UUID", id}, {"Name", name}, {"State", state}};
}

// Pens(2) gives the ids P0 and P1 with the names "Pen 0" and "Pen 1". The ids differ from each
// other, which the box requires of a list.
QJsonArray Pens(int count) {
    QJsonArray pens;
    for (int i = 0; i < count; ++i) pens.append(Pen(QStringLiteral("P%1").arg(i), QStringLiteral("Pen %1").arg(i)));
    return pens;
}

// Runs a test's texts in English for a while (to read the numbers put into them).
struct EnglishTexts {
    // Acts only on texts looked up while the object lives; those already on a widget stay as they
    // are. The destructor runs on an early return from a failed check too. It writes "1" rather
    // than the earlier value, so these objects must not be nested.
    EnglishTexts() { qputenv("ORVANTA_TEXT_IDS", "0"); }
    ~EnglishTexts() { qputenv("ORVANTA_TEXT_IDS", "1"); }
};

// Gives the texts as shown, so a long folder name comes back elided.
QStringList ButtonTexts(PathJumpWidget* bar) {
    QStringList texts;
    for (PathButton* b : bar->Buttons()) texts.append(b->text());
    return texts;
}

int ShownSeparators(PathJumpWidget* bar) {
    // Widgets added to a shown bar are shown from the event loop.
    QCoreApplication::processEvents();
    // The bar's labels are its separators. isVisibleTo judges a label against the bar alone, so
    // the count does not depend on whether the window itself is on screen.
    int n = 0;
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->isVisibleTo(bar)) ++n;
    return n;
}

// Answers of requests a test sends itself.
struct Answers : ApiManagerCallback {
    // Stays -1 when the request fails without an answer, so a test for "not 0" covers both a
    // failure and a refusal by the box.
    int result = -1;
    bool done = false;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
        // A refusal by the box can arrive here as well, with its error code as the result;
        // boxTeacherChanges compares those codes.
        result = r->GetResult();
        done = true;
    }
    // Sets done too, so that a waiting test goes on at once instead of running into its timeout.
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
};

// The request carries these fields with these values (a manager sends all of its fields).
bool Carries(const QJsonObject& sent, const QJsonObject& expected) {
    // Compares one way only: extra fields in sent are ignored, while a field missing from sent
    // reads as undefined and so differs from the expected value. Expecting {Type: 0} accepts
    // {Type: 0, Name: "Ben"} but not {Name: "Ben"}.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (sent.value(it.key()) != it.value()) {
            qWarning() << "sent" << sent;
            return false;
        }
    return true;
}

// The box's disks reach DataCenter as the main window's status sync brings them.
struct DiskFeed : ApiManagerCallback {
    DiskStatusNotifyManager manager;
    void Start() {
        // The callback is set before the request goes out, so the first status is not lost.
        manager.SetCallback(this);
        manager.LoadData();
    }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
        // The cast is unchecked. It holds because this callback serves only the disk status
        // manager above; a second manager would need a test of the response first.
        Center()->UpdateDiskStatus(static_cast<DiskStatusResponse*>(r)->GetStatus());
    }
};

// Item views take mouse events on their viewport, and visualRect uses its coordinates. The index
// must be valid and its row scrolled into view, or the click lands elsewhere.
void Click(QAbstractItemView* view, const QModelIndex& index) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}
}  // namespace

class TestPensSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    DiskFeed m_disks;
    // Hides the free function Pens(int) inside the class, which is why the tests write ::Pens(3)
    // for a generated list.
    BoxPens* Pens() { return BoxPens::Of(m_box.box.get()); }
    // The host folder that holds the content of the box's USB disk. Disk paths are appended to it
    // as they are, so they have to begin with "/".
    QString UDisk() { return Pens()->UDiskFolder(); }

    // Creates the missing parent folders first. The file is closed when f goes out of scope, so
    // its bytes are on disk before the caller opens a window on it.
    void WriteFile(const QString& diskPath, const QByteArray& bytes) {
        const QString path = UDisk() + diskPath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The change travels from the box through DiskFeed to DataCenter. Waiting for DataCenter to
    // agree keeps the next step from acting on the old disk state.
    void SetUDisk(bool present) {
        BoxDisks::Of(m_box.box.get())->SetDiskPresent(BoxDisks::kUDiskId, present);
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetUDisk().IsValid(), present, 10000);
    }

    // The import window on the box's disk, waiting for its first listing when there is a disk.
    std::unique_ptr<WQLBImportFileWidgetController> OpenImport() {
        // Returns as soon as OpenWindow does. A test that needs the rows calls WaitListed next;
        // the one without a disk checks the empty page directly.
        auto c = std::make_unique<WQLBImportFileWidgetController>();
        c->OpenWindow();
        return c;
    }
    WQLBImportFileWidget* ImportWindow(WQLBImportFileWidgetController* c) {
        return static_cast<WQLBImportFileWidget*>(c->Widget());
    }
    // Searches by the name shown and returns an invalid index when no row has it, so wait for the
    // listing before calling this.
    QModelIndex EntryNamed(WQLBImportFileWidgetController* c, const QString& name) {
        for (int row = 0; row < c->Model()->rowCount(); ++row)
            if (c->Model()->index(row, 0).data().toString() == name) return c->Model()->index(row, 0);
        return QModelIndex();
    }
    // The path has to be in the window's own form, with a closing "/". Rows are ready only when
    // the path matches and the loading indicator has gone as well.
    void WaitListed(WQLBImportFileWidgetController* c, const QString& path) {
        QTRY_COMPARE_WITH_TIMEOUT(c->CurrentPath(), path, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(ImportWindow(c)->body()), 10000);
    }

    // The teacher-pen list on the box's pens, waiting until it shows them.
    std::unique_ptr<WQLBDeviceListWidgetController> OpenPenList(const QJsonArray& pens) {
        // The pens are set and the box settled before the controller exists, so the push caused by
        // SetTeachers does not mix with the window's own first request.
        Pens()->SetTeachers(pens);
        m_box.Settle();
        auto c = std::make_unique<WQLBDeviceListWidgetController>();
        c->OpenWindow();
        // Gives null on a timeout, so callers check the pointer first. For an empty list the row
        // count matches at once, before any answer, and the Settle below has to cover the wait.
        if (!QTest::qWaitFor([&] { return c->Model()->rowCount() == pens.size(); }, 10000)) return nullptr;
        m_box.Settle();
        return c;
    }
    WQLBDeviceListWidget* PenWindow(WQLBDeviceListWidgetController* c) {
        return static_cast<WQLBDeviceListWidget*>(c->Widget());
    }

    // Set by OpenPage and dropped in cleanup. Page and Row use it unchecked, so OpenPage comes
    // first in a test of the receiver page.
    std::unique_ptr<WQLBSettingsWidgetController> m_page;
    W* Page() { return static_cast<W*>(m_page->Widget()); }
    KRFormItem* Row(int key) { return Page()->FindItem(key); }
    void OpenPage() {
        m_page = std::make_unique<WQLBSettingsWidgetController>();
        QWidget* w = m_page->Widget();
        w->resize(560, 700);
        w->show();
        // The page has four forms, one general and one for each of three receivers. It is ready
        // when all are built and its loading indicator is gone.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Forms().size() == 4 && !HasHud(w), 10000);
        m_box.Settle();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(79));
        QVERIFY(Pens());
        // Needs the running box, and must come before the first init, whose SetUDisk waits for the
        // status this feed delivers.
        m_disks.Start();
        m_box.RoundTrip();
    }
    void cleanupTestCase() {
        // The page goes before the box that it talks to.
        m_page.reset();
        m_box.box.reset();
    }
    void init() {
        // A test that stopped early may leave a refusal unused, which would then hit a request of
        // the next test.
        m_box.box->ClearRefusals();
        Pens()->SetTeachers({});
        // The starting ports that later checks count on: portDialog expects 8002 for type 2, and
        // refusedPortKeepsThePort expects 8001 for type 1.
        Pens()->SetConfigList({QJsonObject{{"Type", 1}, {"Port", 8001}}, QJsonObject{{"Type", 2}, {"Port", 8002}},
                               QJsonObject{{"Type", 3}, {"Port", 8003}}});
        SetUDisk(true);
        // The folder is removed and made anew, so files written by an earlier test are not listed
        // in this one.
        QDir(UDisk()).removeRecursively();
        QDir().mkpath(UDisk());
        m_box.Settle();
    }
    void cleanup() {
        m_page.reset();
        BoxNetwork* network = BoxNetwork::Of(m_box.box.get());
        // The network goes back to mode 0 with its cable linked and its Wi-Fi reset, because
        // addressesFollowTheNetwork changes all three and may stop halfway.
        network->SetWorkingMode(0);
        network->ResetWifi();
        network->SetWiredLinked(true);
        m_box.Settle();
    }

    // ---- the path bar

    void pathBarFollowsTheListedFolder_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("separators");
        QTest::newRow("deeper") << QStringList{"/", "/a/", "/a/b/"} << QStringList{Text(386), "a", "b"} << "/a/b/" << 2;
        // Going back to a folder already on the bar cuts off what follows it: after "/", "/a/",
        // "/a/b/" a second "/a/" leaves two buttons and one separator.
        QTest::newRow("back to a") << QStringList{"/", "/a/", "/a/b/", "/a/"} << QStringList{Text(386), "a"} << "/a/" << 1;
        QTest::newRow("back to root") << QStringList{"/", "/a/", "/a/b/", "/a/", "/"} << QStringList{Text(386)} << "/" << 0;
        QTest::newRow("same path twice") << QStringList{"/", "/a/", "/a/"} << QStringList{Text(386), "a"} << "/a/" << 1;
        // "/c/" neither lies below "/a/b/" nor is on the bar, so its button is added at the end:
        // four buttons and three separators.
        QTest::newRow("not below the last") << QStringList{"/", "/a/", "/a/b/", "/c/"}
                                            << QStringList{Text(386), "a", "b", "c"} << "/c/" << 3;
        // A separator comes with each button other than the root's. A bar that starts at "/x/y/"
        // therefore has one button, "y", and still one separator.
        QTest::newRow("first path not root") << QStringList{"/x/y/"} << QStringList{"y"} << "/x/y/" << 1;
    }
    void pathBarFollowsTheListedFolder() {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, texts);
        QFETCH(QString, last);
        QFETCH(int, separators);
        PathJumpWidget bar;
        bar.show();
        // The paths are fed one after another, as listings would bring them; the bar's result
        // depends on this history and not only on the last path.
        for (const QString& p : paths) bar.SetCurrentPath(p);
        QCOMPARE(ButtonTexts(&bar), texts);
        QCOMPARE(bar.Buttons().last()->GetPath(), last);
        QCOMPARE(ShownSeparators(&bar), separators);
        for (int i = 0; i < bar.Buttons().size(); ++i) {
            PathButton* button = bar.Buttons().at(i);
            QCOMPARE(button->objectName(), QString("path-button"));
            // Only the folder shown reads as plain text; its parents are links.
            const bool current = i == bar.Buttons().size() - 1;
            QCOMPARE(button->property("current").toBool(), current);
            QCOMPARE(button->cursor().shape(), current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        }
    }

    void pathBarElidesLongNames() {
        // The names below are sized by measuring text, so the test stops here when the font is not
        // installed.
        QVERIFY(QFontDatabase().families().contains("DejaVu Sans"));
        PathJumpWidget bar;
        // Measured with the font of a real PathButton; another font would put the limit at a
        // different number of letters.
        const QFontMetrics metrics(PathButton(QString()).font());
        QString longName;
        while (metrics.horizontalAdvance(longName) < PathButton::kMaxTextWidth + 1) longName += QLatin1Char('w');
        // longName is the first row of "w" that passes the limit. Letters are then cut from the
        // copy until it fits, so the two names lie just on either side of kMaxTextWidth.
        QString shortName = longName;
        while (metrics.horizontalAdvance(shortName) > PathButton::kMaxTextWidth) shortName.chop(1);
        bar.SetCurrentPath("/");
        bar.SetCurrentPath("/" + shortName + "/");
        bar.SetCurrentPath("/" + shortName + "/" + longName + "/");
        QCOMPARE(bar.Buttons().at(1)->text(), shortName);
        PathButton* elided = bar.Buttons().at(2);
        QVERIFY(elided->text() != longName);
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(elided->text().endsWith(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(elided->text()) <= PathButton::kMaxTextWidth);
        // Only the text is shortened. The path keeps the full name, since a click on the button
        // has to ask for the real folder.
        QCOMPARE(elided->GetPath(), "/" + shortName + "/" + longName + "/");
    }

    void pathBarClickOnlyReports() {
        PathJumpWidget bar;
        bar.show();
        for (const char* p : {"/", "/a/", "/a/b/"}) bar.SetCurrentPath(p);
        QSignalSpy spy(&bar, &PathJumpWidget::pathChanged);
        QTest::mouseClick(bar.Buttons().at(1), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("/a/"));
        // After a click on "a" the bar still shows "b". The bar changes only through
        // SetCurrentPath, so a listing that fails leaves it at the folder still shown.
        QCOMPARE(ButtonTexts(&bar), QStringList({Text(386), "a", "b"}));
    }

    // ---- the class import

    void importOpensOnTheDisk() {
        WriteFile("/x/name/inner.csv", "class,name,pen id\n");
        // With the log emptied first, entries 0, 1 and 2 are the listings of "/", "/x" and
        // "/x/name" made by this window.
        m_box.box->ClearRequestLog();
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        // Compares the whole request, so an additional field would fail here too.
        QCOMPARE(m_box.Logged("WQLBFileListGet").value(0), QJsonObject({{"Source", 1}, {"FilePath", "/"}}));
        QVERIFY(!ImportWindow(c.get())->IsEmptyPageShown());
        QCOMPARE(ButtonTexts(ImportWindow(c.get())->PathBar()), QStringList{Text(386)});

        // The box answers "/x" without its "/": the window keeps "/x/" and asks below it.
        Click(ImportWindow(c.get())->ListView(), EntryNamed(c.get(), "x"));
        WaitListed(c.get(), "/x/");
        QCOMPARE(m_box.Logged("WQLBFileListGet").value(1).value("FilePath").toString(), QString("/x"));
        QCOMPARE(ButtonTexts(ImportWindow(c.get())->PathBar()), QStringList({Text(386), "x"}));
        Click(ImportWindow(c.get())->ListView(), EntryNamed(c.get(), "name"));
        WaitListed(c.get(), "/x/name/");
        QCOMPARE(m_box.Logged("WQLBFileListGet").value(2).value("FilePath").toString(), QString("/x/name"));
        // The one row is inner.csv, which shows that the rows of the parent folder were replaced
        // and not added to.
        QCOMPARE(c->Model()->rowCount(), 1);

        // The path bar lists the folder of its button.
        QTest::mouseClick(ImportWindow(c.get())->PathBar()->Buttons().at(0), Qt::LeftButton);
        WaitListed(c.get(), "/");
        QCOMPARE(ButtonTexts(ImportWindow(c.get())->PathBar()), QStringList{Text(386)});
    }

    void importButtonsShareOneWidth() {
        // Switches to real wording, since the test needs two button texts of different widths.
        EnglishTexts english;
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        QPushButton* format = ImportWindow(c.get())->FormatButton();
        QPushButton* cancel = ImportWindow(c.get())->CancelButton();
        QTRY_VERIFY_WITH_TIMEOUT(format->isVisible() && cancel->isVisible(), 10000);
        // Texts of different lengths, one width: the wider text's, never cut.
        QVERIFY(format->fontMetrics().horizontalAdvance(format->text()) !=
                cancel->fontMetrics().horizontalAdvance(cancel->text()));
        // The layout may still be running after the buttons appear, so the equal width is awaited.
        // The two checks after it make sure that it is not the narrower text's width.
        QTRY_COMPARE_WITH_TIMEOUT(format->width(), cancel->width(), 10000);
        QVERIFY(format->width() >= format->sizeHint().width());
        QVERIFY(cancel->width() >= cancel->sizeHint().width());
    }

    void importWithoutDiskAsksNothing() {
        // Init has just plugged the disk in, so it has to be taken out before the window opens.
        SetUDisk(false);
        m_box.Settle();
        auto c = OpenImport();
        QVERIFY(ImportWindow(c.get())->IsEmptyPageShown());
        const auto labels = ImportWindow(c.get())->findChildren<QLabel*>("empty-text");
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.at(0)->text(), Text(863));
        // A request sent by mistake would still be on its way; after the round trip it would be in
        // the log, so an empty log means that none was sent.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("WQLBFileListGet").isEmpty());

        // A disk plugged in before any listing: its own folder is listed.
        SetUDisk(true);
        WaitListed(c.get(), "/");
        QCOMPARE(m_box.Logged("WQLBFileListGet").value(0).value("FilePath").toString(), QString("/"));
        QVERIFY(!ImportWindow(c.get())->IsEmptyPageShown());
    }

    void unplugAndPlugFollowTheDisk() {
        // The folder must exist before the first listing, or there is no entry "x" to click.
        QDir().mkpath(UDisk() + "/x");
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        Click(ImportWindow(c.get())->ListView(), EntryNamed(c.get(), "x"));
        WaitListed(c.get(), "/x/");
        SetUDisk(false);
        QTRY_VERIFY_WITH_TIMEOUT(ImportWindow(c.get())->IsEmptyPageShown(), 10000);
        // Emptied while the disk is out, so that entry 0 is the listing caused by plugging it in.
        m_box.box->ClearRequestLog();
        SetUDisk(true);
        QTRY_VERIFY_WITH_TIMEOUT(!ImportWindow(c.get())->IsEmptyPageShown(), 10000);
        // The window returns to the folder it was in, not to the root. It asks with its own
        // current path, which ends in "/", while a click on an entry asks for "/x".
        QCOMPARE(m_box.Logged("WQLBFileListGet").value(0).value("FilePath").toString(), QString("/x/"));
    }

    void importResults_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three good rows") << QByteArray("class,name,pen id\n3A,Ann,A1\n3A,Ben,A2\n3A,Cid,A3\n") << 3
                                         << QStringList();
        // Row numbers count the header as row 1, so the first pen is on row 2. Here no row is
        // good: nothing is imported and two rows have failed.
        QTest::newRow("two bad rows") << QByteArray("class,name,pen id\n3A,,A1\n3A,Ben,a-b\n") << 0
                                      << QStringList{"Row 2: the name is empty or too long", "Row 3: the pen ID is not valid"};
        // The file starts with a UTF-8 byte order mark and has CRLF line ends. Its blank third
        // line keeps its number but is no failure: Ann is row 2, Bea's repeated id row 4 and the
        // short row 5, so one row is imported and two fail. The literal is split after the mark
        // because the "c" of "class" would otherwise be read as part of the hex escape.
        QTest::newRow("good, duplicate and short rows")
            << QByteArray("\xEF\xBB\xBF" "class,name,pen id\r\n3A,Ann,A1\r\n\r\n3A,Bea,A1\r\n3A,Cid\r\n") << 1
            << QStringList{"Row 4: the pen ID appears twice", "Row 5: the row has fewer than three columns"};
    }
    void importResults() {
        QFETCH(QByteArray, csv);
        QFETCH(int, imported);
        QFETCH(QStringList, lines);
        WriteFile("/class.csv", csv);
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        m_box.box->ClearRequestLog();
        // Made before the click, so that a window closing too early would be counted as well.
        QSignalSpy closed(c.get(), &KRWidgetController::widgetClosed);
        QString title;
        {
            // Covers the time from the click until the dialog exists, as the dialog takes its
            // texts when it is built. The title to compare is looked up in the same block for the
            // same reason.
            EnglishTexts english;
            title = kr::Text(868);
            Click(ImportWindow(c.get())->ListView(), EntryNamed(c.get(), "class.csv"));
            QTRY_VERIFY_WITH_TIMEOUT(ImportWindow(c.get())->Dialog(), 10000);
        }
        QCOMPARE(m_box.Logged("WQLBClassTempletImport").value(0),
                 QJsonObject({{"FormUSBDiskFlag", 1}, {"FilePath", "/class.csv"}, {"FormControllerFlag", 0}}));
        KRMessageBox* dialog = ImportWindow(c.get())->Dialog();
        QCOMPARE(dialog->title(), title);
        const QString summary = QString("Imported rows: %1. Failed rows: %2.").arg(imported).arg(lines.size());
        // Files with failed rows get the dialog with a line for each failure; a file without them
        // gets a plain message box, for which this cast gives null.
        auto* result = qobject_cast<WQLBImportResultWidget*>(dialog);
        if (lines.isEmpty()) {
            QVERIFY(!result);
            QCOMPARE(dialog->message(), summary);
        } else {
            QVERIFY(result);
            QCOMPARE(result->Summary(), summary);
            QCOMPARE(result->Lines(), lines);
        }
        // A second result while the dialog is open is dropped.
        c->ImportFile("/class.csv");
        // Both imports reach the box. It is the second answer that is dropped, so the round trip
        // below lets it arrive before the dialogs are counted.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("WQLBClassTempletImport").size(), 2, 10000);
        m_box.RoundTrip();
        QCOMPARE(ImportWindow(c.get())->Dialog(), dialog);
        QCOMPARE(ImportWindow(c.get())->findChildren<KRMessageBox*>().size(), 1);

        dialog->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!ImportWindow(c.get())->Dialog(), 10000);
        // One imported row is enough for Ok to close the window, even if others failed. With none
        // imported it stays open, so that another file can be chosen.
        if (imported > 0) {
            QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        } else {
            // Gives a wrong close time to happen before the count is compared with 0.
            m_box.RoundTrip();
            QCOMPARE(closed.size(), 0);
            QVERIFY(ImportWindow(c.get())->isVisible());
        }
    }

    void refusedImportShowsTheBoxMessage() {
        WriteFile("/class.csv", "class,name,pen id\n3A,Ann,A1\n");
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        // The next import request gets this code and message in place of a result; the window
        // shows the message as a toast and opens no dialog.
        m_box.box->RefuseRequest("WQLBClassTempletImport", 7, "the box is busy");
        Click(ImportWindow(c.get())->ListView(), EntryNamed(c.get(), "class.csv"));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(ImportWindow(c.get())), QString("the box is busy"), 10000);
        QVERIFY(!ImportWindow(c.get())->Dialog());
        QCOMPARE(c->CurrentPath(), QString("/"));
    }

    void savingTheTemplate() {
        auto c = OpenImport();
        WaitListed(c.get(), "/");
        WQLBImportFileWidget* window = ImportWindow(c.get());
        // Refused first: the reason is shown on the dialog, which stays.
        m_box.box->RefuseRequest("WQLBClassTempletSave", 9, "read-only disk");
        window->FormatButton()->click();
        auto* format = qobject_cast<WQLBImportFormatWidget*>(window->Dialog());
        QVERIFY(format);
        QCOMPARE(format->title(), Text(865));
        format->SaveButton()->click();
        // The toast sits on the dialog and carries text 830, unlike a refused import, which shows
        // the message sent by the box.
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(format), Text(830), 10000);
        QCOMPARE(window->Dialog(), format);
        QVERIFY(!QFile::exists(UDisk() + "/" + BoxPens::kTemplateName));

        m_box.box->ClearRequestLog();
        // Turns null when the dialog is deleted. The plain pointer format must not be used after
        // that.
        QPointer<KRMessageBox> gone(format);
        // The refusal was used up by the first try, so the same dialog can now save.
        format->SaveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000);
        QCOMPARE(m_box.Logged("WQLBClassTempletSave").value(0), QJsonObject({{"FilePath", ""}}));
        // The dialog is gone by now, so success is reported on the window below it.
        QCOMPARE(ToastText(window), Text(829));
        QFile saved(UDisk() + "/" + BoxPens::kTemplateName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The template is just the header line that the import expects on row 1.
        QCOMPARE(saved.readAll(), QByteArray("class,name,pen id\n"));
    }

    void pathsNeverLeaveTheDisk_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("path");
        QTest::newRow("list parent") << "WQLBFileListGet" << "/../";
        // Goes into x, back to the disk's root and then one step above it. The folder x is created
        // in the test so that each step of the path exists on the host.
        QTest::newRow("list deep parent") << "WQLBFileListGet" << "/x/../../";
        QTest::newRow("import outside") << "WQLBClassTempletImport" << "/../outside.csv";
        QTest::newRow("save in parent") << "WQLBClassTempletSave" << "../";
        // Climbs more levels than one, to reach the host's own /tmp; the test looks for the
        // template there as well as beside the disk's folder.
        QTest::newRow("save in host root") << "WQLBClassTempletSave" << "/../../../../../../tmp";
    }
    void pathsNeverLeaveTheDisk() {
        QFETCH(QString, api);
        QFETCH(QString, path);
        QDir().mkpath(UDisk() + "/x");
        // The parent of the disk's folder, which is where "/../" would lead on the host.
        const QString outside = QFileInfo(UDisk()).absolutePath();
        // A well-formed class file lies exactly where "/../outside.csv" points. The import can
        // therefore not fail for lack of a file or for bad rows, only because of its path.
        QFile csv(outside + "/outside.csv");
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("class,name,pen id\n3A,Ann,A1\n");
        csv.close();
        const QJsonArray classBefore = Pens()->ClassPens();
        // Declared before the manager so that it is destroyed after it; the manager keeps a
        // pointer to this callback.
        Answers answers;
        std::unique_ptr<ApiManager> m;
        // The setters belong to the concrete managers, so each branch fills its own type and then
        // hands it to the common pointer that owns it.
        if (api == "WQLBFileListGet") {
            auto* list = new WQLBFileListGetManager;
            list->SetSource(1);
            list->SetFilePath(path);
            m.reset(list);
        } else if (api == "WQLBClassTempletImport") {
            auto* import = new WQLBClassTempletImportManager;
            import->SetFormUSBDiskFlag(1);
            import->SetFilePath(path);
            m.reset(import);
        } else {
            auto* save = new WQLBClassTempletSaveManager;
            save->SetFilePath(path);
            m.reset(save);
        }
        m->SetCallback(&answers);
        m->LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(answers.done, 10000);
        // Holds for a refusal code from the box and also for a failed request, which leaves the
        // result at -1.
        QVERIFY(answers.result != 0);
        QVERIFY(!QFile::exists(outside + "/" + BoxPens::kTemplateName));
        QVERIFY(!QFile::exists("/tmp/" + QString(BoxPens::kTemplateName)));
        QCOMPARE(Pens()->ClassPens(), classBefore);
        // This file lies outside the disk's folder, so the clearing in init would not remove it.
        QFile::remove(outside + "/outside.csv");
    }

    void pressStatesFollowTheMouse_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Copied into plain ints because the table's column is of type int, not QEvent::Type.
        const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease, move = QEvent::MouseMove;
        // The states run from 0 for no mouse on the row, through 1 for the mouse over it, to 2 for
        // pressed. The columns before and after hold the state around one event.
        QTest::newRow("press inside") << press << true << 0 << 2;
        QTest::newRow("press outside") << press << false << 1 << 0;
        QTest::newRow("release inside") << release << true << 2 << 1;
        QTest::newRow("release outside") << release << false << 2 << 0;
        // A move inside keeps a pressed row pressed but turns an idle one to 1, so the result
        // depends on the state before.
        QTest::newRow("move inside pressed") << move << true << 2 << 2;
        QTest::newRow("move inside") << move << true << 0 << 1;
        QTest::newRow("move outside") << move << false << 2 << 0;
        // Events other than the mouse's leave the state alone, even though the position given is
        // inside.
        QTest::newRow("other event") << int(QEvent::KeyPress) << true << 2 << 2;
    }
    void pressStatesFollowTheMouse() {
        QFETCH(int, type);
        QFETCH(bool, inside);
        QFETCH(int, before);
        QFETCH(int, after);
        WQLBImportFileModel model;
        model.AppendEntry(FileInfo("/a.csv", 4, false, 0));
        model.setData(model.index(0, 0), before, WQLBImportFileModel::kPressRole);
        WQLBImportFileDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 40, 300, 40);
        // The row starts one pixel below the option's top.
        const QPoint pos = inside ? QPoint(10, 41) : QPoint(10, 40);
        std::unique_ptr<QEvent> event;
        // The delegate may cast the event by its type, so the object built has to be of the class
        // that belongs to that type.
        if (type == QEvent::KeyPress) event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        else event.reset(new QMouseEvent(QEvent::Type(type), pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        // Calls the delegate directly, without a view. The state is kept in the model under
        // kPressRole, which is where the result is read.
        delegate.editorEvent(event.get(), &model, option, model.index(0, 0));
        QCOMPARE(model.index(0, 0).data(WQLBImportFileModel::kPressRole).toInt(), after);
        // The hint takes the width from the option, 300, and gives a height of 40.
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(300, 40));
    }

    // ---- the teacher-pen list

    void penListColumnsAndStates() {
        auto c = OpenPenList({Pen("A1", "Ann", 1), Pen("B2", "Ben", 0)});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        WQLBTableView* table = window->Table();
        // Only the first four columns have a fixed width; the fifth, the state, stretches over
        // what is left.
        const int widths[] = {25, 50, 90, 130};
        for (int i = 0; i < 4; ++i) QCOMPARE(table->columnWidth(i), widths[i]);
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QAbstractItemModel* m = table->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString());
        // Columns 1 to 4 use the texts 835 to 838. Column 0 holds the check mark and has no title.
        for (int i = 1; i <= 4; ++i) QCOMPARE(m->headerData(i, Qt::Horizontal).toString(), Text(834 + i));
        // The number column counts from 1, so row 0 shows 1.
        QCOMPARE(m->index(0, 1).data().toInt(), 1);
        QCOMPARE(m->index(1, 2).data().toString(), QString("Ben"));
        QCOMPARE(m->index(1, 3).data().toString(), QString("B2"));
        QCOMPARE(m->index(0, 4).data().toString(), Text(790));
        QCOMPARE(m->index(1, 4).data().toString(), Text(791));
        QVERIFY(!window->IsEmptyPageShown());
        QVERIFY(!window->DeleteButton()->isEnabled());
    }

    void checkMarksAndHeader() {
        auto c = OpenPenList({Pen("A1", "Ann"), Pen("B2", "Ben"), Pen("C3", "Cid")});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        WQLBTableView* table = window->Table();
        WQLBHeaderView* header = window->Header();
        // A click on a cell (not the mark's column) toggles the row.
        Click(table, table->model()->index(0, 2));
        QVERIFY(table->model()->index(0, 0).data(WQLBStudentPenModel::kSelectedRole).toBool());
        QVERIFY(header->IsPartial());
        QVERIFY(window->DeleteButton()->isEnabled());
        // ToggleRow takes an index of any column and acts on its whole row, so the columns 3, 1
        // and 0 used here make no difference.
        table->ToggleRow(table->model()->index(1, 3));
        table->ToggleRow(table->model()->index(2, 1));
        QVERIFY(header->IsChecked());
        QVERIFY(!header->IsPartial());
        table->ToggleRow(table->model()->index(1, 0));
        QVERIFY(header->IsPartial());
        // The ids come in list order and not in the order of clicking.
        QCOMPARE(table->SelectedIds(), QStringList({"A1", "C3"}));

        // The header's mark is drawn in column 0, so the click aims at the middle of that section.
        const QPoint mark(header->sectionPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, mark);
        // From a partial state a click marks all rows; only a click on a fully checked header
        // clears them.
        QCOMPARE(table->SelectedIds(), QStringList({"A1", "B2", "C3"}));
        QVERIFY(header->IsChecked());
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, mark);
        QCOMPARE(table->SelectedIds(), QStringList());
        QVERIFY(!header->IsChecked());
        QVERIFY(!window->DeleteButton()->isEnabled());

        // A new list keeps the marks of the pens still in it.
        table->ToggleRow(table->model()->index(1, 1));
        table->ToggleRow(table->model()->index(2, 1));
        Pens()->SetTeachers({Pen("C3", "Cid"), Pen("D4", "Dan"), Pen("B2", "Ben")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->index(1, 3).data().toString(), QString("D4"), 10000);
        // Marks follow the pen's id, not its row. B2 and C3 were marked in rows 1 and 2; in the
        // new list they are in rows 2 and 0, and D4, now in row 1, stays unmarked.
        QCOMPARE(table->SelectedIds(), QStringList({"C3", "B2"}));
        QVERIFY(header->IsPartial());
    }

    void addIsBoundedByTheList_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("99 pens") << 99;
        QTest::newRow("100 pens") << 100;
    }
    void addIsBoundedByTheList() {
        QFETCH(int, count);
        // The free function is meant here, not the member of the same name that gives the box's
        // pens.
        auto c = OpenPenList(::Pens(count));
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        window->AddButton()->click();
        // With 99 pens one more fits and the dialog opens. With 100 there is only the toast, and
        // no request is needed to learn that the list is full.
        QCOMPARE(window->PenDialog() != nullptr, count < 100);
        QCOMPARE(ToastText(window), count < 100 ? QString() : Text(822));
    }

    void addingAPen() {
        auto c = OpenPenList({Pen("A1", "Ann")});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        window->AddButton()->click();
        WQLBEditPenWidget* dialog = window->PenDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), Text(839));
        QPushButton* ok = dialog->button(QMessageBox::Ok);
        QVERIFY(!ok->isEnabled());
        dialog->NameInput()->setText("   ");
        dialog->IdInput()->setText("B2");
        // Lets a deferred update of the button run, so the check does not pass merely because
        // nothing has been handled yet.
        QCoreApplication::processEvents();
        QVERIFY(!ok->isEnabled());
        dialog->NameInput()->setText("  Ben ");
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 5000);

        // A refused id is shown under the id input and the dialog stays.
        dialog->IdInput()->setText("A1");
        // A1 is in the list already. The dialog does not notice this itself: Ok stays enabled and
        // the box's answer brings the error.
        ok->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->IdInput()->error(), QString("a pen with this id exists"), 10000);
        QCOMPARE(window->PenDialog(), dialog);

        m_box.box->ClearRequestLog();
        // The spaces around the id and the name are cut before sending, as the request below shows
        // with "B2" and "Ben".
        dialog->IdInput()->setText(" B2 ");
        QPointer<WQLBEditPenWidget> gone(dialog);
        ok->click();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000);
        QVERIFY(Carries(m_box.Logged("WQLBTeacherSet").value(0), {{"Type", 0}, {"UUID", "B2"}, {"Name", "Ben"}}));
        // The box's push brings the new list.
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, 10000);
        QCOMPARE(c->Model()->index(1, 2).data().toString(), QString("Ben"));
    }

    void editingAPen() {
        auto c = OpenPenList({Pen("A1", "Ann"), Pen("B2", "Ben")});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        // A plain index is good only until the list changes, so it is used for the double click
        // and the mark and not after the edit.
        const QModelIndex row = window->Table()->model()->index(1, 2);
        // Calls the slot directly. A double click marks the row and opens the dialog with the
        // pen's present id and name.
        window->onDoubleClickedItem(row);
        QVERIFY(row.sibling(1, 0).data(WQLBStudentPenModel::kSelectedRole).toBool());
        WQLBEditPenWidget* dialog = window->PenDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), Text(840));
        QCOMPARE(dialog->PenId(), QString("B2"));
        QCOMPARE(dialog->PenName(), QString("Ben"));
        dialog->NameInput()->setText("Bea");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->button(QMessageBox::Ok)->isEnabled(), 5000);
        m_box.box->ClearRequestLog();
        dialog->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->index(1, 2).data().toString(), QString("Bea"), 10000);
        // An edit names the pen by its old id and name and sends the new values beside them. The
        // id goes out as NewUUID even though it did not change.
        QVERIFY(Carries(m_box.Logged("WQLBTeacherSet").value(0),
                        {{"Type", 2}, {"UUID", "B2"}, {"Name", "Ben"}, {"NewUUID", "B2"}, {"NewName", "Bea"}}));
        QTRY_VERIFY_WITH_TIMEOUT(!window->PenDialog(), 10000);
        // The edited pen keeps its mark.
        QCOMPARE(window->Table()->SelectedIds(), QStringList{"B2"});
    }

    void deletingPens() {
        auto c = OpenPenList({Pen("A1", "Ann"), Pen("B2", "Ben"), Pen("C3", "Cid")});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        window->Table()->ToggleRow(window->Table()->model()->index(0, 1));
        window->Table()->ToggleRow(window->Table()->model()->index(2, 1));
        window->DeleteButton()->click();
        KRMessageBox* question = window->DeleteQuestion();
        QVERIFY(question);
        QCOMPARE(question->message(), Text(841));
        // A second click while the question is open does nothing.
        window->DeleteButton()->click();
        QCOMPARE(window->DeleteQuestion(), question);

        // Refused: the box's message is shown in the question, which stays.
        m_box.box->RefuseRequest("WQLBTeacherSet", BoxPens::kErrorUnknownPen, "no such pen");
        question->button(QMessageBox::Ok)->click();
        // The message is looked for inside the question's text, so other words may stand around
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(question->message().contains("no such pen"), 10000);
        QCOMPARE(window->DeleteQuestion(), question);
        QCOMPARE(c->Model()->rowCount(), 3);

        m_box.box->ClearRequestLog();
        // The refusal left the marks in place, so a second Ok asks to delete the same two pens.
        QCOMPARE(window->Table()->SelectedIds(), QStringList({"A1", "C3"}));
        QPointer<KRMessageBox> gone(question);
        question->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000);
        QVERIFY(Carries(m_box.Logged("WQLBTeacherSet").value(0), {{"Type", 1}, {"DeleteUUIDList", QJsonArray{"A1", "C3"}}}));
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, 10000);
        QCOMPARE(c->Model()->index(0, 3).data().toString(), QString("B2"));
        // The marks went away together with their pens. B2 is left unmarked, so there is nothing
        // to delete.
        QVERIFY(!window->DeleteButton()->isEnabled());
    }

    void emptyListAndUnreadableList() {
        auto c = OpenPenList({});
        QVERIFY(c);
        WQLBDeviceListWidget* window = PenWindow(c.get());
        QVERIFY(window->IsEmptyPageShown());
        // An empty list counts as all checked: delete stays offered and deletes nothing.
        QVERIFY(window->DeleteButton()->isEnabled());
        m_box.box->ClearRequestLog();
        window->DeleteButton()->click();
        window->DeleteQuestion()->button(QMessageBox::Ok)->click();
        // The request is sent even for an empty selection, and the box accepts it: the question
        // closes as after any other deletion.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("WQLBTeacherSet").size(), 1, 10000);
        QCOMPARE(m_box.Logged("WQLBTeacherSet").value(0).value("DeleteUUIDList").toArray(), QJsonArray());
        QTRY_VERIFY_WITH_TIMEOUT(!window->DeleteQuestion(), 10000);

        // A list the program cannot read is reported, not left blank without a word.
        m_box.box->MalformNextAnswer("WQLBTeacherListGet");
        // Opening the window again on the same controller loads the list anew, and this load gets
        // the malformed answer.
        c->OpenWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!ToastText(window).isEmpty(), 10000);
        // The loading indicator must also go when the answer cannot be read, or the window would
        // stay covered.
        QVERIFY(!HasHud(window->body()));
    }

    void boxTeacherChanges_data() {
        QTest::addColumn<int>("pens");
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("ids");
        const QStringList two{"P0", "P1"};
        // Adding reads UUID and Name only. The NewUUID "X" has no effect, and the pen goes to the
        // end of the list.
        QTest::newRow("add") << 2 << QJsonObject{{"Type", 0}, {"UUID", "Q9"}, {"Name", "Qi"}, {"NewUUID", "X"}} << 0
                             << QStringList{"P0", "P1", "Q9"};
        QTest::newRow("add a duplicate id") << 2 << QJsonObject{{"Type", 0}, {"UUID", "P1"}, {"Name", "Qi"}}
                                            << BoxPens::kErrorDuplicateId << two;
        // An empty list of ids tells the test to compare only the number of pens, which spares
        // writing out 100 of them.
        QTest::newRow("add to a full list") << 100 << QJsonObject{{"Type", 0}, {"UUID", "Q9"}, {"Name", "Qi"}}
                                            << BoxPens::kErrorListFull << QStringList();
        QTest::newRow("add without a name") << 2 << QJsonObject{{"Type", 0}, {"UUID", "Q9"}, {"Name", " "}}
                                            << BoxPens::kErrorBadFields << two;
        // Deletion reads only DeleteUUIDList: the UUID field names P1, yet P0 is the pen that
        // goes.
        QTest::newRow("delete") << 2 << QJsonObject{{"Type", 1}, {"UUID", "P1"}, {"DeleteUUIDList", QJsonArray{"P0"}}}
                                << 0 << QStringList{"P1"};
        QTest::newRow("delete nothing") << 2 << QJsonObject{{"Type", 1}, {"DeleteUUIDList", QJsonArray()}} << 0 << two;
        // One unknown id refuses the whole request. P0 exists but is kept, so a deletion never
        // happens in part.
        QTest::newRow("delete an unknown pen") << 2 << QJsonObject{{"Type", 1}, {"DeleteUUIDList", QJsonArray{"P0", "Z"}}}
                                               << BoxPens::kErrorUnknownPen << two;
        // An edit ignores DeleteUUIDList, so P1 stays. The changed pen keeps its place in the
        // list: R0 stands where P0 was.
        QTest::newRow("edit") << 2 << QJsonObject{{"Type", 2}, {"UUID", "P0"}, {"NewUUID", "R0"}, {"NewName", "Ro"},
                                                  {"DeleteUUIDList", QJsonArray{"P1"}}}
                              << 0 << QStringList{"R0", "P1"};
        QTest::newRow("edit an unknown pen") << 2 << QJsonObject{{"Type", 2}, {"UUID", "Z"}, {"NewUUID", "R0"}, {"NewName", "Ro"}}
                                             << BoxPens::kErrorUnknownPen << two;
        QTest::newRow("edit to another pen's id") << 2 << QJsonObject{{"Type", 2}, {"UUID", "P0"}, {"NewUUID", "P1"}, {"NewName", "Ro"}}
                                                  << BoxPens::kErrorDuplicateId << two;
    }
    void boxTeacherChanges() {
        QFETCH(int, pens);
        QFETCH(QJsonObject, change);
        QFETCH(int, result);
        QFETCH(QStringList, ids);
        Pens()->SetTeachers(::Pens(pens));
        WQLBTeacherSetManager m;
        // Fills the request straight from the table's JSON, past the dialogs, so it can carry
        // field combinations that the windows do not send.
        m.SetPropertyWithJsonObject(change);
        Answers answers;
        m.SetCallback(&answers);
        m.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(answers.done, 10000);
        QCOMPARE(answers.result, result);
        QStringList now;
        // Reads the box's own list and not a window's copy, so a refused change must have left the
        // original untouched.
        for (const QJsonValue& pen : Pens()->Teachers()) now.append(pen.toObject().value("UUID").toString());
        if (ids.isEmpty()) QCOMPARE(now.size(), pens);
        else QCOMPARE(now, ids);
    }

    // ---- the receiver page

    void receiverPageForms() {
        // Type 2 comes twice, type 4 has no form and type 3 is missing, which together cover what
        // the page does with an uneven list.
        Pens()->SetConfigList({QJsonObject{{"Type", 1}, {"Port", 8001}}, QJsonObject{{"Type", 2}, {"Port", 9000}},
                               QJsonObject{{"Type", 4}, {"Port", 7000}}, QJsonObject{{"Type", 2}, {"Port", 9001}}});
        Pens()->SetTeachers(::Pens(3));
        OpenPage();
        const QList<KRForm*> forms = Page()->Forms();
        QCOMPARE(forms.at(0)->TitleLabel()->text(), Text(859));
        // The forms are numbered 1 to 3 after the general one, so the form's index is also the
        // receiver's number.
        for (int i = 1; i <= 3; ++i) QCOMPARE(forms.at(i)->TitleLabel()->text(), Text(1341) + QString::number(i));
        QCOMPARE(forms.at(0)->Items().size(), 2);
        QCOMPARE(Row(W::kAQKey)->ItemData().title, Text(797));
        QCOMPARE(Row(W::kAQKey)->ItemData().description, Text(805));
        QCOMPARE(Row(W::kTeacherPensKey)->ItemData().description, Text(813));
        QCOMPARE(m_page->GetData(W::kAQKey).toInt(), Pens()->AQ());
        QCOMPARE(m_page->GetData(W::kTeacherCountKey).toInt(), 3);
        // The later entry of type 2 wins; type 4 is dropped; type 3, missing, still has its form.
        QCOMPARE(m_page->GetData(W::kPort2Key).value<WQLBConfigModel>().GetPort(), 9001);
        QCOMPARE(m_page->GetData(W::kPort3Key).value<WQLBConfigModel>().GetPort(), 0);
        QVERIFY(Row(W::kPort3Key));
        for (int key : {W::kPort1Key, W::kPort2Key, W::kPort3Key}) {
            QCOMPARE(Row(key)->ItemData().title, Text(795));
            QCOMPARE(Row(key)->ItemData().text, Text(1340));
        }
        {
            // Up to here the texts appear as ids without the values put into them. English wording
            // is needed to read the count and the ports.
            EnglishTexts english;
            m_page->OnPageShown();
            // The old description stays until the page has loaded again, so the new wording is
            // awaited before the other rows are compared.
            QTRY_VERIFY_WITH_TIMEOUT(Row(W::kAQKey)->ItemData().description.startsWith("Current"), 10000);
            m_box.Settle();
            QCOMPARE(Row(W::kAQKey)->ItemData().description, QString("Current pairing code: %1").arg(Pens()->AQ()));
            QCOMPARE(Row(W::kTeacherPensKey)->ItemData().description, QString("3 pens"));
            QVERIFY(Row(W::kPort2Key)->ItemData().description.endsWith(", Port 9001"));
            QVERIFY(Row(W::kPort3Key)->ItemData().description.endsWith(", Port 0"));
        }
    }

    void addressText_data() {
        QTest::addColumn<QString>("wired");
        QTest::addColumn<QString>("wireless");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("none, mode 0") << "0.0.0.0" << "" << 0 << "Address: not connected";
        QTest::newRow("wired only, mode 0") << "192.0.2.5" << "0.0.0.0" << 0 << "Address: 192.0.2.5";
        QTest::newRow("wireless only, mode 0") << "" << "192.0.2.9" << 0 << "Address: 192.0.2.9";
        // In mode 1 both connections are named even if one has no address. In mode 0 a single
        // address stands alone, and both are named only when both exist.
        QTest::newRow("wired only, mode 1") << "192.0.2.5" << "0.0.0.0" << 1
                                           << "Wired: 192.0.2.5, Wireless: not connected";
        QTest::newRow("both, mode 0") << "192.0.2.5" << "192.0.2.9" << 0 << "Wired: 192.0.2.5, Wireless: 192.0.2.9";
        // The trailing space makes this a different string from the one that means no address, so
        // it is shown as it stands.
        QTest::newRow("only 0.0.0.0 itself is no address") << "0.0.0.0" << "0.0.0.0 " << 0 << "Address: 0.0.0.0 ";
    }
    void addressText() {
        QFETCH(QString, wired);
        QFETCH(QString, wireless);
        QFETCH(int, mode);
        QFETCH(QString, text);
        EnglishTexts english;
        // The text is checked twice: first from the static function alone, then below on the page
        // after a trip through the box.
        QCOMPARE(WQLBSettingsWidgetController::AddressText(wired, wireless, mode), text);
        // The page shows what the box reports.
        Pens()->SetAddresses(wired, wireless, mode);
        OpenPage();
        QVERIFY(Row(W::kPort1Key)->ItemData().description.startsWith(text + ", Port "));
    }

    // Left to itself the box reports the addresses of its present network: its access point's
    // address only while the access point runs, in terminal mode its Wi-Fi connection's.
    void addressesFollowTheNetwork_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("cable");
        QTest::addColumn<QString>("text");
        QTest::newRow("route") << 0 << true << true << "Wired: 192.168.1.57, Wireless: 192.168.10.1";
        QTest::newRow("switch") << 1 << true << true << "Wired: 192.168.1.57, Wireless: 192.168.10.1";
        QTest::newRow("terminal") << 2 << true << true << "Wired: 192.168.1.57, Wireless: 192.168.50.101";
        // With Wi-Fi off or the cable out, only one address is left, and the short form without
        // "Wired" and "Wireless" is used.
        QTest::newRow("terminal, Wi-Fi off") << 2 << false << true << "Address: 192.168.1.57";
        QTest::newRow("terminal, no cable") << 2 << true << false << "Address: 192.168.50.101";
    }
    void addressesFollowTheNetwork() {
        QFETCH(int, mode);
        QFETCH(bool, wifi);
        QFETCH(bool, cable);
        QFETCH(QString, text);
        EnglishTexts english;
        BoxNetwork* network = BoxNetwork::Of(m_box.box.get());
        network->SetWorkingMode(mode);
        network->SetWifiEnabled(wifi);
        network->SetWiredLinked(cable);
        // Takes back the fixed addresses that addressText gave the box; without this the page
        // would go on showing those instead of the network's.
        Pens()->FollowNetwork();
        OpenPage();
        // The receivers share the box's addresses, so the three rows differ only in the port at
        // the end.
        for (int key : {W::kPort1Key, W::kPort2Key, W::kPort3Key})
            QVERIFY2(Row(key)->ItemData().description.startsWith(text + ", Port "), qPrintable(Row(key)->ItemData().description));
    }

    // The type input names the receiver as the page titles it; a type the page does not know
    // gets a word, never the box's code or an empty field.
    void receiverTypeName_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first") << 1 << QString("WQLB");
        QTest::newRow("second") << 2 << QString("QG");
        QTest::newRow("third") << 3 << QString("QH");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("newer box's type") << 4 << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void receiverTypeName() {
        QFETCH(int, type);
        QFETCH(QString, shown);
        WQLBPortSetWidget dialog;
        // The port comes first and the type second; both are ints, so swapped arguments would
        // compile.
        dialog.SetConfig(8001, type);
        QCOMPARE(dialog.TypeInput()->text(), shown);
    }

    void portDialog() {
        OpenPage();
        Row(W::kPort2Key)->EditButton()->click();
        WQLBPortSetWidget* dialog = Page()->PortDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), Text(1342));
        QCOMPARE(dialog->TypeInput()->text(), QString("QG"));
        QVERIFY(!dialog->TypeInput()->isEnabled());
        QCOMPARE(dialog->PortText(), QString("8002"));
        // The old port is selected when the dialog opens, so typing replaces it.
        QCOMPARE(dialog->PortInput()->lineEdit()->selectedText(), QString("8002"));
        // A second click while it is open does nothing.
        Row(W::kPort1Key)->EditButton()->click();
        QCOMPARE(Page()->PortDialog(), dialog);
        QCOMPARE(Page()->findChildren<WQLBPortSetWidget*>().size(), 1);

        // The same port sends nothing and shows no indicator.
        dialog->button(QMessageBox::Ok)->click();
        QVERIFY(!HasHud(Page()->LoadingHost()));
        // Gives an unwanted request time to reach the log before the log is found empty.
        m_box.RoundTrip();
        QVERIFY(m_box.Logged("WQLBConfigSet").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->PortDialog(), 10000);

        Row(W::kPort2Key)->EditButton()->click();
        Page()->PortDialog()->PortInput()->setText("9100");
        Page()->PortDialog()->button(QMessageBox::Ok)->click();
        // Waits for the page's own value, which takes the new port after the box has agreed.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->GetData(W::kPort2Key).value<WQLBConfigModel>().GetPort(), 9100, 10000);
        const QJsonObject sent = m_box.Logged("WQLBConfigSet").value(0);
        // One request serves two purposes and its flags say which: SetConfigFlag 1 with
        // UpdateAQFlag 0 changes a port, and aqUpdate expects the reverse.
        QCOMPARE(sent.value("SetConfigFlag").toInt(), 1);
        QCOMPARE(sent.value("Config").toObject(), QJsonObject({{"Type", 2}, {"Port", 9100}}));
        QCOMPARE(sent.value("UpdateAQFlag").toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), 10000);
        QVERIFY(Row(W::kPort2Key)->ItemData().description.endsWith("9100"));
    }

    void portRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("65536") << "65536" << false;
        // Too large for an int, so the conversion itself fails; the text must be refused and not
        // wrapped into a valid port.
        QTest::newRow("beyond int") << "99999999999" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("8080") << "8080" << true;
        QTest::newRow("65535") << "65535" << true;
    }
    void portRange() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        OpenPage();
        Row(W::kPort1Key)->EditButton()->click();
        WQLBPortSetWidget* dialog = Page()->PortDialog();
        dialog->PortInput()->setText(text);
        QCOMPARE(dialog->button(QMessageBox::Ok)->isEnabled(), accepted);
        // An empty field disables Ok but shows no error, as the user may still be typing. The
        // condition groups as (accepted || empty), so only a wrong, non-empty text gets text
        // 90460.
        QCOMPARE(dialog->PortInput()->error(), accepted || text.isEmpty() ? QString() : Text(90460));
        // Even a text that reaches the page unchecked sends nothing.
        QCOMPARE(m_page->ChangeData(W::kPort1Key, text), accepted);
        m_box.RoundTrip();
        // For a refused text the expected size 0 matches at once, so the round trip before it is
        // what gives the check its worth.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("WQLBConfigSet").size(), accepted ? 1 : 0, 10000);
        if (accepted)
            QCOMPARE(m_box.Logged("WQLBConfigSet").value(0).value("Config").toObject().value("Port").toInt(), text.toInt());
        // Ok was never pressed, so the dialog is still open and is closed here.
        dialog->reject();
    }

    void refusedPortKeepsThePort() {
        OpenPage();
        m_box.box->RefuseRequest("WQLBConfigSet", BoxPens::kErrorBadPort, "port in use");
        // True means only that the request was sent. The box refuses it afterwards, so the page
        // must keep 8001.
        QVERIFY(m_page->ChangeData(W::kPort1Key, "9100"));
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("port in use"), 10000);
        QCOMPARE(m_page->GetData(W::kPort1Key).value<WQLBConfigModel>().GetPort(), 8001);
        QVERIFY(!HasHud(Page()->LoadingHost()));
    }

    void aqUpdate() {
        OpenPage();
        const int before = Pens()->AQ();
        Row(W::kAQKey)->EditButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(810), 10000);
        QVERIFY(Carries(m_box.Logged("WQLBConfigSet").value(0), {{"UpdateAQFlag", 1}, {"SetConfigFlag", 0}}));
        QVERIFY(Pens()->AQ() != before);
        QCOMPARE(m_page->GetData(W::kAQKey).toInt(), Pens()->AQ());
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), 10000);

        // An answer without the update mark keeps the value and takes the indicator away.
        m_box.box->RefuseRequest("WQLBConfigSet", 0, QString(), {{"UpdateAQ", 0}, {"AQ", 5}});
        Row(W::kAQKey)->EditButton()->click();
        // Waits for the second request first; the indicator could otherwise be found missing
        // before it was ever shown.
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("WQLBConfigSet").size() == 2, 10000);
        m_box.RoundTrip();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), 10000);
        // The box made no change either, so the page and the box still agree.
        QCOMPARE(m_page->GetData(W::kAQKey).toInt(), Pens()->AQ());

        // A refused update says why.
        m_box.box->RefuseRequest("WQLBConfigSet", 3, "receivers busy");
        Row(W::kAQKey)->EditButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), QString("receivers busy"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()->LoadingHost()), 10000);
    }

    void closingThePenListReloadsTheCount() {
        OpenPage();
        QCOMPARE(m_page->GetData(W::kTeacherCountKey).toInt(), 0);
        Row(W::kTeacherPensKey)->TriggerButton()->click();
        // The page's controller owns the list and deletes it after the window closes, so it is
        // watched through a QPointer.
        QPointer<WQLBDeviceListWidgetController> list(m_page->TeacherList());
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->Widget()->isVisible(), 10000);
        Pens()->SetTeachers(::Pens(2));
        QTRY_COMPARE_WITH_TIMEOUT(list->Model()->rowCount(), 2, 10000);
        // Emptied just before closing, so a WQLBConfigGet found later comes from the close and not
        // from opening the page.
        m_box.box->ClearRequestLog();
        list->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!list, 10000);
        // The count was 0 when the page opened and turns to 2 only through the reload, as the pens
        // were added while the list window was open.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->GetData(W::kTeacherCountKey).toInt(), 2, 10000);
        QVERIFY(!m_box.Logged("WQLBConfigGet").isEmpty());
    }

    void importOpensFromThePenList() {
        auto c = OpenPenList({});
        QVERIFY(c);
        PenWindow(c.get())->ImportButton()->click();
        // The import controller is deleted once its window closes, while the pen list's controller
        // c lives on; the QPointer shows the deletion.
        QPointer<WQLBImportFileWidgetController> import(c->ImportController());
        QVERIFY(import);
        QTRY_COMPARE_WITH_TIMEOUT(import->CurrentPath(), QString("/"), 10000);
        QCOMPARE(import->Widget()->windowTitle(), Text(862));
        import->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!import, 10000);
    }
};

QTEST_MAIN(TestPensSettings)
#include "tst_pens_settings.moc"
