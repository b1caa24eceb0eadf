// The cloud pages' bars and the file row and cell painter.
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

#include "ShellFixture.h"
#include "BoxSimulator.h"
#include "CloudBottomBarWidget.h"
#include "CloudStorageDeleget.h"
#include "CloudTopBarWidget.h"
#include "DataCenter.h"
#include "KRTheme.h"
#include "OVManager.h"
#include "TestNet.h"

namespace {
// One bit for each of the bar's eight buttons, 1 + 2 + 4 + ... + 128 = 255. Subtracting an id from
// it gives "all but that button".
constexpr int kAllButtons = 255;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Writes the two facts about the box that the bottom bar consults into the shared data centre.
// Nothing here resets them between tests, so a test whose outcome depends on them calls this
// first. The flag passed with the share state is true for any state but 0.
void SetBox(bool toScreen, int shareState) {
    FeatureSupport feature;
    feature.SetCloudFileToScreen(toScreen);
    Data()->UpdateFeatureSupport(feature);
    ShareStatus share;
    share.SetValue(shareState);
    Data()->UpdateShareStatus(shareState != 0, share);
}

// Reads the buttons back into the form that SetEnabledMask takes, so both can be compared as
// numbers. The loop walks the bits 1, 2, 4 up to 128; with just the last two buttons on, the
// result is 64 + 128 = 192. An id without a button would crash here, as the pointer is not
// checked.
int EnabledMask(const CloudBottomBarWidget& bar) {
    int mask = 0;
    for (int id = 1; id <= 128; id <<= 1)
        if (bar.Button(id)->isEnabled())
            mask |= id;
    return mask;
}

// The ID is derived from the name, so two items with the same name also share their ID. The modify
// time is a constant, which keeps rendered pictures independent of the clock.
CloudFileItem Item(bool folder, int fixed, const QString& name = QStringLiteral("Lesson plan.docx")) {
    CloudFileItem item;
    item.SetID(QStringLiteral("id-") + name);
    item.SetName(name);
    item.SetIsDir(folder);
    item.SetIsFixed(fixed);
    item.SetFileType(folder ? 0 : 4);
    item.SetModifyTime(1700000000u);
    return item;
}

// A delegate with one item in a model of its own, and the option rectangle of a list row or a cell.
struct Painter {
    QStandardItemModel model;
    CloudStorageDeleget delegate;
    QStyleOptionViewItem option;
    // The item travels to the delegate as a QVariant under kRecordRole, and appendRow hands the
    // row to the model, which deletes it. Both rectangles start away from the origin, at y = 120
    // or at (260, 130), so a hit test that ignored the item's position would miss the tick box.
    explicit Painter(const CloudFileItem& item, bool list) {
        auto* row = new QStandardItem(item.GetID());
        row->setData(QVariant::fromValue(item), CloudStorageDeleget::kRecordRole);
        model.appendRow(row);
        delegate.SetListMode(list);
        option.rect = list ? QRect(0, 120, 400, CloudStorageDeleget::kRowHeight) : QRect(260, 130, 130, 130);
    }
    QModelIndex Index() const { return model.index(0, 0); }
    // Calls the delegate directly, with no view between, so positions are in the same coordinates
    // as option.rect. Qt reports the buttons still held after the event, which is why a release
    // carries NoButton there while a press carries the left button.
    void Mouse(QEvent::Type type, const QPoint& pos) {
        QMouseEvent event(type, pos, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        delegate.editorEvent(&event, &model, option, Index());
    }
    // The picture is just as large as the item, so the option is copied and moved to the origin: a
    // cell left at (260, 130) would be painted outside a 130 by 130 image. Layouts compared with
    // the picture must start at (0, 0) too. The white fill lets a test count any other colour as
    // ink.
    QImage Render(const QSize& size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem o = option;
        o.rect = QRect(QPoint(0, 0), o.rect.size());
        delegate.paint(&p, o, Index());
        return image;
    }
};
}  // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is not a
// test: it fills the table for the slot of the same name, which then runs once per row.
class TestCloudBars : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bottomMaskEnablesItsButtons_data();
    void bottomMaskEnablesItsButtons();
    void bottomBarEmitsIds();
    void bottomBarMoreMenuTakesWhatDoesNotFit();
    void topBarButtonsByTypeAndMode_data();
    void topBarButtonsByTypeAndMode();
    void backOnlyWhileFlagged();
    void selectAllSwitchesText();
    void selectAllTextEndsOnTheMargin();
    void painterSizes();
    void checkBoxClickIsARelease_data();
    void checkBoxClickIsARelease();
    void fixedFolderHasNoCheckBox_data();
    void fixedFolderHasNoCheckBox();
    void timeIsLocal();
    void longNamesElidedInCellsOnly();
};

