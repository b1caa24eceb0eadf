// The display grid and its cells without a box: the layout table, the cells' 16:9 rectangles,
// drops from the classroom list, the long press that swaps two cells, and what a cell shows.
#include <QtTest>

#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QTapAndHoldGesture>

#include "CommonApi.h"
#include "GridDriver.h"
#include "MemberOperateCallback.h"
#include "MemberOperateCell.h"
#include "MemberOperateWidget.h"

// Checks the grid and its cells by building a MemberOperateWidget, filling it through SetMembers
// and feeding it events made by grid_driver. Most tests then compare three views of the same
// state: the member list, the cells in layout order and the slot rectangles. A Recorder stands in
// for the grid's owner, supplying pictures and noting what the grid asks for, so a test that needs
// pictures or drops must set it first. Tests with a _data twin run once per row of its table, and
// the metatype declared here lets a list of rectangles be a column in such a table.
Q_DECLARE_METATYPE(QList<QRect>)

using namespace grid_driver;

namespace {
// The defaults describe an ordinary classroom: number 1 is not the speaker, source 1 is the
// teacher camera, and status 1 is neither offline nor left. A test then names just the values it
// cares about.
OLCRAttendClass Member(const QString& uuid, int number = 1, int source = 1, int status = 1) {
    OLCRAttendClass m;
    m.SetEduUuid(uuid);
    m.SetNumber(number);
    m.SetVideoSource(source);
    m.SetStatus(status);
    m.SetShowName("Room " + uuid);
    return m;
}

// Numbers start at 1 because 0 and -1 mark a speaker in the id label.
QList<OLCRAttendClass> Members(const QStringList& uuids) {
    QList<OLCRAttendClass> out;
    for (int i = 0; i < uuids.size(); ++i) out << Member(uuids.at(i), i + 1);
    return out;
}

QStringList Uuids(const QList<OLCRAttendClass>& members) {
    QStringList out;
    for (const OLCRAttendClass& m : members) out << m.GetEduUuid();
    return out;
}

// Reads the classrooms off the cells rather than the member list. Comparing it with
// Uuids(grid.GetMembers()) shows whether the list and the laid out cells still agree in order.
QStringList CellUuids(const MemberOperateWidget& grid) {
    QStringList out;
    for (MemberOperateCell* cell : grid.Cells()) out << cell->Member().GetEduUuid();
    return out;
}

// Smaller than the 318 x 178 cell that cellShows gets from its 320 x 180 grid, so the cell has to
// scale it up.
QPixmap Picture() {
    QPixmap p(160, 90);
    p.fill(Qt::darkCyan);
    return p;
}

// What the grid tells its owner.
class Recorder : public MemberOperateCallback {
public:
    // An unknown uuid yields a null pixmap, which is how a test gets a cell without a picture.
    QPixmap ThumbnailForMember(QString uuid) override { return pictures.value(uuid); }
    // Records the request and removes nothing, so a test can tell whether the grid dropped the
    // member by itself.
    void OnDeleteMember(OLCRAttendClass member) override { deleted << member.GetEduUuid(); }
    void OnChangeVideoSource(OLCRAttendClass member) override { cameras << member.GetEduUuid(); }
    void OnMembersChanged() override { ++changed; }
    QMap<QString, QPixmap> pictures;
    QStringList deleted;
    QStringList cameras;
    int changed = 0;
};

// A centred 16:9 rectangle inside the slot, one pixel in.
bool FitsSlot(const QRect& cell, const QRect& slot) {
    // Undoes the one pixel inset first, so the ratio and the centre are judged on the full 16:9
    // area.
    const QRect outer = cell.adjusted(-1, -1, 1, 1);
    if (!slot.contains(outer)) return false;
    const bool fullWidth = outer.width() == slot.width();
    const bool fullHeight = outer.height() == slot.height();
    // Whole pixels rarely give an exact 16:9, so the error may be anything below one pixel of
    // height. A 177 x 100 area gives 1593 against 1600, a difference of 7, which passes.
    const bool ratio = qAbs(outer.width() * 9 - outer.height() * 16) < 16;
    const QPoint off = outer.center() - slot.center();
    // One side must fill the slot, or a cell that is merely small and centred would pass. The
    // centres may differ by a pixel because an odd remainder cannot be split evenly.
    return (fullWidth || fullHeight) && ratio && qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
}
}  // namespace

