/*
 * Runs the source panel's cast list, bookmark page, source menu and their dialogs against one
 * simulated box, and checks both what the widgets show and what requests the box receives. One
 * box, one login and one DataCenter serve the whole run, and init() puts the shared state back
 * before each test and each data row. A test usually builds a controller of its own, changes the
 * box or DataCenter, waits for the push to reach the model, then acts through a menu, button or
 * dialog and reads the box's request log. Since pushes and answers arrive through the event loop,
 * effects that cross the connection are polled with a timeout. Painting tests need no box traffic:
 * they draw a delegate into an image and measure its pixels. The test slots run in the order they
 * are declared, which matters for the last one, because it logs in again.
 */
#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTouchEvent>
#include <QtTest>

#include <QClipboard>
#include <QListView>

#include "../camera_list/PaintRecorder.h"
#include "BookMarkEditWidget.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "PageScrim.h"
#include "SourceBaseListView.h"
#include "SourceBaseModel.h"
#include "SourceBaseWidget.h"
#include "SourceBookMarkWidget.h"
#include "SourceBookMarkWidgetController.h"
#include "SourceCastDelegate.h"
#include "SourceCastWidget.h"
#include "SourceCastWidgetController.h"
#include "SourceMenu.h"
#include "SourceMenuController.h"
#include "SourceRoles.h"
#include "SourcePanelFixture.h"
#include "CapturedLog.h"
#include "TestNet.h"

// QVariant can carry the enum only once it is declared as a metatype. The macro specialises a Qt
// template, so it has to stand at file scope, outside the unnamed namespace below; initTestCase()
// then registers the type at run time.
Q_DECLARE_METATYPE(RemoteSurfaceOperateManager::TYPE)

namespace {
const QString kAddress = testnet::Address(81);
const QString kPin = QStringLiteral("4321");
// Milliseconds, as the upper limit of the polling macros and not a fixed pause: a wait ends as
// soon as its condition holds, so a large value costs time only when a test fails.
constexpr int kWait = 10000;
// The cast page is shown at this width and the bookmark page at twice it, 480. The height matters
// too: a cast row is 110 pixels high, so a few rows fill the 600 pixels and further ones need
// scrolling.
constexpr int kListWidth = 240;
constexpr int kListHeight = 600;

// Receives the program's log from initTestCase() to cleanupTestCase(). It gathers lines across
// tests, so a test that looks for a line clears it first.
CapturedLog g_log;

// An empty name is replaced by one made from the id, so Surface(5) is called "Source 5". A source
// without a name cannot be made by this helper; set the name afterwards for that.
SurfaceItem Surface(int id, int type = 1, const QString& name = QString()) {
    SurfaceItem s;
    s.SetId(id);
    s.SetType(type);
    s.SetName(name.isEmpty() ? QStringLiteral("Source %1").arg(id) : name);
    return s;
}

// Builds a row the way the tests read it back: the text is the id, which Keys() collects, and the
// source itself lies under the Surface role. The row is allocated here without an owner, so the
// caller must append it to a model, which then deletes it.
QStandardItem* Row(const SurfaceItem& s) {
    auto* row = new QStandardItem(QString::number(s.GetId()));
    row->setData(QVariant::fromValue(s), SourceRole::Surface);
    return row;
}

// A cast tile 242 x 92 (and its name strip) painted over red, its thumbnail white.
QImage PaintedCastTile(const SurfaceItem& surface, const QSize& thumbnail, bool onScreen = false) {
    // The model, the delegate and the option live only for this one paint. The result is a plain
    // image, so callers can measure it after these are gone.
    QStandardItemModel model;
    model.appendRow(Row(surface));
    model.item(0)->setData(onScreen, SourceRole::OnScreen);
    QPixmap picture(thumbnail);
    picture.fill(Qt::white);
    model.item(0)->setData(picture, SourceRole::Thumbnail);
    SourceCastDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 242, 92 + kSourceNameHeight);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    // Red is the marker for pixels that the delegate leaves alone, and white marks the thumbnail.
    // A test can thus tell the picture, the painted bars and an unpainted gap apart by colour.
    image.fill(Qt::red);
    {
        // The inner block ends the painter before the image is returned. A painter still active on
        // the image would hold on to it while it is being handed out.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    return image;
}

// The toasts now shown, by text.
QStringList Toasts() {
    QStringList texts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) texts.append(t->Text());
    return texts;
}

// Gathers guarded pointers first and deletes afterwards. If deleting one toast takes another with
// it, that entry turns null and its delete does nothing, where a plain pointer would be deleted
// twice.
void CloseToasts() {
    QList<QPointer<KRToast>> toasts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<KRToast*>(w)) toasts.append(t);
    for (const QPointer<KRToast>& t : toasts) delete t.data();
}

// A null menu gives an empty list, so a comparison fails with a readable message instead of
// crashing. Texts keep the menu's order, and a separator would appear as an empty text, so an
// exact comparison also notices extra separators.
QStringList ActionTexts(QMenu* menu) {
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions()) texts.append(a->text());
    return texts;
}