// Runs once before the first test, so the tests share one environment and one data centre.
void TestCloudBars::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_cloud_bars"), testnet::Port(1));
}

// "enabled" is what remains of "mask" once the box has had its say. Bit 1 needs the show-on-screen
// feature, bits 2 and 4 (the two sends) are lost in share state 2, and the other bits pass
// untouched. The box can take bits away but never adds one: asking for 0 gives 0.
void TestCloudBars::bottomMaskEnablesItsButtons_data() {
    QTest::addColumn<bool>("toScreen");
    QTest::addColumn<int>("shareState");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("enabled");
    QTest::newRow("delete and cancel") << true << 0 << 192 << 192;
    QTest::newRow("all, box allows all") << true << 0 << kAllButtons << kAllButtons;
    QTest::newRow("none") << true << 0 << 0 << 0;
    QTest::newRow("no show-on-screen feature") << false << 0 << kAllButtons << kAllButtons - 1;
    QTest::newRow("no feature, only screen asked") << false << 0 << 1 << 0;
    // 255 - 2 - 4 = 249: both sends drop out and the remaining six buttons stay on. Share state 1,
    // tested below, leaves the sends alone.
    QTest::newRow("share state 2") << true << 2 << kAllButtons << kAllButtons - 2 - 4;
    QTest::newRow("share state 2, only sends asked") << true << 2 << 6 << 0;
    QTest::newRow("share state 1 sends") << true << 1 << 6 << 6;
    // Both limits at once: of 1 + 2 + 4 + 8 = 15 the feature takes 1 and the share state takes 2
    // and 4, which leaves 8, the download button.
    QTest::newRow("neither") << false << 2 << 1 + 2 + 4 + 8 << 8;
}

void TestCloudBars::bottomMaskEnablesItsButtons() {
    QFETCH(bool, toScreen);
    QFETCH(int, shareState);
    QFETCH(int, mask);
    QFETCH(int, enabled);
    CloudBottomBarWidget bar;
    QCOMPARE(EnabledMask(bar), kAllButtons);  // all on until the page sets a mask
    SetBox(toScreen, shareState);
    bar.SetEnabledMask(mask);
    QCOMPARE(EnabledMask(bar), enabled);
    // The box is read on each call, not remembered.
    SetBox(true, 0);
    // A change of the box leaves the buttons as they are until the next SetEnabledMask. In the row
    // "neither" the result is still 8 here and becomes the full 15 after the call below.
    QCOMPARE(EnabledMask(bar), enabled);
    bar.SetEnabledMask(mask);
    QCOMPARE(EnabledMask(bar), mask);
}

// No mask is set, so all buttons are enabled; click() on a disabled button would emit nothing.
void TestCloudBars::bottomBarEmitsIds() {
    CloudBottomBarWidget bar;
    QSignalSpy spy(&bar, &CloudBottomBarWidget::bottomMenuClicked);
    // The position in this list fixes both the text number and the id. "download-btn" at index 3
    // shows text 1600 + 3 = 1603 and emits 1 << 3 = 8, so reordering the names breaks both checks.
    const QStringList names = {"to-screen-btn", "send-any-btn", "send-all-btn", "download-btn",
                               "move-btn",      "rename-btn",   "delete-btn",   "cancel-btn"};
    for (int i = 0; i < names.size(); ++i) {
        auto* button = bar.findChild<QPushButton*>(names.at(i));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("#%1").arg(1600 + i));
        button->click();
        QCOMPARE(spy.last().at(0).toInt(), 1 << i);
    }
    // Eight clicks, eight signals: no button emits twice.
    QCOMPARE(spy.count(), 8);
}