// Qt Test runs these private slots in the order they are declared, with initTestCase once before
// the others. A slot named after a test with _data added fills that test's table, so the two names
// must be changed together.
class TestMemberGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void slotsOfTheTable_data();
    void slotsOfTheTable();
    void cellRects_data();
    void cellRects();
    void resizeKeepsCells();
    void atMostFive_data();
    void atMostFive();
    void drops_data();
    void drops();
    void dropFrame();
    void longPress_data();
    void longPress();
    void longPressPreview();
    void cellShows_data();
    void cellShows();
    void cellUpdatesAndButtons();
    void grownCellScalesFromThePicture();
};

void TestMemberGrid::initTestCase() {
    // Set before the first grid is made, because the tests compare labels with ids such as #1539
    // and not with wording.
    qputenv("ORVANTA_TEXT_IDS", "1");
    // A short hold, so that the tests wait for the gesture no longer than needed.
    QTapAndHoldGesture::setTimeout(100);
}

void TestMemberGrid::slotsOfTheTable_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("expected");
    const QSize big(1280, 720);
    const QSize odd(1001, 563);
    QTest::newRow("none") << big << 0 << QList<QRect>{};
    QTest::newRow("1, 1280") << big << 1 << QList<QRect>{{0, 0, 1280, 720}};
    // Two halves of the width keep 16:9, so each is 640 x 360 and the pair is centred: (720 - 360)
    // / 2 = 180 pixels are left above it.
    QTest::newRow("2, 1280") << big << 2 << QList<QRect>{{0, 180, 640, 360}, {640, 180, 640, 360}};
    // The large slot takes two thirds of each side, 853.33 x 480, and the small ones one third,
    // 426.67 x 240, with fractions cut off. The block is 480 high, hence the 120 above it.
    QTest::newRow("3, 1280") << big << 3 << QList<QRect>{{0, 120, 853, 480}, {853, 120, 426, 240}, {853, 360, 426, 240}};
    QTest::newRow("4, 1280") << big << 4
                             << QList<QRect>{{0, 0, 640, 360}, {640, 0, 640, 360}, {0, 360, 640, 360}, {640, 360, 640, 360}};
    // The rows are 360 and 240 high, so 120 of 720 is left over and the block starts at 60. The
    // last slot starts at 853 and not at 426 + 426 = 852: positions are cut from the exact
    // fraction, not added up from widths already cut.
    QTest::newRow("5, 1280") << big << 5
                             << QList<QRect>{{0, 60, 640, 360}, {640, 60, 640, 360}, {0, 420, 426, 240},
                                             {426, 420, 426, 240}, {853, 420, 426, 240}};
    // The table has no layout beyond five and answers with an empty list. The grid itself never
    // gets that far, as it keeps five members.
    QTest::newRow("6, 1280") << big << 6 << QList<QRect>{};
    QTest::newRow("1, 1001") << odd << 1 << QList<QRect>{{0, 0, 1001, 563}};
    QTest::newRow("2, 1001") << odd << 2 << QList<QRect>{{0, 140, 500, 281}, {500, 140, 500, 281}};
    // An odd size shows where rounding happens. The lower small slot starts at 93.83 + 187.67 =
    // 281.5, cut to 281, while adding the cut values 93 and 187 would give 280.
    QTest::newRow("3, 1001") << odd << 3 << QList<QRect>{{0, 93, 667, 375}, {667, 93, 333, 187}, {667, 281, 333, 187}};
    QTest::newRow("4, 1001") << odd << 4
                             << QList<QRect>{{0, 0, 500, 281}, {500, 0, 500, 281}, {0, 281, 500, 281}, {500, 281, 500, 281}};
    QTest::newRow("5, 1001") << odd << 5
                             << QList<QRect>{{0, 46, 500, 281}, {500, 46, 500, 281}, {0, 328, 333, 187},
                                             {333, 328, 333, 187}, {667, 328, 333, 187}};
}