// Needs a menu and returns the first action with exactly this text, or null. Callers trigger the
// result at once, so the text must be one that the menu offers in the state the test has set up.
QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Delivers the press directly, so its handler has run when this returns. Posting it would leave
// the effect to a later turn of the event loop, and the checks that follow a press without waiting
// would come too early.
void Press(QWidget* w, const QPoint& at) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The released button is named as the cause while the held buttons are empty, because Qt reports
// the button state as it is after the event.
void Release(QWidget* w, const QPoint& at) {
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

// Qt Test calls the private slots as tests, apart from the four reserved names and the "_data"
// functions that supply rows. The helpers must therefore stay outside the slots section, or they
// would be run as tests themselves.
class TestSourcePanel : public QObject {
    Q_OBJECT
private:
    // Holds the settings file and the saved requests of the last test, so that a run does not
    // touch the user's own settings. The directory goes when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<AppManager> m_app;
    // The feed writes through the default AppManager's DataCenter, so it may only exist while the
    // application object does. Without it the box's surface pushes would not be copied into
    // DataCenter by this fixture.
    std::unique_ptr<SurfaceFeed> m_feed;

    // Valid only between initTestCase() and cleanupTestCase(), since it goes through the
    // application object that these create and release.
    DataCenter* Data() { return m_app->GetDataCenter(); }
    // Returns the payloads of the requests with this name, oldest first, since the log was last
    // cleared. Subscriptions are logged under a name with the prefix "subscribe:", so they are
    // counted apart from ordinary requests.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    // The box's cast lists, pushed and applied.
    void Casts(const QJsonArray& top, const QJsonArray& fixed, const QJsonArray& teacher, const QJsonArray& student,
               const QJsonArray& normal) {
        // The count is read before the box is changed, so a push that arrives quickly still counts
        // as new. If the wait fails, the macro leaves only this helper and the calling test goes
        // on, so callers wait for their expected rows as well.
        const int before = m_feed->pushes;
        SetCastSources(m_box.get(), top, fixed, teacher, student, normal);
        QTRY_VERIFY_WITH_TIMEOUT(m_feed->pushes > before, kWait);
    }
    // Reads the row texts in list order. For cast rows the text is the source's id, so a single
    // comparison checks which sources are listed and in what order.
    QStringList Keys(QStandardItemModel* model) {
        QStringList keys;
        for (int r = 0; r < model->rowCount(); ++r) keys.append(model->item(r)->text());
        return keys;
    }
    // Gives a cast page that is sized and visible before its list is refreshed. Menu positions,
    // row rectangles and button visibility are measured on it, and those need a laid out page. The
    // caller owns the controller, which in turn deletes its page.
    std::unique_ptr<SourceCastWidgetController> ShownCast() {
        auto c = std::make_unique<SourceCastWidgetController>();
        QWidget* w = c->Widget();
        w->resize(kListWidth, kListHeight);
        w->show();
        c->RefreshList();
        return c;
    }
    // Returns only after the page's first query is in the box's log. Tests that compare the exact
    // sequence of requests rely on that query being the first entry, and on init() having emptied
    // the log before.
    std::unique_ptr<SourceBookMarkWidgetController> ShownBookMarks() {
        auto c = std::make_unique<SourceBookMarkWidgetController>();
        QWidget* w = c->Widget();
        w->resize(kListWidth * 2, kListHeight);
        w->show();
        c->RefreshList();
        // The macro expands to a plain "return;" on failure, which does not compile in a function
        // that returns a pointer. The lambda returns nothing and so takes that return; on a
        // timeout the controller is still handed back.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!Logged("RemoteBookMarkOperate").isEmpty(), kWait); }();
        return c;
    }
    // The centre of a row in the viewport's coordinates, which is also what CreateRightMenu() is
    // given in these tests. The page must have been laid out and the row must exist, or the
    // rectangle is empty and the point meaningless.
    QPoint RowCentre(SourceBaseWidget* w, int row) {
        return w->ListView()->visualRect(w->ListView()->model()->index(row, 0)).center();
    }

private slots:
    void initTestCase() {
        // The checks name texts by their ids ("#548"), whoever starts the test.
        qputenv("ORVANTA_TEXT_IDS", "1");
        // Keeps Qt's standard paths in their test locations. This and the settings path below are
        // set before the application object is made, so that whatever it reads at its start
        // already comes from the test's places.
        QStandardPaths::setTestModeEnabled(true);
        // Registering at run time lets these types pass through queued signals and be recorded by
        // a signal spy, which both need to copy a value knowing only its type.
        qRegisterMetaType<SurfaceItem>();
        qRegisterMetaType<RemoteSurfaceOperateManager::TYPE>();
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        CapturedLog::Install(&g_log);
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        o.pin = kPin;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        // The order from here on is needed: the login uses the running box and the shared
        // managers, the status sync needs the login, and the feed subscribes on that same
        // connection.
        m_app = std::make_unique<AppManager>();
        QVERIFY(LogInWithPin(*m_box, kPin));
        m_app->StartStatusSync();
        // Waits until the box itself counts the subscriber. A status that a test changes before
        // this moment could be missed, as no one would be listening for it yet. The surface feed
        // below is awaited for the same reason.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("BoxStatusNotify"), 1, kWait);
        m_feed = std::make_unique<SurfaceFeed>();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSurfaceUpdateNotify"), 1, kWait);
    }
    // Releases in the reverse order of creation: the feed before the application it writes to, and
    // both before the box they talk to. The log capture goes last, so that messages written during
    // the teardown are still caught.
    void cleanupTestCase() {
        m_feed.reset();
        m_app.reset();
        m_box.reset();
        CapturedLog::Uninstall();
    }
    // Qt Test calls this before every test and every data row. It undoes what a test may leave in
    // the shared box and DataCenter: an unused refusal, the edit mode, sharing, features, the
    // lesson header, the font size, toasts and bookmarks.
    void init() {
        m_box->ClearRefusals();
        Data()->UpdateSubScreenEditStatus(false);
        Data()->UpdateShareStatus(false, ShareStatus());
        Data()->UpdateFeatureSupport(FeatureSupport());
        Data()->UpdateHDKTLessonHeaderData(HDKTLessonHeaderData());
        m_app->SaveFontSizeType(0);
        CloseToasts();
        SetBookMarks(m_box.get(), {});
        // Last, so that requests already logged because of the resets above do not count for the
        // coming test. A test can then expect its own first request at the head of the log.
        m_box->ClearRequestLog();
    }

    // ---- framework ----

    void dragWritesOneSurface() {
        SourceBaseModel model;
        SurfaceItem s = Surface(7, 2, "Board");
        s.SetUUID("u-7");
        s.SetFilePath("/x");
        model.appendRow(Row(s));
        // Starts from the pressed state so that the final check means something: making the drag
        // data must bring the state back to 0. A row left pressed would keep looking held, since
        // the drag swallows the release.
        model.item(0)->setData(SourceMouse::Pressed, SourceRole::MouseState);
        // The model creates the drag data for its caller, who has to delete it, hence the smart
        // pointer. The streamed item is compared as a whole below, so the id, type, name, UUID and
        // path set above must come through the stream.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(0, 0)}));
        QVERIFY(mime);
        QCOMPARE(mime->formats(), QStringList{"custom/surface"});
        // Read back the way the live picture's drop reads it.
        QByteArray bytes = mime->data("custom/surface");
        QDataStream in(&bytes, QIODevice::ReadOnly);
        SurfaceItem back;
        in >> back;
        QVERIFY(back == s);
        QCOMPARE(model.item(0)->data(SourceRole::MouseState).toInt(), 0);
    }
    // Three things must give no drag data at all: a row whose type is -1, a row whose photo data
    // says it is a folder, and an empty selection. A null result is what keeps the view from
    // starting a drag.
    void dragRefusesNonSources() {
        SourceBaseModel model;
        model.appendRow(Row(Surface(1, -1)));
        SurfaceItem file = Surface(2, 7);
        model.appendRow(Row(file));
        PhotoModel folder;
        folder.SetIsDir(true);
        model.item(1)->setData(QVariant::fromValue(folder), SourceRole::Photo);
        QVERIFY(!model.mimeData({model.index(0, 0)}));
        QVERIFY(!model.mimeData({model.index(1, 0)}));
        QVERIFY(!model.mimeData({}));
        PhotoModel plain;
        model.item(1)->setData(QVariant::fromValue(plain), SourceRole::Photo);
        delete model.mimeData({model.index(1, 0)});
    }

    // A thumbnail is fitted into its tile at its own aspect, centred, never stretched.
    void castThumbnailKeepsAspect_data() {
        // The expected areas come from fitting into 242 x 92. A 320 x 180 thumbnail at full height
        // is 92 * 16 / 9 = 163 wide, cut down, which leaves 79 pixels: 40 to the left and 39 to
        // the right. A 400 x 100 one at full width is 242 / 4 = 60 high, which leaves 16 above and
        // 16 below.
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QRect>("shown");
        // The tile's picture is 242 x 92 (the row less its name strip).
        QTest::newRow("16:9 between bars left and right") << QSize(320, 180) << QRect(40, 0, 163, 92);
        QTest::newRow("4:1 between bars above and below") << QSize(400, 100) << QRect(0, 16, 242, 60);
    }
    void castThumbnailKeepsAspect() {
        QFETCH(QSize, thumbnail);
        QFETCH(QRect, shown);
        const QImage image = PaintedCastTile(Surface(1), thumbnail);
        QRect white;
        // Joins the white pixels into their bounding rectangle and compares it exactly, so an
        // error of one pixel in size or position fails. Only the upper 92 rows are read, because
        // the name strip below may contain light text.
        for (int y = 0; y < 92; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255)) white |= QRect(x, y, 1, 1);
        QCOMPARE(white, shown);
        // The rest of the picture is the empty picture's colour, not left unpainted.
        const QPoint corner = shown.left() > 0 ? QPoint(1, 46) : QPoint(121, 1);
        // The sample point lies in whichever bar exists: with the picture starting at x = 40 it is
        // (1, 46) in the left bar, and with a picture of full width it is (121, 1) in the bar
        // above. Red there would mean that the bar was not painted.
        QCOMPARE(image.pixelColor(corner), KRTheme::Color("dark"));
    }
    // The frame of a source on screen goes round its picture, not round the bars beside it.
    void castOnScreenFrameRoundThePicture_data() {
        // The same two shapes as in the aspect test, so the frame is tried with bars at the sides
        // and with bars above and below.
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("16:9 between bars left and right") << QSize(320, 180) << QRect(40, 0, 163, 92);
        QTest::newRow("4:1 between bars above and below") << QSize(400, 100) << QRect(0, 16, 242, 60);
    }
    void castOnScreenFrameRoundThePicture() {
        QFETCH(QSize, thumbnail);
        QFETCH(QRect, shown);
        const QImage image = PaintedCastTile(Surface(1), thumbnail, true);
        const QColor accent = KRTheme::Color("accent");
        QRect framed;
        // Counts only pixels of exactly the accent colour. Smoothed edge pixels are blends and
        // drop out, which is why the size check below asks for more than nine tenths of the
        // picture and not for all of it.
        for (int y = 0; y < 92; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == accent) framed |= QRect(x, y, 1, 1);
        QVERIFY(!framed.isEmpty());
        QVERIFY2(shown.contains(framed), qPrintable(QString("frame %1,%2 %3x%4").arg(framed.x()).arg(framed.y())
                                                        .arg(framed.width()).arg(framed.height())));
        // Lying inside the picture is not enough, as a small mark would do that too. For the 163 x
        // 92 picture the accent pixels must span more than 146 by 82, which only a frame round it,
        // not the check mark alone, can reach.
        QVERIFY2(framed.width() > shown.width() * 9 / 10 && framed.height() > shown.height() * 9 / 10,
                 "the frame does not go round the picture");
    }
    // A pinned source on screen shows both marks: the pin beside the frame's check, not under it.
    void castPinMarkBesideTheCheck() {
        SurfaceItem pinned = Surface(1);
        // Sub type 1 is what marks a source as pinned: a source from the box's top list carries
        // it, and a source gets it once the pin action has taken effect.
        pinned.SetSubType(1);
        const QImage image = PaintedCastTile(pinned, QSize(320, 180), true);
        const QRect shown(40, 0, 163, 92);
        const QColor accent = KRTheme::Color("accent");
        const QColor pin = KRTheme::Color("warning");
        QRect check;  // the check mark's round, in the picture's top right quarter
        QRect mark;
        // Searches rows 0 to 29 and columns 121 to 195, the upper right part of the picture. The
        // right limit stops short of the picture's edge at 202, so that the frame's right side is
        // not taken for a part of the check.
        for (int y = 0; y < 30; ++y)
            for (int x = shown.center().x(); x < shown.right() - 6; ++x) {
                // The frame's top side has the same accent colour as the check, so the first six
                // rows are left out for the check. The pin has a colour of its own and needs no
                // such limit.
                if (y > 5 && image.pixelColor(x, y) == accent) check |= QRect(x, y, 1, 1);
                if (image.pixelColor(x, y) == pin) mark |= QRect(x, y, 1, 1);
            }
        // Both marks must be at least 10 pixels wide. Without these lines an unpainted mark would
        // give an empty rectangle, which intersects nothing, and the overlap check would pass for
        // the wrong reason.
        QVERIFY(check.width() >= 10);
        QVERIFY(mark.width() >= 10);
        QVERIFY2(!mark.intersects(check), qPrintable(QString("pin %1..%2, check %3..%4")
                                                         .arg(mark.left()).arg(mark.right()).arg(check.left()).arg(check.right())));
    }
    // A pinned cast's mark stands on its picture's corner, not in the bar beside it.
    void castPinMarkOnThePicture() {
        SurfaceItem pinned = Surface(1);
        pinned.SetSubType(1);
        const QImage image = PaintedCastTile(pinned, QSize(320, 180));
        const QRect shown(40, 0, 163, 92);  // the 16:9 picture between its bars
        // The picture's last column is 202, so this square covers columns 185 to 200 and rows 2 to
        // 17, just inside the corner.
        const QRect mark(shown.right() - 17, shown.top() + 2, 16, 16);
        int marked = 0;
        // The thumbnail is pure white, so a pixel of another colour must come from the mark. More
        // than 64 of the 256 pixels have to differ, which leaves the mark's exact shape free.
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                marked += image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY2(marked > 16 * 16 / 4, "no pin mark on the picture's corner");
        const QColor bar = KRTheme::Color("dark");
        // The bar to the right of the picture, columns 203 to 241, must keep its plain colour at
        // the mark's height. A mark placed by the tile's corner instead of the picture's would
        // show up here.
        for (int y = 2; y < 18; ++y)
            for (int x = shown.right() + 1; x < 242; ++x)
                QCOMPARE(image.pixelColor(x, y), bar);
    }

    void mouseState_data() {
        // Each row gives a state, one event and the state expected after it: 16 for a pointer over
        // the picture, 32 for a press and 0 for neither. Moving with the button held keeps 32, a
        // release over the picture falls back to 16 and not to 0, and the name strip clears the
        // state.
        QTest::addColumn<int>("type");
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("inPicture");
        QTest::addColumn<int>("after");
        QTest::newRow("hover picture") << int(QEvent::MouseMove) << Qt::MouseButtons() << 0 << true << 16;
        QTest::newRow("press picture") << int(QEvent::MouseButtonPress) << Qt::MouseButtons(Qt::LeftButton) << 16 << true << 32;
        QTest::newRow("move held") << int(QEvent::MouseMove) << Qt::MouseButtons(Qt::LeftButton) << 32 << true << 32;
        QTest::newRow("release") << int(QEvent::MouseButtonRelease) << Qt::MouseButtons() << 32 << true << 16;
        QTest::newRow("name strip") << int(QEvent::MouseMove) << Qt::MouseButtons() << 16 << false << 0;
    }
    void mouseState() {
        QFETCH(int, type);
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(int, before);
        QFETCH(bool, inPicture);
        QFETCH(int, after);
        QStandardItemModel model;
        model.appendRow(Row(Surface(1)));
        model.item(0)->setData(before, SourceRole::MouseState);
        SourceCastDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 110);
        // In a row 110 pixels high the picture takes the upper 92 and the name strip the rest, so
        // y = 50 lies on the picture and y = 100 on the strip.
        const QPoint at = inPicture ? QPoint(100, 50) : QPoint(100, 100);
        // A move has no causing button in Qt, only a set of held ones, while a press or release
        // names the left button. An event built otherwise would not look like one that the view
        // passes on.
        QMouseEvent e(QEvent::Type(type), at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        delegate.editorEvent(&e, &model, option, model.index(0, 0));
        QCOMPARE(model.item(0)->data(SourceRole::MouseState).toInt(), after);
    }

    void clickReportsPictureAndRect() {
        auto c = ShownCast();
        SourceBaseWidget* w = qobject_cast<SourceBaseWidget*>(c->Widget());
        c->Model()->appendRow(Row(Surface(5)));
        QSignalSpy spy(c.get(), &SourceBaseWidgetController::sourceClicked);
        // The click is handed to the page's handler directly, without a mouse event, so the checks
        // concern only what is reported: the source, its picture's rectangle and a pixmap of that
        // picture.
        const QModelIndex index = c->Model()->index(0, 0);
        const QRect r = w->ListView()->visualRect(index);
        QCOMPARE(r.height(), 110);
        w->OnItemClicked(index);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<SurfaceItem>().GetId(), 5);
        const QRect rect = spy.at(0).at(1).toRect();
        // The reported rectangle leaves out the 18 pixels of the name strip: a row of 110 gives a
        // height of 92. Its corner is in screen coordinates, so a receiver can use it without
        // knowing the list.
        QCOMPARE(rect.size(), QSize(r.width(), r.height() - 18));
        QCOMPARE(rect.topLeft(), w->ListView()->mapToGlobal(r.topLeft()));
        QCOMPARE(spy.at(0).at(2).value<QPixmap>().size(), rect.size());
        // An invalid index must report nothing, so the count stays at 1 from the click before.
        w->OnItemClicked(QModelIndex());
        QCOMPARE(spy.count(), 1);
    }

    // The list has no scroll bar: a shade along its lower edge shows while rows lie below it.
    void shadeWhileRowsFollow() {
        auto c = ShownCast();
        SourceBaseWidget* w = qobject_cast<SourceBaseWidget*>(c->Widget());
        auto* shade = w->ListView()->findChild<QWidget*>(QStringLiteral("scroll-fade"));
        QVERIFY(shade);
        c->Model()->appendRow(Row(Surface(1)));
        // The rows go straight into the model here and not through a box push, so the test itself
        // switches the page from its empty text to the list.
        w->ShowEmpty(false);
        QTRY_VERIFY(w->ListView()->isVisible());
        QTRY_VERIFY(shade->isHidden());
        // Twelve rows of 110 pixels need at least 1320, more than twice the page's height of 600,
        // so some rows must lie below the edge.
        for (int id = 2; id <= 12; ++id) c->Model()->appendRow(Row(Surface(id)));
        QTRY_VERIFY(!shade->isHidden());
        const QRect viewport = w->ListView()->viewport()->geometry();
        QCOMPARE(shade->geometry().bottom(), viewport.bottom());
        QCOMPARE(shade->width(), viewport.width());
        QScrollBar* bar = w->ListView()->verticalScrollBar();
        // The shade has to follow three separate causes: scrolling to the end hides it, scrolling
        // back shows it, and removing rows until one is left hides it without any scrolling by the
        // user.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(shade->isHidden());
        bar->setValue(0);
        QTRY_VERIFY(!shade->isHidden());
        c->Model()->removeRows(1, c->Model()->rowCount() - 1);
        QTRY_VERIFY(shade->isHidden());
    }

    void swipe_data() {
        // The limit is 40 pixels and must be exceeded: 40 reports nothing and 41 does. A swipe to
        // the left reports true and one to the right false, with mouse and touch alike, and a
        // touch with two points is ignored even at 80.
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<int>("points");
        QTest::addColumn<QVariantList>("emitted");
        QTest::newRow("mouse 40 right") << 40 << false << 1 << QVariantList();
        QTest::newRow("mouse 40 left") << -40 << false << 1 << QVariantList();
        QTest::newRow("mouse 41 right") << 41 << false << 1 << QVariantList{false};
        QTest::newRow("mouse 41 left") << -41 << false << 1 << QVariantList{true};
        QTest::newRow("touch 41 right") << 41 << true << 1 << QVariantList{false};
        QTest::newRow("touch 41 left") << -41 << true << 1 << QVariantList{true};
        QTest::newRow("touch two points") << 80 << true << 2 << QVariantList();
    }
    void swipe() {
        QFETCH(int, dx);
        QFETCH(bool, touch);
        QFETCH(int, points);
        QFETCH(QVariantList, emitted);
        SourceBaseWidget w;
        w.resize(kListWidth, kListHeight);
        w.show();
        SourceBaseListView* view = w.ListView();
        QSignalSpy spy(&w, &SourceBaseWidget::swapShowRightPannel);
        const QPoint start(100, 100), end(100 + dx, 160);  // the vertical distance plays no part
        if (!touch) {
            // The list logs the start and the stop of a mouse swipe. The log is cleared first so
            // that lines from an earlier row cannot satisfy the two checks.
            g_log.clear();
            Press(view->viewport(), start);
            Release(view->viewport(), end);
            QVERIFY(g_log.containsText("m_startPos"));
            QVERIFY(g_log.containsText("stopPos"));
        } else {
            // Makes the given number of touch points, 30 pixels apart vertically, each with its
            // own id. Every point moves by the same distance, so with two points only their number
            // can be the reason for ignoring the swipe.
            auto pointsAt = [points](const QPoint& p, Qt::TouchPointState state) {
                QList<QTouchEvent::TouchPoint> list;
                for (int i = 0; i < points; ++i) {
                    QTouchEvent::TouchPoint tp(i);
                    tp.setPos(p + QPoint(0, i * 30));
                    tp.setState(state);
                    list.append(tp);
                }
                return list;
            };
            QTouchEvent begin(QEvent::TouchBegin, nullptr, Qt::NoModifier, Qt::TouchPointPressed,
                              pointsAt(start, Qt::TouchPointPressed));
            QTouchEvent finish(QEvent::TouchEnd, nullptr, Qt::NoModifier, Qt::TouchPointReleased,
                               pointsAt(end, Qt::TouchPointReleased));
            // The list must report the touch begin as handled. Qt sends the rest of a touch
            // sequence only to a widget that took its beginning, so a refusal here would mean that
            // the end is not delivered in real use.
            QVERIFY(view->event(&begin));
            QVERIFY(view->event(&finish));
        }
        QVariantList got;
        // Collects every report, not only the last one. A swipe reported twice fails just as one
        // in the wrong direction does, and an empty list stands for no report.
        for (const QList<QVariant>& args : spy) got.append(args.at(0));
        QCOMPARE(got, emitted);
    }

    void thumbnailsByExactKey() {
        auto c = ShownCast();
        // The ids share digits on purpose: "3" is a part of both "13" and "31". A lookup that
        // matched a part of the key would put the picture on a wrong row.
        Casts({}, {}, {}, {}, {SurfaceJson(13, "a"), SurfaceJson(3, "b"), SurfaceJson(31, "c")});
        QTRY_COMPARE_WITH_TIMEOUT(Keys(c->Model()), (QStringList{"13", "3", "31"}), kWait);
        QPixmap picture(16, 9);
        picture.fill(Qt::red);
        Data()->UpdateSurfaceThumbnail(3, picture);
        // Equal cache keys mean that the row holds this very pixmap and not one that merely looks
        // like it. The two neighbours must still have no thumbnail at all.
        QCOMPARE(c->Model()->item(1)->data(SourceRole::Thumbnail).value<QPixmap>().cacheKey(), picture.cacheKey());
        QVERIFY(c->Model()->item(0)->data(SourceRole::Thumbnail).isNull());
        QVERIFY(c->Model()->item(2)->data(SourceRole::Thumbnail).isNull());
    }

    void screenMode_data() {
        // The marks are listed in row order for the ids 13, 3 and 31. The first row names its ids
        // in another order than the list, and the second names an id that no row has, which must
        // mark nothing.
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("two ids") << QList<int>{31, 3} << QList<bool>{false, true, true};
        QTest::newRow("unmatched") << QList<int>{99} << QList<bool>{false, false, false};
        QTest::newRow("none") << QList<int>() << QList<bool>{false, false, false};
    }
    void screenMode() {
        QFETCH(QList<int>, ids);
        QFETCH(QList<bool>, marks);
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(13, "a"), SurfaceJson(3, "b"), SurfaceJson(31, "c")});
        QTRY_COMPARE_WITH_TIMEOUT(Keys(c->Model()), (QStringList{"13", "3", "31"}), kWait);
        ScreenModeData all;
        // First marks all three rows, so that the second update has marks to take away. Starting
        // from unmarked rows, a list that only sets marks and does not clear them would pass the
        // "none" and "unmatched" rows.
        all.SetSwitchIdList({13, 3, 31});
        Data()->UpdateSwitchScreenModeData(all);
        ScreenModeData mode;
        mode.SetSwitchIdList(ids);
        Data()->UpdateSwitchScreenModeData(mode);
        QList<bool> got;
        for (int r = 0; r < 3; ++r) got.append(c->Model()->item(r)->data(SourceRole::OnScreen).toBool());
        QCOMPARE(got, marks);
    }

    void renameOfSpacesSendsEmptyName() {
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(4, "Tablet")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        auto* w = c->CastWidget();
        // CreateRightMenu() gives the menu to its caller, here held by a smart pointer. It is
        // called with a position, and the row under that position is the one that the menu's
        // actions work on.
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 0)));
        QVERIFY(menu);
        ActionNamed(menu.get(), "#548")->trigger();
        KRMessageBox* box = w->MessageBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#548"));
        KRLineEdit* edit = box->textInput()->lineEdit();
        QCOMPARE(edit->text(), QString("Tablet"));
        QVERIFY(!w->CreateRightMenu(QPoint(5, 300)));  // empty space: no menu
        QCOMPARE(edit->maxLength(), 200);
        // Three spaces come down to an empty name, and the dialog still accepts it and sends the
        // request. The checks below expect operation 3 with source id 4 and an empty Name.
        edit->setText("   ");
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        const QJsonObject sent = Logged("RemoteSurfaceOperate").first();
        QCOMPARE(sent.value("OperateType").toInt(), 3);
        QCOMPARE(sent.value("OperateList").toArray().first().toObject().value("Name").toString(), QString());
        QCOMPARE(sent.value("OperateList").toArray().first().toObject().value("Id").toInt(), 4);
    }

    void nameFont_data() {
        // Type 0, nothing chosen, gives the same 14 pixels as the large type 3. Since init() saves
        // 0 before each row, a size left by the row before cannot make the next one pass.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("pixels");
        QTest::newRow("small") << 1 << 10;
        QTest::newRow("middle") << 2 << 12;
        QTest::newRow("large") << 3 << 14;
        QTest::newRow("unset") << 0 << 14;
    }
    void nameFont() {
        QFETCH(int, type);
        QFETCH(int, pixels);
        m_app->SaveFontSizeType(type);
        QCOMPARE(SourceCastDelegate::NameFont(QFont()).pixelSize(), pixels);
    }

    // ---- source menu ----

    void menuStartsOnCastOnce() {
        SourceMenuController c;
        // Stands between the menu and the controller: it passes the request for a page on and
        // counts it by page. The counts show that a page is fetched only when its tab is chosen,
        // and that the start fetches the cast page alone and once.
        struct Counting : SourceMenu::Callback {
            SourceMenuController* c = nullptr;
            QList<int> calls{0, 0, 0, 0};
            QWidget* WidgetAt(int i) override {
                ++calls[i];
                return c->WidgetAt(i);
            }
        } counting;
        counting.c = &c;
        SourceMenu menu;
        menu.SetCallback(&counting);
        QCOMPARE(counting.calls, (QList<int>{1, 0, 0, 0}));
        QVERIFY(menu.TabButton(SourceMenu::PageCast)->isChecked());
        // The file page is number 3, so its count is the last of the four. Returning to the cast
        // tab fetches that page again, so a callback must be ready to be asked for the same page
        // repeatedly.
        menu.TabButton(SourceMenu::PageFile)->click();
        QCOMPARE(counting.calls, (QList<int>{1, 0, 0, 1}));
        menu.TabButton(SourceMenu::PageCast)->click();
        QCOMPARE(counting.calls, (QList<int>{2, 0, 0, 1}));
        QCOMPARE(menu.CurrentPage(), c.ListController(0)->Widget());
        // Takes the callback away before the controller's own menu comes into play, so that the
        // counting object gets no further requests.
        menu.SetCallback(nullptr);

        // The controller's own menu.
        auto* own = qobject_cast<SourceMenu*>(c.Widget());
        QVERIFY(own->TabButton(SourceMenu::PageCast)->isChecked());
        QCOMPARE(own->CurrentPage(), c.ListController(0)->Widget());
        own->resize(400, 600);
        own->show();
        QVERIFY(QTest::qWaitForWindowExposed(own));
        QStringList order;
        QList<QPushButton*> buttons;
        for (int i = 0; i < 4; ++i) buttons.append(own->TabButton(i));
        // Sorts by position on the screen, because the page numbers do not follow it: the file tab
        // is number 3 but stands second. The guest tab is hidden while nothing is shared, which
        // leaves three names.
        std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
        for (QPushButton* b : buttons)
            if (b->isVisible()) order.append(b->objectName());
        QCOMPARE(order, (QStringList{"cast-btn", "file-btn", "group-btn"}));
        QCOMPARE(own->TabButton(0)->size(), QSize(49, 50));
    }

    void shareStateSwapsGroupTabs() {
        SourceMenuController c;
        auto* menu = qobject_cast<SourceMenu*>(c.Widget());
        menu->show();
        QVERIFY(menu->TabButton(SourceMenu::PageGroup)->isVisible());
        QVERIFY(!menu->TabButton(SourceMenu::PageGroupGuest)->isVisible());
        // Selects the very tab that the next change takes away. The menu must then fall back to
        // the cast page, or it would go on showing a page that has no visible tab.
        menu->TabButton(SourceMenu::PageGroup)->click();
        QCOMPARE(menu->SelectedIndex(), int(SourceMenu::PageGroup));
        ShareStatus guest;
        // Share value 2 is the guest's side of a group. It swaps the group tab for the guest tab,
        // and the end of sharing swaps them back.
        guest.SetValue(2);
        Data()->UpdateShareStatus(true, guest);
        QCOMPARE(menu->SelectedIndex(), int(SourceMenu::PageCast));
        QVERIFY(!menu->TabButton(SourceMenu::PageGroup)->isVisible());
        QVERIFY(menu->TabButton(SourceMenu::PageGroupGuest)->isVisible());
        Data()->UpdateShareStatus(false, ShareStatus());
        QVERIFY(menu->TabButton(SourceMenu::PageGroup)->isVisible());
        QVERIFY(!menu->TabButton(SourceMenu::PageGroupGuest)->isVisible());
    }

    void cornerFollowsResize() {
        SourceMenu menu;
        menu.resize(300, 500);
        QSignalSpy spy(&menu, &SourceMenu::saveRequestJson);
        const QPoint oldCorner(290, 490);
        // The hidden corner has to be worked out from the current size. After growing from 300 x
        // 500 to 400 x 700, three presses at the old place count for nothing, and three at 10
        // pixels from the new corner give one signal.
        menu.resize(400, 700);
        for (int i = 0; i < 3; ++i) Press(&menu, oldCorner);
        QCOMPARE(spy.count(), 0);
        for (int i = 0; i < 3; ++i) Press(&menu, QPoint(390, 690));
        QCOMPARE(spy.count(), 1);
    }

    // The panel sits beside the live picture as in the main window: the picture takes what the
    // panel leaves, so a panel that changes width with its tab moves the picture.
    void tabsKeepPanelWidth_data() {
        // Each row lists the tabs to visit and ends on the cast tab, where the panel started.
        // Leaving and coming back are both covered, in the three situations that change which
        // group page is offered.
        QTest::addColumn<bool>("groupSend");
        QTest::addColumn<int>("shareState");
        QTest::addColumn<QList<int>>("tabs");
        QTest::newRow("files, groups, back to cast") << false << 0
                                                     << QList<int>{SourceMenu::PageFile, SourceMenu::PageGroup,
                                                                   SourceMenu::PageCast};
        QTest::newRow("groups with group control") << true << 1
                                                   << QList<int>{SourceMenu::PageGroup, SourceMenu::PageFile,
                                                                 SourceMenu::PageCast};
        QTest::newRow("group guests") << false << 2
                                      << QList<int>{SourceMenu::PageGroupGuest, SourceMenu::PageFile,
                                                    SourceMenu::PageCast};
    }
    void tabsKeepPanelWidth() {
        QFETCH(bool, groupSend);
        QFETCH(int, shareState);
        QFETCH(QList<int>, tabs);
        FeatureSupport features;
        features.SetGroupSend(groupSend);
        Data()->UpdateFeatureSupport(features);
        ShareStatus share;
        share.SetValue(shareState);
        Data()->UpdateShareStatus(shareState != 0, share);

        // The window outlives the controller, which deletes its menu.
        QWidget window;
        SourceMenuController c;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* picture = new QWidget(&window);
        // Only the picture has a stretch factor, so it receives whatever width the panel does not
        // take. If the panel grew by one pixel, the picture would shrink by one and both geometry
        // checks would fail.
        row->addWidget(picture, 1);
        row->addWidget(c.Widget(), 0);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* menu = qobject_cast<SourceMenu*>(c.Widget());
        QCOMPARE(menu->SelectedIndex(), int(SourceMenu::PageCast));
        QTRY_VERIFY(menu->CurrentPage() && menu->CurrentPage()->isVisible());
        const QRect panel = menu->geometry();
        const QRect live = picture->geometry();
        // Makes sure that a page is really open beside the tab column. With only the tabs showing,
        // the panel would keep its width without proving anything about the pages.
        QVERIFY(panel.width() > SourceMenu::kTabWidth);
        for (int tab : tabs) {
            QVERIFY2(menu->TabButton(tab)->isVisible(), qPrintable(QString::number(tab)));
            menu->TabButton(tab)->click();
            QCOMPARE(menu->SelectedIndex(), tab);
            QTRY_VERIFY(menu->CurrentPage() && menu->CurrentPage()->isVisible());
            // A new page can post a layout request that is carried out only in the event loop.
            // Without this step the comparison could read the old geometry and miss a jump that
            // the user would see.
            QApplication::processEvents();
            QCOMPARE(menu->geometry(), panel);
            QCOMPARE(picture->geometry(), live);
            // The page fills the panel's page side, whatever its own wish.
            QCOMPARE(menu->CurrentPage()->width(), panel.width() - menu->TabButton(tab)->parentWidget()->width());
        }
        Data()->UpdateShareStatus(false, ShareStatus());
    }

    // ---- cast list ----

    void castOrderAndPin() {
        auto c = ShownCast();
        // The five groups come from the box as separate lists and are shown as one, in this order.
        // Each gets a single source numbered by its place, so a swapped group shows at once in the
        // keys.
        Casts({SurfaceJson(1, "top")}, {SurfaceJson(2, "fixed")}, {SurfaceJson(3, "teacher")}, {SurfaceJson(4, "student")},
              {SurfaceJson(5, "normal")});
        QTRY_COMPARE_WITH_TIMEOUT(Keys(c->Model()), (QStringList{"1", "2", "3", "4", "5"}), kWait);
        QCOMPARE(c->Model()->item(0)->data(SourceRole::Surface).value<SurfaceItem>().GetSubType(), 1);
        QVERIFY(!c->CastWidget()->IsEmptyShown());
        // A menu offers either unpin (#545) or pin (#544), depending on the row it was opened on.
        // Row 0 comes from the top list and row 4 from the ordinary one.
        std::unique_ptr<QMenu> top(c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 0)));
        QVERIFY(ActionTexts(top.get()).contains("#545"));
        QVERIFY(!ActionTexts(top.get()).contains("#544"));
        std::unique_ptr<QMenu> normal(c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 4)));
        QVERIFY(ActionTexts(normal.get()).contains("#544"));
        Casts({}, {}, {}, {}, {});
        QTRY_VERIFY_WITH_TIMEOUT(c->CastWidget()->IsEmptyShown(), kWait);
        QCOMPARE(c->CastWidget()->EmptyText()->text(), QString("#541"));
        // The empty page's text wraps a gap inside the panel's edges, never touching them.
        const QLabel* empty = c->CastWidget()->EmptyText();
        QVERIFY(empty->contentsRect().left() >= KRTheme::Gap());
        // The last column of a widget is its width minus 1, so this difference is the free space
        // to the right of the text, matching the left side checked above.
        QVERIFY(empty->width() - 1 - empty->contentsRect().right() >= KRTheme::Gap());
    }

    void castMenuConditions_data() {
        // Read as rules, the rows say: #552 needs the group feature and disappears for a share
        // guest; #551 is there for types 1, 2, 3 and 16 but not for 4; #1549 needs both id 1000
        // and lesson type 1, with 999 and lesson type 2 as the near misses.
        QTest::addColumn<int>("share");
        QTest::addColumn<bool>("groupSend");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("group send") << 0 << true << 1 << 5 << 0 << QStringList{"#544", "#548", "#552", "#551"};
        QTest::newRow("guest share") << 2 << true << 2 << 5 << 0 << QStringList{"#544", "#548", "#551"};
        QTest::newRow("no group flag") << 0 << false << 3 << 5 << 0 << QStringList{"#544", "#548", "#551"};
        QTest::newRow("type 16") << 0 << false << 16 << 5 << 0 << QStringList{"#544", "#548", "#551"};
        QTest::newRow("type 4") << 0 << false << 4 << 5 << 0 << QStringList{"#544", "#548"};
        QTest::newRow("1000 in lesson 1") << 0 << false << 4 << 1000 << 1 << QStringList{"#544", "#548", "#1549"};
        QTest::newRow("1000 in lesson 2") << 0 << false << 4 << 1000 << 2 << QStringList{"#544", "#548"};
        QTest::newRow("999 in lesson 1") << 0 << false << 4 << 999 << 1 << QStringList{"#544", "#548"};
    }
    void castMenuConditions() {
        QFETCH(int, share);
        QFETCH(bool, groupSend);
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(int, lesson);
        QFETCH(QStringList, actions);
        ShareStatus status;
        status.SetValue(share);
        // Sharing, features and lesson are set before the list is filled and the menu made,
        // because the menu is composed from the state at the moment it is created.
        Data()->UpdateShareStatus(share != 0, status);
        FeatureSupport features;
        features.SetGroupSend(groupSend);
        Data()->UpdateFeatureSupport(features);
        HDKTLessonHeaderData header;
        header.SetType(lesson);
        Data()->UpdateHDKTLessonHeaderData(header);
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(id, "s", type)});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        std::unique_ptr<QMenu> menu(c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 0)));
        QCOMPARE(ActionTexts(menu.get()), actions);
    }

    void castActionsSend_data() {
        // The operation numbers as they travel to the box: 1 pins, 2 unpins and 4 closes. Other
        // tests here cover 3 for renaming and 8 for sending to the groups.
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("operate");
        QTest::newRow("pin") << false << "#544" << 1;
        QTest::newRow("unpin") << true << "#545" << 2;
        QTest::newRow("close") << false << "#551" << 4;
    }
    void castActionsSend() {
        QFETCH(bool, pinned);
        QFETCH(QString, action);
        QFETCH(int, operate);
        auto c = ShownCast();
        const QJsonArray one{SurfaceJson(6, "Phone", 2)};
        // The source starts in the top list when the row needs a pinned one and in the ordinary
        // list otherwise. The menu would not offer the wanted action on the other kind.
        Casts(pinned ? one : QJsonArray(), {}, {}, {}, pinned ? QJsonArray() : one);
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        std::unique_ptr<QMenu> menu(c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 0)));
        ActionNamed(menu.get(), action)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        const QJsonObject sent = Logged("RemoteSurfaceOperate").first();
        QCOMPARE(sent.value("OperateType").toInt(), operate);
        QCOMPARE(sent.value("OperateList").toArray().size(), 1);
        QCOMPARE(sent.value("OperateList").toArray().first().toObject().value("Id").toInt(), 6);
        // The box's effect comes back as the list.
        const QStringList after = operate == 4 ? QStringList() : QStringList{"6"};
        QTRY_COMPARE_WITH_TIMEOUT(Keys(c->Model()), after, kWait);
        if (operate != 4) {
            // Reads the row again at each poll. The box answers with a new list, so an item copied
            // before would keep showing the old sub type.
            auto subType = [&c] { return c->Model()->item(0)->data(SourceRole::Surface).value<SurfaceItem>().GetSubType(); };
            QTRY_COMPARE_WITH_TIMEOUT(subType(), operate == 1 ? 1 : 0, kWait);
        }
    }

    void sendGroupIsConfirmed() {
        FeatureSupport features;
        features.SetGroupSend(true);
        Data()->UpdateFeatureSupport(features);
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(8, "Laptop")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        std::unique_ptr<QMenu> menu(c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 0)));
        ActionNamed(menu.get(), "#552")->trigger();
        KRMessageBox* box = c->CastWidget()->MessageBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#553"));
        QCOMPARE(box->message(), QString("#554"));
        // Choosing the action alone must not send anything; the request may leave only after the
        // box's confirmation below has been accepted.
        QVERIFY(Logged("RemoteSurfaceOperate").isEmpty());
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        QCOMPARE(Logged("RemoteSurfaceOperate").first().value("OperateType").toInt(), 8);
        QVERIFY(Toasts().contains("#605"));
        QTRY_VERIFY_WITH_TIMEOUT(!c->CastWidget()->MessageBox(), kWait);
    }

    void screenEditModeBlocksMenuAndClear() {
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(9, "x")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        QVERIFY(c->CastWidget()->ClearButton()->isVisible());
        // The mode is changed at the box and not in DataCenter, so the whole path from the status
        // push to the button is tried. Once DataCenter knows the mode, the button must be hidden
        // already, as the next check does not wait.
        m_box->SetStatusField("SubScreenEdit", true);
        QTRY_VERIFY_WITH_TIMEOUT(Data()->GetSubScreenEditStatus(), kWait);
        QVERIFY(!c->CastWidget()->ClearButton()->isVisible());
        QVERIFY(!c->CastWidget()->CreateRightMenu(RowCentre(c->CastWidget(), 0)));
        m_box->SetStatusField("SubScreenEdit", false);
        QTRY_VERIFY_WITH_TIMEOUT(c->CastWidget()->ClearButton()->isVisible(), kWait);
    }

    // Clear closes the ordinary sources only: with none of them it has nothing to do.
    void clearEnabledByOrdinarySources_data() {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("ordinary");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty list") << false << false << false;
        QTest::newRow("pinned only") << true << false << false;
        QTest::newRow("ordinary sources") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }
    void clearEnabledByOrdinarySources() {
        QFETCH(bool, pinned);
        QFETCH(bool, ordinary);
        QFETCH(bool, enabled);
        auto c = ShownCast();
        // From a full list first, so that the state is set by the change and not left from the start.
        Casts({SurfaceJson(1, "top")}, {}, {}, {}, {SurfaceJson(5, "a")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        QVERIFY(c->CastWidget()->ClearButton()->isEnabled());
        QJsonArray top;
        QJsonArray normal;
        if (pinned) top.append(SurfaceJson(1, "top"));
        if (ordinary) normal.append(SurfaceJson(5, "a"));
        Casts(top, {}, {}, {}, normal);
        // Expects one row for each of the two flags that is set. In the "both" row the count is 2
        // before and after, so there only the push awaited by Casts() stands behind the result.
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), int(pinned) + int(ordinary), kWait);
        QCOMPARE(c->CastWidget()->ClearButton()->isEnabled(), enabled);
    }

    void clearClosesNormalOnly() {
        auto c = ShownCast();
        // Two sources that must stay and two that must go. The request has to name 5 and 6 only,
        // in list order, and afterwards the box's own answer leaves 1 and 2 in the list.
        Casts({SurfaceJson(1, "top")}, {SurfaceJson(2, "fixed")}, {}, {}, {SurfaceJson(5, "a"), SurfaceJson(6, "b")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 4, kWait);
        c->CastWidget()->ClearButton()->click();
        KRMessageBox* box = c->CastWidget()->MessageBox();
        QVERIFY(box);
        QCOMPARE(box->title(), QString("#558"));
        QCOMPARE(box->message(), QString("#559"));
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        const QJsonObject sent = Logged("RemoteSurfaceOperate").first();
        QCOMPARE(sent.value("OperateType").toInt(), 4);
        QList<int> ids;
        for (const QJsonValue& v : sent.value("OperateList").toArray()) ids.append(v.toObject().value("Id").toInt());
        QCOMPARE(ids, (QList<int>{5, 6}));
        QTRY_COMPARE_WITH_TIMEOUT(Keys(c->Model()), (QStringList{"1", "2"}), kWait);
    }

    void ownCastIsStoppedLocally_data() {
        QTest::addColumn<bool>("casting");
        QTest::newRow("casting") << true;
        QTest::newRow("not casting") << false;
    }
    void ownCastIsStoppedLocally() {
        QFETCH(bool, casting);
        // This computer's address toward the box, as the login records it.
        const QString own = testnet::Loopback();
        Device device = Data()->GetDevice();
        device.SetLocalIpv4(own);
        Data()->UpdateDevice(device);
        m_box->SetStatusField("Casting", casting);
        QTRY_COMPARE_WITH_TIMEOUT(Data()->IsCasting(), casting, kWait);
        auto c = ShownCast();
        // Source 12 carries this computer's own address and source 11 does not. The address is
        // what tells a cast from here apart from one of another device.
        Casts({}, {}, {}, {}, {SurfaceJson(11, "Other"), SurfaceJson(12, "Me", 1, 0, own)});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        // Leaves only the requests of the one operation below in the log, so that the counts of
        // both request kinds can be compared exactly.
        m_box->ClearRequestLog();
        c->Operate(RemoteSurfaceOperateManager::TYPE_CLOSE, {c->Model()->item(1)->data(SourceRole::Surface).value<SurfaceItem>()});
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSurfaceOperate").size(), 1, kWait);
        const QJsonArray list = Logged("RemoteSurfaceOperate").first().value("OperateList").toArray();
        // While this computer is casting, its own source is taken out of the close request, which
        // still goes out with an empty list, and the cast is ended by a CastControl request.
        // CastControl is not awaited, so it must have reached the box no later than the other.
        // Without a running cast, the source is closed like any other.
        if (casting) {
            QVERIFY(list.isEmpty());
            QCOMPARE(Logged("CastControl").size(), 1);
            QCOMPARE(m_box->State("status").value("Status").toObject().value("Casting").toBool(), false);
            QTRY_VERIFY_WITH_TIMEOUT(!Data()->IsCasting(), kWait);
        } else {
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().toObject().value("Id").toInt(), 12);
            QVERIFY(Logged("CastControl").isEmpty());
        }
    }

    void refusalShowsBoxMessage() {
        auto c = ShownCast();
        Casts({}, {}, {}, {}, {SurfaceJson(14, "x")});
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        // The refusal applies to the next request of this kind only. The same operation sent a
        // second time below is accepted, which shows that the message belongs to the refused
        // answer and does not stick.
        m_box->RefuseRequest("RemoteSurfaceOperate", 9, "The box is busy");
        c->Operate(RemoteSurfaceOperateManager::TYPE_TOP, {c->Model()->item(0)->data(SourceRole::Surface).value<SurfaceItem>()});
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("The box is busy"), kWait);
        CloseToasts();
        g_log.clear();
        c->Operate(RemoteSurfaceOperateManager::TYPE_TOP, {c->Model()->item(0)->data(SourceRole::Surface).value<SurfaceItem>()});
        // That no toast appears can be checked only once the answer has come in; the log line is
        // the sign of it. Checking straight after sending would pass without proving anything.
        QTRY_VERIFY_WITH_TIMEOUT(g_log.contains("Receive RemoteSurfaceOperateResponse"), kWait);
        QVERIFY(Toasts().isEmpty());
    }

    // ---- bookmarks ----

    void bookMarkRefreshSubscribesAndQueries() {
        SourceBookMarkWidgetController c;
        c.Widget();
        c.RefreshList();
        c.RefreshList();
        // Two refreshes send two queries and two subscribe requests, yet the box must count a
        // single subscriber in the end. Otherwise each push would arrive once for every refresh
        // made so far.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteBookMarkOperate").size(), 2, kWait);
        QCOMPARE(Logged("subscribe:RemoteBookMarkNotify").size(), 2);
        for (const QJsonObject& sent : Logged("RemoteBookMarkOperate")) QCOMPARE(sent.value("OperaFlag").toInt(), 0);
        QCOMPARE(m_box->SubscriberCount("RemoteBookMarkNotify"), 1);
    }

    void bookMarkOperations() {
        SetBookMarks(m_box.get(), {{"A", "http://a"}, {"B", "http://b"}});
        auto c = ShownBookMarks();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        SourceBookMarkWidget* w = c->BookMarkWidget();
        // The rows share one picture: each names its address on hovering, under its name.
        QCOMPARE(c->Model()->item(0)->toolTip(), QString("http://a"));
        QCOMPARE(c->Model()->item(1)->toolTip(), QString("http://b"));
        {
            QWidget* viewport = w->ListView()->viewport();
            const QPoint at = RowCentre(w, 1);
            // Sends the tool tip request directly, without waiting for the hover delay. The row's
            // own tip is just the address; the text shown joins the name and the address on two
            // lines.
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &help);
            QTRY_COMPARE(QToolTip::text(), QString("B\nhttp://b"));
            QToolTip::hideText();
        }
        {
            // Each globe stands closer to its own name than that name stands to the next globe.
            QRectF globes[2], names[2];
            for (int row : {0, 1}) {
                // A recording device takes the place of an image, so the positions of the picture
                // and the text can be read as rectangles. Each row gets a fresh one, which makes
                // the first entries those of this row.
                TextRecorder device;
                QPainter painter(&device);
                QStyleOptionViewItem option;
                option.rect = w->ListView()->visualRect(c->Model()->index(row, 0));
                w->ListView()->itemDelegate()->paint(&painter, option, c->Model()->index(row, 0));
                painter.end();
                QVERIFY(!device.PixmapRects().isEmpty() && !device.TextRects().isEmpty());
                globes[row] = device.PixmapRects().first();
                names[row] = device.TextRects().first();
            }
            const qreal toOwnName = names[0].top() - globes[0].bottom();
            const qreal toNextGlobe = globes[1].top() - names[0].bottom();
            // The space from a name to the next globe must be at least twice the space to its own
            // globe: 4 against 8 passes and 5 against 8 fails. The first condition also forbids
            // the name to overlap its globe.
            QVERIFY2(toOwnName >= 0 && 2 * toOwnName <= toNextGlobe,
                     qPrintable(QString("globe to its name %1, name to the next globe %2").arg(toOwnName).arg(toNextGlobe)));
        }
        // add
        emit w->addBookMark("C", "http://c");
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 3, kWait);
        // modify the second row
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 1)));
        QCOMPARE(ActionTexts(menu.get()), (QStringList{"#1679", "#551"}));
        w->ModifyAction()->trigger();
        BookMarkEditWidget* dialog = w->EditDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("#1683"));
        QCOMPARE(dialog->FirstInputText(), QString("B"));
        QCOMPARE(dialog->SecondInputText(), QString("http://b"));
        // The spaces round the name are there to be cut off: the request checked at the end must
        // carry "B2". The address is left untouched and must be sent as it was.
        dialog->InputWithTag(BookMarkEditWidget::TagName)->setText("  B2 ");
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(!w->EditDialog(), kWait);
        // delete the first row, then clear
        menu.reset(w->CreateRightMenu(RowCentre(w, 0)));
        w->DeleteAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        w->ClearButton()->click();
        QVERIFY(w->ClearDialog());
        QCOMPARE(w->ClearDialog()->title(), QString("#622"));
        QCOMPARE(w->ClearDialog()->message(), QString("#1688"));
        w->ClearDialog()->accept();
        QTRY_VERIFY_WITH_TIMEOUT(w->IsEmptyShown(), kWait);
        QCOMPARE(w->EmptyText()->text(), QString("#1684"));
        // Nothing left to clear.
        QVERIFY(!w->ClearButton()->isEnabled());
        QList<int> flags;
        for (const QJsonObject& sent : Logged("RemoteBookMarkOperate")) flags.append(sent.value("OperaFlag").toInt());
        // The box knows the operations by number: 0 queries, 1 adds, 2 modifies, 3 deletes and 4
        // clears. The exact list also shows that the pushes caused by these changes do not make
        // the page send queries in between.
        QCOMPARE(flags, (QList<int>{0, 1, 2, 3, 4}));
        const QList<QJsonObject> sent = Logged("RemoteBookMarkOperate");
        QCOMPARE(sent.at(1).value("Item").toObject(), (QJsonObject{{"Name", "C"}, {"Url", "http://c"}}));
        // The index counts from 0, so the second row is 1. Modify and delete send both the index
        // and the item, and a delete carries the bookmark as it was.
        QCOMPARE(sent.at(2).value("Index").toInt(), 1);
        QCOMPARE(sent.at(2).value("Item").toObject(), (QJsonObject{{"Name", "B2"}, {"Url", "http://b"}}));
        QCOMPARE(sent.at(3).value("Index").toInt(), 0);
        QCOMPARE(sent.at(3).value("Item").toObject(), (QJsonObject{{"Name", "A"}, {"Url", "http://a"}}));
    }

    void bookMarkGoneSendsNothing() {
        SetBookMarks(m_box.get(), {{"A", "http://a"}});
        auto c = ShownBookMarks();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 1, kWait);
        // Takes a copy of a listed bookmark and gives it an address that the list does not hold,
        // as if it had been removed at the box while its menu was open. Neither deleting nor
        // modifying it may send a request, which could hit another row.
        SurfaceItem gone = c->Model()->item(0)->data(SourceRole::Surface).value<SurfaceItem>();
        gone.SetFilePath("http://elsewhere");
        const int before = Logged("RemoteBookMarkOperate").size();
        emit c->BookMarkWidget()->deleteBookMark(gone);
        emit c->BookMarkWidget()->modifyBookMark(gone, "x", "http://x");
        c->RefreshList();  // a marker: its query follows anything sent above
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteBookMarkOperate").size(), before + 1, kWait);
        QCOMPARE(Logged("RemoteBookMarkOperate").last().value("OperaFlag").toInt(), 0);
    }

    void sameAddressActsOnChosenRow_data() {
        QTest::addColumn<bool>("modify");
        QTest::newRow("modify") << true;
        QTest::newRow("delete") << false;
    }
    void sameAddressActsOnChosenRow() {
        QFETCH(bool, modify);
        // With equal addresses a search by address alone would find the first row. The menu is
        // opened on the second, so the request must carry index 1 and "First" must stay as it is.
        SetBookMarks(m_box.get(), {{"First", "http://same"}, {"Second", "http://same"}});
        auto c = ShownBookMarks();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        SourceBookMarkWidget* w = c->BookMarkWidget();
        std::unique_ptr<QMenu> menu(w->CreateRightMenu(RowCentre(w, 1)));
        if (modify) {
            w->ModifyAction()->trigger();
            w->EditDialog()->InputWithTag(BookMarkEditWidget::TagName)->setText("Renamed");
            w->EditDialog()->accept();
        } else {
            w->DeleteAction()->trigger();
        }
        // Taking the last entry is possible from the first poll on, because ShownBookMarks() has
        // already waited for one query in the log. The wait ends when the last entry is the modify
        // or the delete.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteBookMarkOperate").last().value("OperaFlag").toInt(), modify ? 2 : 3, kWait);
        QCOMPARE(Logged("RemoteBookMarkOperate").last().value("Index").toInt(), 1);
        const QStringList names = modify ? QStringList{"First", "Renamed"} : QStringList{"First"};
        auto shown = [&c] {
            QStringList n;
            for (int r = 0; r < c->Model()->rowCount(); ++r)
                n.append(c->Model()->item(r)->data(SourceRole::Surface).value<SurfaceItem>().GetName());
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), names, kWait);
    }

    void editDialogInputs() {
        BookMarkEditWidget dialog;
        KRInput* name = dialog.InputWithTag(BookMarkEditWidget::TagName);
        KRInput* url = dialog.InputWithTag(BookMarkEditWidget::TagUrl);
        QVERIFY(name && url);
        QVERIFY(!dialog.InputWithTag(2));
        QCOMPARE(name->lineEdit()->maxLength(), 30);
        QCOMPARE(url->lineEdit()->maxLength(), 200);
        // OK becomes available only when both fields hold something other than blanks. The steps
        // below leave one field blank at a time, a tab included, before filling both.
        QPushButton* ok = dialog.button(QMessageBox::Ok);
        QVERIFY(!ok->isEnabled());
        name->setText("   ");
        url->setText("http://a");
        QVERIFY(!ok->isEnabled());
        name->setText("A");
        url->setText(" \t ");
        QVERIFY(!ok->isEnabled());
        url->setText(" http://a ");
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.SecondInputText(), QString("http://a"));
        QSignalSpy apply(&dialog, &BookMarkEditWidget::onApply);
        QSignalSpy finished(&dialog, &KRMessageBox::finished);
        // Accepting reports the input but does not finish the dialog. It stays open until the box
        // has answered, so that a refused entry is still there to be corrected.
        dialog.accept();
        QCOMPARE(apply.count(), 1);
        QCOMPARE(finished.count(), 0);
    }

    void prefixList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("http") << "http://" << true;
        QTest::newRow("upper https") << "HTTPS://" << true;
        QTest::newRow("mixed www") << "Https://WWW." << true;
        QTest::newRow("more text") << "http://x" << false;
        QTest::newRow("other") << "ftp://" << false;
    }
    void prefixList() {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        BookMarkEditWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        KRLineEdit* url = dialog.InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit();
        url->setText(text);
        // Emitting the signal tries the rule alone, without depending on the window system to move
        // the focus. The real focus is used further down, where its return is what matters.
        emit url->focusIn();
        QCOMPARE(dialog.PrefixList()->isVisible(), shown);
        // The rest concerns the open list and its geometry, so the rows that expect it closed end
        // here.
        if (!shown) return;
        QCOMPARE(dialog.PrefixList()->width(), url->width());
        // Every prefix shows whole without a scroll bar, with room under the last one.
        QListView* view = dialog.PrefixList();
        const QRect lastRow = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        QVERIFY(view->viewport()->rect().contains(lastRow));
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(view->height() - view->viewport()->mapTo(view, lastRow.bottomLeft()).y() > 4);
        // The list lies under the address field and never over the dialog's buttons.
        const QRect list(dialog.PrefixList()->mapTo(&dialog, QPoint(0, 0)), dialog.PrefixList()->size());
        QVERIFY(list.top() >= url->mapTo(&dialog, QPoint(0, url->height())).y());
        QVERIFY(dialog.rect().contains(list));
        for (QAbstractButton* button : dialog.buttons()) {
            QVERIFY(button->isVisible());
            QVERIFY(!list.intersects(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
        }
        emit url->focusOut();
        QVERIFY(!dialog.PrefixList()->isVisible());
        // Picking a prefix fills the address and does not open the list again as the focus returns.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        KRLineEdit* name = dialog.InputWithTag(BookMarkEditWidget::TagName)->lineEdit();
        // Puts the focus on the name first. When the address field has it after the pick, it must
        // have been given back by the pick and not simply have stayed there.
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        emit url->focusIn();
        QVERIFY(dialog.PrefixList()->isVisible());
        const QModelIndex second = dialog.PrefixList()->model()->index(1, 0);
        emit dialog.PrefixList()->clicked(second);
        QCOMPARE(url->text(), QString("https://"));
        QTRY_VERIFY(url->hasFocus());
        QVERIFY(!dialog.PrefixList()->isVisible());
    }

    // The address keeps what the user types or pastes; a scheme of the user's own replaces a
    // picked prefix.
    void addressKeepsTheUsersScheme_data() {
        QTest::addColumn<int>("prefixRow");  // -1: none picked
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("address");
        QTest::newRow("typed whole") << -1 << "http://example.com" << false << "http://example.com";
        QTest::newRow("typed after https") << 1 << "http://example.com" << false << "http://example.com";
        QTest::newRow("typed after http www") << 2 << "https://www.example.com" << false << "https://www.example.com";
        QTest::newRow("host after prefix") << 1 << "example.com" << false << "https://example.com";
        QTest::newRow("pasted after https") << 1 << "http://example.com/a?b=1" << true << "http://example.com/a?b=1";
        QTest::newRow("pasted whole") << -1 << "ftp://files.example.com" << true << "ftp://files.example.com";
    }
    void addressKeepsTheUsersScheme() {
        QFETCH(int, prefixRow);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, address);
        BookMarkEditWidget dialog;
        dialog.show();
        // Real clicks and keys are used here, and the focus they depend on is given only to an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        KRLineEdit* url = dialog.InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit();
        QTest::mouseClick(url, Qt::LeftButton);
        QTRY_VERIFY(url->hasFocus());
        QTRY_VERIFY(dialog.PrefixList()->isVisible());
        if (prefixRow >= 0) {
            QListView* list = dialog.PrefixList();
            const QRect row = list->visualRect(list->model()->index(prefixRow, 0));
            // The click goes to the viewport, since an item view receives its mouse events there,
            // and the row's rectangle is in the viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            QTRY_VERIFY(url->hasFocus());
        }
        if (paste) {
            QGuiApplication::clipboard()->setText(typed);
            // Pasting inserts the address in one step, while typing brings it letter by letter
            // with the scheme complete only after several keys. Both ways have to reach the same
            // result.
            QTest::keyClick(url, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(url, typed);
        }
        QCOMPARE(url->text(), address);
        QCOMPARE(dialog.SecondInputText(), address);
    }

    // The page's side buttons in the theme: adding is the action (the accent), clearing every bookmark
    // the red of a clear-all, closing sits on the panel's dark; all with light text.
    void bookMarkSideButtons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fill");
        QTest::newRow("add") << "add-bookmark-btn" << "accent";
        QTest::newRow("clear") << "clear-bookmark-btn" << "red";
        QTest::newRow("close") << "close-bookmark-btn" << "dark-line";
    }
    void bookMarkSideButtons() {
        QFETCH(QString, name);
        QFETCH(QString, fill);
        // Placed in its panel as the program places it.
        QWidget panel;
        panel.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        auto* page = new SourceBookMarkWidget;
        page->setParent(&panel);
        // The style sheet sets a button's palette when the widget is polished, which happens at
        // the latest when it is shown. Read earlier, the colours could still be the defaults.
        panel.show();
        auto* button = page->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->palette().color(button->foregroundRole()), KRTheme::Color("white"));
        QCOMPARE(button->palette().color(button->backgroundRole()), KRTheme::Color(qPrintable(fill)));
    }

    void refusalKeepsDialogAndText() {
        auto c = ShownBookMarks();
        SourceBookMarkWidget* w = c->BookMarkWidget();
        w->AddButton()->click();
        BookMarkEditWidget* dialog = w->EditDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("#1682"));
        // The page under the dialog is shaded while it shows.
        QTRY_VERIFY_WITH_TIMEOUT(PageScrim::CoverOn(w->window()), kWait);
        dialog->InputWithTag(BookMarkEditWidget::TagName)->setText("Name");
        dialog->InputWithTag(BookMarkEditWidget::TagUrl)->setText("http://refused");
        // Prepared after the page's first query has gone, so the refusal meets the add request and
        // not that query.
        m_box->RefuseRequest("RemoteBookMarkOperate", 23, "Too many bookmarks");
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("Too many bookmarks"), kWait);
        // Comparing the pointer shows that it is the same dialog, still open, and not a new one
        // opened after the refusal; the address typed in it must be there as well.
        QCOMPARE(w->EditDialog(), dialog);
        QCOMPARE(dialog->SecondInputText(), QString("http://refused"));
        for (QWidget* t : QApplication::allWidgets())
            if (auto* toast = qobject_cast<KRToast*>(t)) QVERIFY(!toast->Target());
    }

    // A box push while the user types sends a query; its answer must leave the dialog open.
    void pushWhileTypingKeepsDialog() {
        auto c = ShownBookMarks();
        SourceBookMarkWidget* w = c->BookMarkWidget();
        w->AddButton()->click();
        BookMarkEditWidget* dialog = w->EditDialog();
        dialog->InputWithTag(BookMarkEditWidget::TagName)->setText("Typing");
        // Taken before the push, so that the query caused by it can be told from the page's first
        // one.
        const int before = Logged("RemoteBookMarkOperate").size();
        // The box pushes the list before it answers; one more query's push comes after that answer.
        QSignalSpy resets(c->Model(), &QAbstractItemModel::modelReset);
        Casts({}, {}, {}, {}, {SurfaceJson(30, "push")});  // "surface item data changed": a query
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteBookMarkOperate").size(), before + 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(resets.count() >= 1, kWait);
        c->RefreshList();
        QTRY_VERIFY_WITH_TIMEOUT(resets.count() >= 2, kWait);
        QVERIFY(w->EditDialog());
        QCOMPARE(dialog->FirstInputText(), QString("Typing"));
        dialog->InputWithTag(BookMarkEditWidget::TagUrl)->setText("http://typed");
        // The dialog must still work after the answers to the two queries. Its own request now
        // closes it, the shade goes with it, and the new address ends up last in the list.
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(!w->EditDialog(), kWait);
        QVERIFY(!PageScrim::CoverOn(w->window()));
        QTRY_COMPARE_WITH_TIMEOUT(c->BookMarks().last().GetUrl(), QString("http://typed"), kWait);
    }

    void shownBookMarksCarryBoxId() {
        SetBookMarks(m_box.get(), {{"A", "http://a"}, {"B", "http://b"}});
        auto c = ShownBookMarks();
        QTRY_COMPARE_WITH_TIMEOUT(c->Model()->rowCount(), 2, kWait);
        // Describes the second bookmark as a file that the box has on screen, with an id of the
        // box's own. The address in FilePath is what ties it to the bookmark.
        QJsonObject shown = SurfaceJson(77, "B", kBookMarkSurfaceType);
        shown.insert("SubType", kBookMarkSubType);
        shown.insert("FilePath", "http://b");
        SetShownFiles(m_box.get(), {shown});
        auto id = [&c](int row) { return c->Model()->item(row)->data(SourceRole::Surface).value<SurfaceItem>().GetId(); };
        QTRY_COMPARE_WITH_TIMEOUT(id(1), 77, kWait);
        ScreenModeData mode;
        // An update with no ids clears the marks in the cast list, but a bookmark's mark comes
        // from the box's shown files. It must therefore outlive this update, while the first
        // bookmark keeps the id -1 and no mark.
        Data()->UpdateSwitchScreenModeData(mode);
        QCOMPARE(id(1), 77);
        QCOMPARE(id(0), -1);
        QVERIFY(c->Model()->item(1)->data(SourceRole::OnScreen).toBool());
        QVERIFY(!c->Model()->item(0)->data(SourceRole::OnScreen).toBool());
        // init() does not reset the shown files, so the test takes its own entry away again.
        SetShownFiles(m_box.get(), {});
    }

    // ---- the hidden switch (last: it logs in again) ----

    void hiddenCornerSwitchesSaving() {
        const QString path = m_dir.filePath("requests.json");
        ConnectManager::ShareInstance()->SetSaveReqJsonPath(path);
        QVERIFY(!ConnectManager::ShareInstance()->isSaveReqJson());
        SourceMenuController c;
        auto* menu = qobject_cast<SourceMenu*>(c.Widget());
        menu->resize(400, 600);
        const QPoint corner(390, 590), elsewhere(100, 100);
        // Two presses in the corner, then five elsewhere, then a third in the corner: the ones
        // elsewhere neither count nor start the count afresh, and the third corner press turns the
        // saving on.
        Press(menu, corner);
        Press(menu, corner);
        for (int i = 0; i < 5; ++i) Press(menu, elsewhere);
        QVERIFY(!ConnectManager::ShareInstance()->isSaveReqJson());  // queued
        Press(menu, corner);
        QTRY_VERIFY_WITH_TIMEOUT(ConnectManager::ShareInstance()->isSaveReqJson(), kWait);
        QVERIFY(Toasts().contains("Start Save!!!"));
        for (const QWidget* w : QApplication::allWidgets())
            if (auto* toast = qobject_cast<const KRToast*>(w)) QVERIFY(!toast->Target());
        // Requests carrying secrets, a relogin with the PIN among them.
        const QString oldSession = ConnectManager::ShareInstance()->GetSessionId();
        QVERIFY(!oldSession.isEmpty());
        // A second login while requests are being saved puts the PIN exchange into the file. It
        // also brings a new session, so the ids from before and after are both kept for the checks
        // below.
        QVERIFY(LogInWithPin(*m_box, kPin));
        const QString newSession = ConnectManager::ShareInstance()->GetSessionId();
        // Sends requests under the new session, so that its id has had a chance to be written
        // before the file is read.
        c.ListController(0)->RefreshList();
        CloseToasts();
        for (int i = 0; i < 3; ++i) Press(menu, corner);
        QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->isSaveReqJson(), kWait);
        QVERIFY(Toasts().contains("Stop Save!!!"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Shows first that the login was recorded at all. Only then do the checks for the absent
        // PIN and session ids say something, as an empty file would pass them too.
        QVERIFY(saved.contains("Login"));
        QVERIFY(!saved.contains(kPin.toUtf8()));
        QVERIFY(!saved.contains(oldSession.toUtf8()));
        QVERIFY(!saved.contains(newSession.toUtf8()));
        // Neither the group nor others may have read permission on the file. Masking the two bits
        // leaves the owner's permissions out of the comparison.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

// Creates the application object and runs the slots. The class is declared in a source file and
// not in a header, so the generated meta-object code has to be included after it; without that the
// test would not link.
QTEST_MAIN(TestSourcePanel)
#include "tst_source_panel.moc"