void TestCloudBars::bottomBarMoreMenuTakesWhatDoesNotFit() {
    CloudBottomBarWidget bar;
    QSignalSpy spy(&bar, &CloudBottomBarWidget::bottomMenuClicked);
    bar.resize(1600, 50);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The layout follows the resize through the event loop, so this has to be polled and not
    // checked once.
    QTRY_VERIFY(!bar.MoreButton()->isVisible());
    SetBox(true, 0);
    // Rename is switched off while the bar is wide, to see whether that state follows the button
    // into the menu later.
    bar.SetEnabledMask(kAllButtons & ~CloudBottomBarWidget::kRename);
    // Narrow: the first buttons stay in order, the rest but "Cancel" go to "More" with their enabled
    // state; "Cancel" stays in the bar, after "More".
    bar.resize(300, 50);
    QTRY_VERIFY(bar.MoreButton()->isVisible());
    QVERIFY(bar.Button(CloudBottomBarWidget::kToScreen)->isVisible());
    // isHidden() tells that the button itself was hidden, whereas isVisible() would also be false
    // if just the window were not shown.
    QVERIFY(bar.Button(CloudBottomBarWidget::kDelete)->isHidden());
    QVERIFY(bar.Button(CloudBottomBarWidget::kCancel)->isVisible());
    QTRY_VERIFY(bar.Button(CloudBottomBarWidget::kCancel)->geometry().left() > bar.MoreButton()->geometry().right());
    // What stays keeps clear of the page margin on both sides, "More" included.
    const auto withinMargins = [&bar] {
        // right() is the last column inside a button, not the one after it. With a width of 300
        // and a margin m, the last column allowed is 299 - m, hence the >= in the second check.
        for (QPushButton* button : bar.findChildren<QPushButton*>()) {
            if (!button->isVisible()) continue;
            if (button->geometry().left() < KRTheme::PageMargin()) return false;
            if (button->geometry().right() >= bar.width() - KRTheme::PageMargin()) return false;
        }
        return true;
    };
    QTRY_VERIFY(withinMargins());
    QMenu* menu = bar.MoreButton()->menu();
    QVERIFY(menu);
    // Runs what is connected to the opening of the menu without putting a popup on the screen,
    // which could hold the mouse and keyboard during the test.
    emit menu->aboutToShow();
    QStringList hidden;
    // The ids are walked in bar order, so the comparison below checks the order of the menu
    // entries as well as which ones are there.
    for (const int id : {CloudBottomBarWidget::kToScreen, CloudBottomBarWidget::kSendAny, CloudBottomBarWidget::kSendAll,
                              CloudBottomBarWidget::kDownload, CloudBottomBarWidget::kMove, CloudBottomBarWidget::kRename,
                              CloudBottomBarWidget::kDelete, CloudBottomBarWidget::kCancel})
        if (bar.Button(id)->isHidden()) hidden << bar.Button(id)->objectName();
    QStringList listed;
    for (QAction* action : menu->actions()) listed << action->objectName();
    QCOMPARE(listed, hidden);
    QVERIFY(!listed.contains(QStringLiteral("cancel-btn")));
    // Stays null if the menu has no delete entry; the QVERIFY after the loop then ends the test
    // before trigger() is reached.
    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("delete-btn")) remove = action;
        // Disabled in the bar, disabled in the menu.
        if (action->objectName() == QLatin1String("rename-btn")) QVERIFY(!action->isEnabled());
    }
    QVERIFY(remove);
    remove->trigger();
    // An entry of the menu emits the same signal and id as its button. A count of 1 also shows
    // that masking, resizing and opening the menu emitted nothing.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), int(CloudBottomBarWidget::kDelete));
    // Wide again: everything back in the bar.
    bar.resize(1600, 50);
    QTRY_VERIFY(!bar.MoreButton()->isVisible());
    QVERIFY(bar.Button(CloudBottomBarWidget::kCancel)->isVisible());
}