void TestMemberGrid::slotsOfTheTable() {
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(QList<QRect>, expected);
    QCOMPARE(MemberOperateWidget::GetCellRects(count, size), expected);
    // The grid lays its cells out in them, in member order.
    MemberOperateWidget grid;
    grid.resize(size);
    QStringList uuids;
    for (int i = 0; i < count; ++i) uuids << QString("m%1").arg(i);
    grid.SetMembers(Members(uuids));
    // The row with six members expects no rectangles from the table but five cells on the grid, so
    // from here on the comparison uses the capped count.
    const int shown = qMin(count, MemberOperateWidget::kMaxMembers);
    QCOMPARE(grid.Slots(), MemberOperateWidget::GetCellRects(shown, size));
    QCOMPARE(grid.Cells().size(), shown);
    QCOMPARE(CellUuids(grid), uuids.mid(0, shown));
    for (int i = 0; i < shown; ++i) {
        const QRect slot = grid.Slots().at(i);
        QCOMPARE(grid.Cells().at(i)->geometry(), MemberOperateWidget::GetCellRect(slot));
        QVERIFY2(FitsSlot(grid.Cells().at(i)->geometry(), slot), qPrintable(QString::number(i)));
    }
    if (count == 3) {
        // The first is the large one on the left; the other two are stacked on the right.
        const QList<MemberOperateCell*> cells = grid.Cells();
        // At 1280 the cells are 851 and 424 wide, so 851 is checked against 2 * 424 - 4 = 844. The
        // 4 leaves room for the insets and for rounding at odd sizes.
        QVERIFY(cells.at(0)->width() > 2 * cells.at(1)->width() - 4);
        QVERIFY(cells.at(0)->geometry().right() < cells.at(1)->x());
        QCOMPARE(cells.at(1)->x(), cells.at(2)->x());
        QVERIFY(cells.at(1)->geometry().bottom() < cells.at(2)->y());
    }
}

void TestMemberGrid::cellRects_data() {
    QTest::addColumn<QRect>("slot");
    QTest::addColumn<QRect>("cell");
    QTest::newRow("whole grid") << QRect(0, 0, 1280, 720) << QRect(1, 1, 1278, 718);
    QTest::newRow("third") << QRect(853, 120, 426, 240) << QRect(854, 121, 424, 238);
    // The height limits this one: 100 * 16 / 9 is cut to 177, the left margin is (400 - 177) / 2,
    // cut to 111, and the inset of one pixel per side turns 111, 0, 177 x 100 into 112, 1, 175 x
    // 98.
    QTest::newRow("wide slot") << QRect(0, 0, 400, 100) << QRect(112, 1, 175, 98);
    // The width limits this one: 160 gives a height of 90, the margin above is (400 - 90) / 2 =
    // 155, so the area starts at y 165 and the inset cell at 166.
    QTest::newRow("tall slot") << QRect(10, 10, 160, 400) << QRect(11, 166, 158, 88);
}

void TestMemberGrid::cellRects() {
    QFETCH(QRect, slot);
    QFETCH(QRect, cell);
    QCOMPARE(MemberOperateWidget::GetCellRect(slot), cell);
}

void TestMemberGrid::resizeKeepsCells() {
    MemberOperateWidget grid;
    grid.resize(1280, 720);
    grid.SetMembers(Members({"a", "b", "c"}));
    // Qt holds back the resize event of a hidden widget, so the grid is shown first and the next
    // resize reaches its layout.
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.resize(1001, 563);
    // The window system may apply the new size later, so the size is polled before the slots are
    // read.
    QTRY_COMPARE(grid.size(), QSize(1001, 563));
    const QList<QRect> slotRects = MemberOperateWidget::GetCellRects(3, QSize(1001, 563));
    QCOMPARE(grid.Slots(), slotRects);
    for (int i = 0; i < 3; ++i) QVERIFY(FitsSlot(grid.Cells().at(i)->geometry(), slotRects.at(i)));
}

void TestMemberGrid::atMostFive_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("seven set") << 7 << QString() << QStringList{"m0", "m1", "m2", "m3", "m4"};
    QTest::newRow("six set") << 6 << QString() << QStringList{"m0", "m1", "m2", "m3", "m4"};
    // A full grid ignores an addition; it does not push out an older member to make room.
    QTest::newRow("a sixth added") << 5 << "new" << QStringList{"m0", "m1", "m2", "m3", "m4"};
    QTest::newRow("a fourth added") << 3 << "new" << QStringList{"m0", "m1", "m2", "new"};
    // The same uuid is not placed twice, even though the record added here carries number 9 and
    // the one on the grid number 2.
    QTest::newRow("one already there") << 3 << "m1" << QStringList{"m0", "m1", "m2"};
}