// Outside edit mode, type 0 has both "add folder" and "upload", types 1 to 4 have just "upload",
// and type 5 has neither. In edit mode both give way to "select all", whatever the type.
void TestCloudBars::topBarButtonsByTypeAndMode_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("addFold");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("all files") << 0 << false << true << true << false;
    QTest::newRow("all files, editing") << 0 << true << false << false << true;
    for (int type = 1; type <= 4; ++type) {
        QTest::addRow("kind %d", type) << type << false << false << true << false;
        QTest::addRow("kind %d, editing", type) << type << true << false << false << true;
    }
    QTest::newRow("transfers") << 5 << false << false << false << false;
    QTest::newRow("transfers, editing") << 5 << true << false << false << true;
}

void TestCloudBars::topBarButtonsByTypeAndMode() {
    QFETCH(int, type);
    QFETCH(bool, edit);
    QFETCH(bool, addFold);
    QFETCH(bool, upload);
    QFETCH(bool, selectAll);
    CloudTopBarWidget bar(type);
    bar.SetEditMode(!edit);  // a change back must undo the other mode
    bar.SetEditMode(edit);
    // The bar is never shown, so isVisible() would be false for all its buttons. isVisibleTo(&bar)
    // asks whether the button would appear if the bar did.
    QCOMPARE(bar.AddFoldButton()->isVisibleTo(&bar), addFold);
    QCOMPARE(bar.UploadButton()->isVisibleTo(&bar), upload);
    QCOMPARE(bar.SelectAllButton()->isVisibleTo(&bar), selectAll);
}

// One button serves as title and as way back. The title text is there in both states, while the
// icon and the backClicked signal come and go with the flag.
void TestCloudBars::backOnlyWhileFlagged() {
    CloudTopBarWidget bar(0);
    QSignalSpy spy(&bar, &CloudTopBarWidget::backClicked);
    bar.SetTitle(QStringLiteral("Unit 3.1"));
    QCOMPARE(bar.BackButton()->text(), QStringLiteral("Unit 3.1"));
    // The button can be clicked without the flag, but the click must not reach the page.
    bar.BackButton()->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(bar.BackButton()->icon().isNull());
    bar.SetBackVisible(true);
    QVERIFY(!bar.BackButton()->icon().isNull());
    bar.BackButton()->click();
    QCOMPARE(spy.count(), 1);
    bar.SetBackVisible(false);
    bar.BackButton()->click();
    QCOMPARE(spy.count(), 1);
    QVERIFY(bar.BackButton()->icon().isNull());
}

// The text follows the checked state, "#408" when off and "#409" when on, and the signal carries
// the state after the click: true first, then false.
void TestCloudBars::selectAllSwitchesText() {
    CloudTopBarWidget bar(0);
    bar.SetEditMode(true);
    QSignalSpy spy(&bar, &CloudTopBarWidget::selectAllClicked);
    QCOMPARE(bar.SelectAllButton()->text(), QStringLiteral("#408"));
    bar.SelectAllButton()->click();
    QCOMPARE(bar.SelectAllButton()->text(), QStringLiteral("#409"));
    QCOMPARE(spy.last().at(0).toBool(), true);
    bar.SelectAllButton()->click();
    QCOMPARE(bar.SelectAllButton()->text(), QStringLiteral("#408"));
    QCOMPARE(spy.last().at(0).toBool(), false);
    // The page can set the button from its own selection without getting a selectAllClicked back.
    // The count below is therefore still 2, from the two clicks above.
    bar.SetAllSelected(true);
    QVERIFY(bar.SelectAllButton()->isChecked());
    QCOMPARE(bar.SelectAllButton()->text(), QStringLiteral("#409"));
    QCOMPARE(spy.count(), 2);  // setting is not clicking
}

// The select-all text ends on the page margin, where the grid button and the tick boxes below end.
void TestCloudBars::selectAllTextEndsOnTheMargin() {
    CloudTopBarWidget bar(0);
    bar.resize(600, 50);
    bar.SetEditMode(true);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The grabbed picture is in device pixels and geometry() in widget coordinates; the two agree
    // at a device pixel ratio of 1.
    const QImage image = bar.grab().toImage();
    const QRect button = bar.SelectAllButton()->geometry();
    QVERIFY(button.isValid());
    // The corner pixel stands for the background, so the text must not reach the button's top left
    // corner.
    const QColor background = image.pixelColor(button.topLeft());
    // Without any ink this stays -1, which fails the lower bound of the check below.
    int inkRight = -1;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            if (image.pixelColor(x, y) != background)
                inkRight = qMax(inkRight, x);
    const int margin = bar.width() - KRTheme::PageMargin();
    // The last ink has to lie in one of the three columns before the margin, since a letter's own
    // side space can keep it from the very last one. Ink on the margin column itself already
    // fails.
    QVERIFY2(inkRight < margin && inkRight >= margin - 3, qPrintable(QString::number(inkRight)));
}

// A list row takes its width from the option, here 400, and has a fixed height; a grid cell is a
// fixed square.
void TestCloudBars::painterSizes() {
    Painter list(Item(false, 0), true);
    QCOMPARE(list.delegate.sizeHint(list.option, list.Index()), QSize(400, 60));
    Painter grid(Item(false, 0), false);
    QCOMPARE(grid.delegate.sizeHint(grid.option, grid.Index()), QSize(130, 130));
}

void TestCloudBars::checkBoxClickIsARelease_data() {
    QTest::addColumn<bool>("list");
    QTest::newRow("list row") << true;
    QTest::newRow("grid cell") << false;
}

// What counts is where the button is released, not where it was pressed. A press on the box that
// is let go over the icon does nothing, while a press on the icon that is let go over the box is a
// click.
void TestCloudBars::checkBoxClickIsARelease() {
    QFETCH(bool, list);
    Painter p(Item(false, 0), list);
    QSignalSpy spy(&p.delegate, &CloudStorageDeleget::btnClicked);
    // The box is taken from the static layout function with the same rectangle that Mouse() passes
    // in the option, so the test holds no coordinates of its own.
    const QRect box = CloudStorageDeleget::LayoutOf(p.option.rect, list).checkBox;
    QVERIFY(p.option.rect.contains(box));
    const QPoint elsewhere = CloudStorageDeleget::LayoutOf(p.option.rect, list).icon.center();
    p.Mouse(QEvent::MouseButtonPress, box.center());
    p.Mouse(QEvent::MouseButtonRelease, elsewhere);
    QCOMPARE(spy.count(), 0);
    p.Mouse(QEvent::MouseButtonPress, elsewhere);
    p.Mouse(QEvent::MouseMove, box.center());
    // Moving onto the box with the button held must not tick it yet.
    QCOMPARE(spy.count(), 0);
    p.Mouse(QEvent::MouseButtonRelease, box.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).value<QModelIndex>(), p.Index());
}

// The box is missing only if the item is a folder and its fixed value is not 0; 1 and 2 act alike.
// A fixed file keeps its box.
void TestCloudBars::fixedFolderHasNoCheckBox_data() {
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("fixed");
    QTest::addColumn<bool>("hasBox");
    QTest::newRow("list, fixed folder") << true << true << 1 << false;
    QTest::newRow("grid, fixed folder") << false << true << 2 << false;
    QTest::newRow("list, folder") << true << true << 0 << true;
    QTest::newRow("grid, fixed file") << false << false << 1 << true;
}