void TestMemberGrid::atMostFive() {
    QFETCH(int, set);
    QFETCH(QString, added);
    QFETCH(QStringList, expected);
    MemberOperateWidget grid;
    grid.resize(1280, 720);
    QStringList uuids;
    for (int i = 0; i < set; ++i) uuids << QString("m%1").arg(i);
    grid.SetMembers(Members(uuids));
    if (!added.isEmpty()) grid.AddMember(Member(added, 9));
    QCOMPARE(Uuids(grid.GetMembers()), expected);
    QCOMPARE(CellUuids(grid), expected);
    // There is one slot per member, so the layout is chosen by the capped count and not by the
    // number passed in.
    QCOMPARE(grid.Slots().size(), expected.size());
    // A removal finds the classroom by its uuid, whatever else of its record changed.
    OLCRAttendClass changed = Member("m1", 42, 2, 3);
    grid.RemoveMember(changed);
    expected.removeOne("m1");
    QCOMPARE(Uuids(grid.GetMembers()), expected);
    QCOMPARE(grid.Cells().size(), expected.size());
    // Removing a classroom that is not on the grid is harmless and leaves the order as it was.
    grid.RemoveMember(Member("nobody"));
    QCOMPARE(Uuids(grid.GetMembers()), expected);
}

void TestMemberGrid::drops_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("after");
    // On a 1280 x 720 grid. (639, 360) lies in the first of two slots, between the two cells.
    QTest::newRow("empty grid, anywhere") << QStringList{} << "x" << QPoint(3, 700) << QStringList{"x"};
    // Slot 0 covers x 0 to 639 but its cell ends at 638 because of the inset, so a hit test on
    // cells would miss this point.
    QTest::newRow("gap between cells hits the slot") << QStringList{"a", "b"} << "x" << QPoint(639, 360)
                                                     << QStringList{"x", "b"};
    QTest::newRow("new one replaces the target") << QStringList{"a", "b", "c"} << "x" << QPoint(1000, 500)
                                                 << QStringList{"a", "b", "x"};
    // Member c sits in slot 2 and is dropped on slot 0, which holds a. The two trade places and b
    // stays, rather than the others moving up by one.
    QTest::newRow("one on the grid swaps") << QStringList{"a", "b", "c"} << "c" << QPoint(100, 300)
                                           << QStringList{"c", "b", "a"};
    QTest::newRow("onto its own cell") << QStringList{"a", "b", "c"} << "b" << QPoint(1000, 200)
                                       << QStringList{"a", "b", "c"};
    QTest::newRow("outside the slots, on the grid") << QStringList{"a", "b"} << "a" << QPoint(640, 10)
                                                    << QStringList{"a", "b"};
    // Both slots span y 180 to 539, so y 10 hits neither. A new classroom is then appended, while
    // one already on the grid stays where it is, as the row before shows.
    QTest::newRow("outside the slots, new") << QStringList{"a", "b"} << "x" << QPoint(640, 10)
                                            << QStringList{"a", "b", "x"};
    QTest::newRow("outside the slots, five placed") << QStringList{"a", "b", "c", "d", "e"} << "x" << QPoint(10, 10)
                                                    << QStringList{"a", "b", "c", "d", "e"};
}

void TestMemberGrid::drops() {
    QFETCH(QStringList, before);
    QFETCH(QString, dropped);
    QFETCH(QPoint, at);
    QFETCH(QStringList, after);
    MemberOperateWidget grid;
    Recorder recorder;
    grid.SetCallback(&recorder);
    grid.resize(1280, 720);
    grid.SetMembers(Members(before));
    // Source 2 differs from the source 1 that Members gives, which lets the check further down
    // tell the dragged record from one made elsewhere.
    Drop(&grid, Member(dropped, 7, 2), at);
    QCOMPARE(Uuids(grid.GetMembers()), after);
    QCOMPARE(CellUuids(grid), after);
    // The owner hears of each drop exactly once, even in the rows where the order ends up the
    // same, such as a drop onto its own cell or on a full grid.
    QCOMPARE(recorder.changed, 1);
    QVERIFY(!grid.IsDragOver());
    if (after.contains(dropped) && !before.contains(dropped)) {
        // The record that came with the drag is the one placed.
        QCOMPARE(grid.GetMembers().at(after.indexOf(dropped)).GetVideoSource(), 2);
    }
    // Without an owner a drop changes nothing.
    grid.SetCallback(nullptr);
    Drop(&grid, Member("other"), QPoint(3, 3));
    QCOMPARE(Uuids(grid.GetMembers()), after);
}