void TestCloudBars::fixedFolderHasNoCheckBox() {
    QFETCH(bool, list);
    QFETCH(bool, folder);
    QFETCH(int, fixed);
    QFETCH(bool, hasBox);
    const CloudFileItem item = Item(folder, fixed);
    Painter p(item, list);
    QSignalSpy spy(&p.delegate, &CloudStorageDeleget::btnClicked);
    const QRect box = CloudStorageDeleget::LayoutOf(p.option.rect, list).checkBox;
    // A release alone is enough, because the press plays no part in a click on the box.
    p.Mouse(QEvent::MouseButtonRelease, box.center());
    QCOMPARE(spy.count(), hasBox ? 1 : 0);
    // Nothing is drawn where the box would be (the part of it that the icon does not cover).
    const QImage image = p.Render(p.option.rect.size());
    // Computed anew from the origin because Render() paints there. The box used for the click
    // above lies at the item's offset and would point to the wrong pixels.
    const CloudStorageDeleget::Layout l = CloudStorageDeleget::LayoutOf(QRect(QPoint(0, 0), p.option.rect.size()), list);
    bool ink = false;
    for (int y = l.checkBox.top(); y <= l.checkBox.bottom(); ++y)
        for (int x = l.checkBox.left(); x <= l.checkBox.right(); ++x)
            ink = ink || (!l.icon.contains(x, y) && image.pixelColor(x, y) != QColor(Qt::white));
    // One comparison covers both outcomes: some ink if the item has a box, none at all if it has
    // not.
    QCOMPARE(ink, hasBox);
}

void TestCloudBars::timeIsLocal() {
    const uint seconds = 1700000000u;  // 2023-11-14 22:13:20 UTC
    // The first check holds in whatever time zone the machine runs, as Qt converts the same
    // instant to local time. The fixed texts below need a known zone.
    const QString expected =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    QCOMPARE(CloudStorageDeleget::TimeText(seconds), expected);
    // Tokyo is nine hours ahead of UTC, so 22:13 becomes 07:13 on the next day, which shows that
    // the date moves along with the hour. tzset() makes the C library read TZ again after the
    // change.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    QCOMPARE(CloudStorageDeleget::TimeText(seconds), QStringLiteral("2023-11-15 07:13"));
    // The process stays on UTC from here on, for the tests that follow too.
    qputenv("TZ", "UTC");
    tzset();
    QCOMPARE(CloudStorageDeleget::TimeText(seconds), QStringLiteral("2023-11-14 22:13"));
}

void TestCloudBars::longNamesElidedInCellsOnly() {
    // The name area of a cell is 110 px wide; at 12 px this name needs far more.
    const QString name = QStringLiteral("A very long name of a lesson recording from the third term.mp4");
    CloudStorageDeleget::Layout cell = CloudStorageDeleget::LayoutOf(QRect(0, 0, 130, 130), false);
    // 130 px of cell less 110 px of name area leaves 20 px for the sides.
    QCOMPARE(cell.name.width(), 110);
    // Render both and compare the columns that hold ink in the name's band: the row runs to the name
    // area's edge, the cell stops before it with an ellipsis.
    auto inkRight = [](const QImage& image, const QRect& band) {
        // Returns the last column of the band with dark ink, or -1 if there is none. Pixels with a
        // red value of 150 or more, such as light tints and faint edges of letters, do not count.
        int right = -1;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (image.pixelColor(x, y).red() < 150)
                    right = qMax(right, x);
        return right;
    };
    Painter gridPainter(Item(false, 0, name), false);
    const QImage grid = gridPainter.Render(QSize(130, 130));
    QVERIFY(inkRight(grid, cell.name) <= cell.name.right());
    Painter listPainter(Item(false, 0, name), true);
    // The rectangle is replaced before Render(), and the same 200 by 60 goes into LayoutOf below,
    // so the band that is searched matches the picture.
    listPainter.option.rect = QRect(0, 0, 200, 60);
    const QImage row = listPainter.Render(QSize(200, 60));
    const CloudStorageDeleget::Layout rowLayout = CloudStorageDeleget::LayoutOf(QRect(0, 0, 200, 60), true);
    // The 6 px of slack allow for a gap between letters falling on the edge.
    QVERIFY(inkRight(row, rowLayout.name) >= rowLayout.name.right() - 6);  // drawn out to the edge, not cut short
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output must be included after it;
// without that the program does not link.
QTEST_MAIN(TestCloudBars)
#include "tst_cloud_bars.moc"