void TestMemberGrid::dropFrame() {
    const QColor frame(0x00, 0x78, 0xFF);
    MemberOperateWidget grid;
    grid.resize(1280, 720);
    // The drag events keep a plain pointer to this data, so it has to outlive each event sent
    // below.
    std::unique_ptr<QMimeData> data(Drag(Member("x")));
    // No slot: the whole grid is framed.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(grid.IsDragOver());
    // The pixel at the left edge, half way down, belongs to the frame and not to a cell. grab()
    // paints at once, so the hidden grid needs no wait for a paint event.
    QCOMPARE(grid.grab().toImage().pixelColor(0, 360), frame);
    // Two slots: the frame follows the pointer.
    grid.SetMembers(Members({"a", "b"}));
    auto moveTo = [&](const QPoint& pos) {
        QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
        return grid.grab().toImage();
    };
    QImage picture = moveTo(QPoint(900, 400));
    // x 640 is the left edge of the second slot and x 0 that of the first. Cells start one pixel
    // further in, so neither pixel is covered by a cell and each shows whether its slot is framed.
    QCOMPARE(picture.pixelColor(640, 360), frame);
    QVERIFY(picture.pixelColor(0, 360) != frame);
    picture = moveTo(QPoint(300, 400));
    QCOMPARE(picture.pixelColor(0, 360), frame);
    QVERIFY(picture.pixelColor(640, 360) != frame);
    // Outside the slots, nothing is framed; leaving ends the frame.
    picture = moveTo(QPoint(640, 10));
    QVERIFY(picture.pixelColor(0, 360) != frame && picture.pixelColor(640, 360) != frame);
    moveTo(QPoint(300, 400));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&grid, &leave);
    QVERIFY(!grid.IsDragOver());
    QVERIFY(grid.grab().toImage().pixelColor(0, 360) != frame);
    // A drag of something else is not taken.
    QMimeData text;
    text.setText("member");
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &other);
    QVERIFY(!other.isAccepted());
    QVERIFY(!grid.IsDragOver());
}

void TestMemberGrid::longPress_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    // Index of the cell the press should pick up, or -1 when the press lies on none and no drag
    // may begin.
    QTest::addColumn<int>("dragged");
    QTest::addColumn<QStringList>("after");
    // Three members on 640 x 360 (on the test screen, where the gesture is looked for): a large
    // cell on the left (slot 0, 0..425 x 60..299), two on the right (slots 1 and 2 from x 426).
    QTest::newRow("outside every cell") << QPoint(320, 20) << QPoint(100, 150) << -1 << QStringList{"a", "b", "c"};
    // The press is in slot 0 and the release in slot 2, which covers x 426 to 638 and y 180 to
    // 299, so a and c swap.
    QTest::newRow("onto another cell") << QPoint(200, 180) << QPoint(500, 250) << 0 << QStringList{"c", "b", "a"};
    QTest::newRow("back onto itself") << QPoint(500, 100) << QPoint(505, 105) << 1 << QStringList{"a", "b", "c"};
    QTest::newRow("off every slot") << QPoint(500, 250) << QPoint(320, 20) << 2 << QStringList{"a", "b", "c"};
}

void TestMemberGrid::longPress() {
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, dragged);
    QFETCH(QStringList, after);
    MemberOperateWidget grid;
    grid.setGeometry(0, 0, 640, 360);
    grid.SetMembers(Members({"a", "b", "c"}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QColor black(0, 0, 0);
    // This point lies above all three cells, on bare grid, so its colour tells whether the grid is
    // in its black drag look.
    QVERIFY(grid.grab().toImage().pixelColor(320, 20) != black);
    // Guarded pointers turn null when a cell is destroyed, which is how the end of the test sees
    // that the old cells are gone.
    QList<QPointer<MemberOperateCell>> before;
    for (MemberOperateCell* cell : grid.Cells()) before << cell;
    // Taken before the press, since the drag halves the cell. For -1 the index is raised to 0
    // because value(-1) would give a null pointer to read the size from; that size is then not
    // used.
    const QSize full = grid.Cells().value(qMax(dragged, 0))->size();

    // The counter's filter sees the gesture before the grid does, but LongPress looks at the count
    // only after a round of events has been handled, so the grid has already reacted when it
    // returns.
    QVERIFY(LongPress(&grid, press));
    if (dragged < 0) {
        QCOMPARE(grid.State(), 0);
        QCOMPARE(grid.DragIndex(), -1);
        Release(&grid, release);
        QCOMPARE(grid.State(), 0);
        QCOMPARE(Uuids(grid.GetMembers()), after);
        return;
    }
    // State 2 is a cell being dragged and 0 is the grid at rest. The drag index is valid together
    // with state 2 and is -1 otherwise in this test.
    QCOMPARE(grid.State(), 2);
    QCOMPARE(grid.DragIndex(), dragged);
    MemberOperateCell* cell = grid.Cells().at(dragged);
    // Half its size around the pointer, framed green, above the others; the grid turns black.
    QCOMPARE(cell->size(), QSize(qRound(full.width() / 2.0), qRound(full.height() / 2.0)));
    QVERIFY((cell->geometry().center() - press).manhattanLength() <= 2);
    QVERIFY(cell->styleSheet().contains("#00FF00"));
    QCOMPARE(grid.grab().toImage().pixelColor(320, 20), black);

    MoveHeld(&grid, release);
    // The last use of this cell before the release, which replaces the cells and leaves this
    // pointer dangling. The two pixels allow for the centre of an even size falling between
    // pixels.
    QVERIFY((cell->geometry().center() - release).manhattanLength() <= 2);
    Release(&grid, release);
    QCOMPARE(grid.State(), 0);
    QCOMPARE(Uuids(grid.GetMembers()), after);
    QCOMPARE(CellUuids(grid), after);
    // Laid out afresh: new cells at home, without the drag's look.
    for (int i = 0; i < grid.Cells().size(); ++i) {
        QCOMPARE(grid.Cells().at(i)->geometry(), MemberOperateWidget::GetCellRect(grid.Slots().at(i)));
        QVERIFY(grid.Cells().at(i)->styleSheet().isEmpty());
    }
    // Polled because a cell may be deleted only after control returns to the event loop.
    QTRY_VERIFY(std::all_of(before.begin(), before.end(), [](const QPointer<MemberOperateCell>& c) { return c.isNull(); }));
    QVERIFY(grid.grab().toImage().pixelColor(320, 20) != black);
}

void TestMemberGrid::longPressPreview() {
    MemberOperateWidget grid;
    grid.setGeometry(0, 0, 640, 360);
    grid.SetMembers(Members({"a", "b", "c"}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QList<QRect> slotRects = grid.Slots();
    QVERIFY(LongPress(&grid, QPoint(200, 180)));
    QCOMPARE(grid.DragIndex(), 0);
    // These pointers hold for the whole test up to the release: the preview moves the existing
    // cells and does not build new ones.
    QList<MemberOperateCell*> cells = grid.Cells();
    // Over the second cell: it moves to the first slot to show the swap.
    MoveHeld(&grid, QPoint(500, 100));
    QParallelAnimationGroup* animations = grid.Animations();
    QCOMPARE(animations->state(), QAbstractAnimation::Running);
    // One animation, since the third cell is already at home and has nowhere to go.
    QCOMPARE(animations->animationCount(), 1);
    auto* first = qobject_cast<QPropertyAnimation*>(animations->animationAt(0));
    QVERIFY(first);
    QCOMPARE(first->targetObject(), cells.at(1));
    QCOMPARE(first->duration(), 250);
    QCOMPARE(first->endValue().toRect(), MemberOperateWidget::GetCellRect(slotRects.at(0)));
    // While it runs, moves only carry the dragged cell.
    MoveHeld(&grid, QPoint(500, 250));
    QVERIFY((cells.at(0)->geometry().center() - QPoint(500, 250)).manhattanLength() <= 2);
    QCOMPARE(animations->animationCount(), 1);
    // The same animation object shows that the group was not rebuilt, although the pointer is now
    // over the third cell.
    QCOMPARE(animations->animationAt(0), first);
    QTRY_COMPARE(animations->state(), QAbstractAnimation::Stopped);
    QCOMPARE(cells.at(1)->geometry(), MemberOperateWidget::GetCellRect(slotRects.at(0)));
    // Then over the third: it previews the swap, the second goes home.
    MoveHeld(&grid, QPoint(500, 255));
    QCOMPARE(animations->state(), QAbstractAnimation::Running);
    QCOMPARE(animations->animationCount(), 2);
    // Keyed by cell so that the checks do not depend on the order in which the group holds its
    // animations.
    QMap<QObject*, QRect> ends;
    for (int i = 0; i < animations->animationCount(); ++i) {
        auto* a = static_cast<QPropertyAnimation*>(animations->animationAt(i));
        ends.insert(a->targetObject(), a->endValue().toRect());
    }
    QCOMPARE(ends.value(cells.at(1)), MemberOperateWidget::GetCellRect(slotRects.at(1)));
    QCOMPARE(ends.value(cells.at(2)), MemberOperateWidget::GetCellRect(slotRects.at(0)));
    QTRY_COMPARE(animations->state(), QAbstractAnimation::Stopped);
    // Back over its own slot: every other cell goes home.
    MoveHeld(&grid, QPoint(150, 150));
    // The second cell went home in the previous step, so just the third still has to travel.
    QCOMPARE(animations->animationCount(), 1);
    QCOMPARE(static_cast<QPropertyAnimation*>(animations->animationAt(0))->targetObject(), cells.at(2));
    QTRY_COMPARE(animations->state(), QAbstractAnimation::Stopped);
    for (int i = 1; i < 3; ++i) QCOMPARE(cells.at(i)->geometry(), MemberOperateWidget::GetCellRect(slotRects.at(i)));
    Release(&grid, QPoint(150, 150));
    QCOMPARE(Uuids(grid.GetMembers()), (QStringList{"a", "b", "c"}));
}

void TestMemberGrid::cellShows_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("speaker");
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("tip");
    QTest::newRow("number 7, teacher camera") << 7 << 1 << 1 << true << "07" << false << true << QString();
    QTest::newRow("number 12, student camera") << 12 << 2 << 1 << true << "12" << false << false << QString();
    // A source that is neither 1 nor 2 is shown as the student camera, and number 0 replaces the
    // two digits with the speaker text.
    QTest::newRow("speaker 0, other camera") << 0 << 5 << 1 << true << "#1407" << true << false << QString();
    QTest::newRow("speaker -1") << -1 << 1 << 1 << true << "#1407" << true << true << QString();
    // Being offline outranks having a picture: the cell keeps the thumbnail but hides it behind
    // the tip. The next row shows that status also outranks a missing picture.
    QTest::newRow("offline, with picture") << 3 << 1 << 2 << true << "03" << false << true << "#1537";
    QTest::newRow("left") << 3 << 1 << 3 << false << "03" << false << true << "#1538";
    QTest::newRow("no picture") << 3 << 1 << 1 << false << "03" << false << true << "#1539";
}

void TestMemberGrid::cellShows() {
    QFETCH(int, number);
    QFETCH(int, source);
    QFETCH(int, status);
    QFETCH(bool, picture);
    QFETCH(QString, id);
    QFETCH(bool, speaker);
    QFETCH(bool, teacher);
    QFETCH(QString, tip);
    MemberOperateWidget grid;
    Recorder recorder;
    if (picture) recorder.pictures.insert("a", Picture());
    // The owner and its picture must be in place before SetMembers, because the new cell gets its
    // picture by asking the owner.
    grid.SetCallback(&recorder);
    grid.resize(320, 180);
    OLCRAttendClass member = Member("a", number, source, status);
    member.SetShowName("A very long name of a classroom in a school far away from here");
    grid.SetMembers({member});
    MemberOperateCell* cell = grid.Cells().first();
    QCOMPARE(cell->IdLabel()->text(), id);
    QCOMPARE(cell->IdLabel()->property("bSpeaker").toBool(), speaker);
    const QString name = member.GetOLCRShowName();
    QCOMPARE(cell->NameLabel()->text(),
             cell->NameLabel()->fontMetrics().elidedText(name, Qt::ElideMiddle, cell->width() - 30));
    QVERIFY(cell->NameLabel()->text().contains(QChar(0x2026)));
    QCOMPARE(cell->NameLabel()->toolTip(), name);
    QCOMPARE(cell->NameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(cell->TeacherButton()->isChecked(), teacher);
    QCOMPARE(cell->StudentButton()->isChecked(), !teacher);
    // The grid is never shown here, so isVisible() would be false throughout. isVisibleTo(cell)
    // tells whether the part would show along with its cell.
    QCOMPARE(cell->TipWidget()->isVisibleTo(cell), !tip.isEmpty());
    QCOMPARE(cell->ThumbnailLabel()->isVisibleTo(cell), tip.isEmpty());
    if (!tip.isEmpty()) QCOMPARE(cell->TipButton()->text(), tip);
    QCOMPARE(cell->Thumbnail().isNull(), !picture);
    if (picture) QVERIFY(cell->Thumbnail().width() >= cell->width() && cell->Thumbnail().height() >= cell->height());
}

// A cell that grows (the grid's only one) shows its picture scaled from the picture as it came,
// not from the smaller copy it showed before.
void TestMemberGrid::grownCellScalesFromThePicture() {
    QImage stripes(640, 360, QImage::Format_RGB32);
    // Makes a checker of 2 x 2 pixel squares. Shrinking it to a quarter loses the pattern, so a
    // picture enlarged again from the small copy could not match the source.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, (x / 2 + y / 2) % 2 ? 0xff202020 : 0xffe0e0e0);
    const QPixmap picture = QPixmap::fromImage(stripes);
    MemberOperateWidget grid;
    Recorder recorder;
    grid.SetCallback(&recorder);
    grid.resize(640, 360);
    grid.SetMembers(Members({"a", "b", "c", "d"}));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    MemberOperateCell* a = grid.Cells().at(0);
    // Sizes the cell directly, past the grid's layout, to make it first smaller and then exactly
    // as large as the picture. At that last size scaling changes nothing and the images can be
    // compared pixel by pixel.
    a->resize(160, 90);
    a->SetThumbnail(picture, "a");
    QCOMPARE(a->Picture().size(), picture.size());
    a->resize(640, 360);
    QCOMPARE(a->Thumbnail().size(), QSize(640, 360));
    QCOMPARE(a->Thumbnail().toImage(), stripes);
}

void TestMemberGrid::cellUpdatesAndButtons() {
    MemberOperateWidget grid;
    Recorder recorder;
    grid.SetCallback(&recorder);
    grid.resize(1280, 720);
    grid.SetMembers(Members({"a", "b"}));
    MemberOperateCell* a = grid.Cells().at(0);
    MemberOperateCell* b = grid.Cells().at(1);
    QCOMPARE(a->TipButton()->text(), QString("#1539"));
    // Updates for another classroom change nothing.
    a->SetStatus(2, "b");
    a->SetVideoSource(2, "b");
    a->SetThumbnail(Picture(), "b");
    QCOMPARE(a->Member().GetStatus(), 1);
    QVERIFY(a->TeacherButton()->isChecked());
    QVERIFY(a->Thumbnail().isNull());
    // The grid passes them to the cell of that classroom.
    grid.SetMemberThumbnail(Picture(), "a");
    QVERIFY(!a->Thumbnail().isNull());
    QVERIFY(!a->TipWidget()->isVisibleTo(a));
    QVERIFY(b->Thumbnail().isNull());
    grid.SetMemberStatus(3, "a");
    QCOMPARE(a->TipButton()->text(), QString("#1538"));
    QVERIFY(a->TipWidget()->isVisibleTo(a));
    // The thumbnail outlives the time spent in another status, so going back to 1 shows it again
    // without a new picture being set.
    grid.SetMemberStatus(1, "a");
    QVERIFY(!a->TipWidget()->isVisibleTo(a));
    grid.SetMemberVideoSource(2, "a");
    QVERIFY(a->StudentButton()->isChecked() && !a->TeacherButton()->isChecked());
    QVERIFY(b->TeacherButton()->isChecked());
    // A camera button asks; the buttons keep showing the camera until the box says otherwise.
    a->TeacherButton()->click();
    QCOMPARE(recorder.cameras, QStringList{"a"});
    QVERIFY(a->StudentButton()->isChecked() && !a->TeacherButton()->isChecked());
    b->StudentButton()->click();
    QCOMPARE(recorder.cameras, (QStringList{"a", "b"}));
    QVERIFY(b->TeacherButton()->isChecked());
    // Delete reaches the owner and leaves the grid to it.
    b->DeleteButton()->click();
    QCOMPARE(recorder.deleted, QStringList{"b"});
    QCOMPARE(grid.GetMembers().size(), 2);
    // OnMembersChanged is for drops. Neither SetMembers nor the updates and buttons used above may
    // trigger it.
    QCOMPARE(recorder.changed, 0);
}

// Supplies main() with an application object, which the widgets need. The generated moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestMemberGrid)
#include "tst_member_grid.moc"
