// The classroom tiles and the rows of the in-class room without a box: the model's flags and
// drag format, the pointer states, notices and labels of a tile, its icons, and which rows of the
// in-class room react to their microphone.
#include <QtTest>

#include <QListView>
#include <QMimeData>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "MemberBaseDelegate.h"
#include "MemberBaseModel.h"
#include "OLCRAttendClassCompare.h"
#include "OLCRInClassItemDelegate.h"
#include "OLCRInClassItemModel.h"
#include "RemoteMemberDelegate.h"

// QTest stores data columns by meta type, and pointerStates_data has a column of this one. The
// macro specialises a template, so it must stand at global scope, before the anonymous namespace.
Q_DECLARE_METATYPE(QList<QPoint>)

namespace {
// The defaults describe a present member classroom: status 1, number 1, identity 2, camera source
// 1, microphone off. A test passes only the arguments it is about. In the tables below status 2 is
// offline and 3 has left, identity 1 is the master and 3 a member acting as master, and source 2
// is the students' camera.
OLCRAttendClass Member(const QString& uuid, int status = 1, int number = 1, int identity = 2, int source = 1,
                       int mic = 0) {
    OLCRAttendClass m;
    m.SetEduUuid(uuid);
    m.SetStatus(status);
    m.SetNumber(number);
    m.SetLessonIdentityType(identity);
    m.SetVideoSource(source);
    m.SetMicStatus(mic);
    m.SetShowName("Room " + uuid);
    return m;
}

// Fills the four roles the tests read back or paint from, the uuid being the item's text. The item
// has no parent here; appendRow gives it to the model, which deletes it. A null picture stands for
// a classroom whose thumbnail has not come.
QStandardItem* Tile(const OLCRAttendClass& m, const QPixmap& picture = QPixmap(), bool selected = false) {
    auto* item = new QStandardItem(m.GetEduUuid());
    item->setData(QVariant::fromValue(m), MemberBaseModel::MemberRole);
    item->setData(picture, Qt::DecorationRole);
    item->setData(selected, MemberBaseModel::SelectedRole);
    item->setData(0, MemberBaseModel::MouseStateRole);
    return item;
}

// The notice tests depend only on this pixmap not being null; its size and colour are not
// compared.
QPixmap Picture() {
    QPixmap p(16, 9);
    p.fill(Qt::blue);
    return p;
}

// Leaves remark, user name and class name empty, so a test of the text lines has to set them
// itself. The flag currentMaster says whether this box leads the lesson, which is separate from
// the row being the master's own.
OLCRInClassInfo Row(bool master, bool currentMaster, int status, bool mic) {
    OLCRInClassInfo info;
    info.SetEduUuid(master ? "master" : "member-1");
    info.SetSchoolName("School");
    info.SetIsMasterClass(master);
    info.SetIsCurrentMasterClass(currentMaster);
    info.SetStatus(status);
    info.SetMicStatus(mic);
    return info;
}

// The same size as the size hint of MemberBaseDelegate. The right column is 179 and the bottom row
// 101, which the edge points in hitArea_data are counted from.
const QRect kTileRect(0, 0, 180, 102);
}  // namespace

// Each test builds its own model, items and delegate and calls the delegate directly, so the tests
// share no data and can run in any order. Only remoteIconTooltip needs a real view, because a
// tooltip is shown for a widget.
class TestMemberTiles : public QObject {
    Q_OBJECT
private slots:
    // The expected texts below are written as # and a text id, so they hold in any language. The
    // variable has to be set before a test looks up its first text.
    void initTestCase() { qputenv("ORVANTA_TEXT_IDS", "1"); }
    void flagsAndDrag();
    void pointerStates_data();
    void pointerStates();
    void hitArea_data();
    void hitArea();
    void noticesAndLabels_data();
    void noticesAndLabels();
    void pictureKeepsItsShape_data();
    void pictureKeepsItsShape();
    void rowsByExactUuid();
    void remoteIcons_data();
    void remoteIcons();
    void remoteIconTooltip();
    void remoteIconsOfAnAwayClassroom_data();
    void remoteIconsOfAnAwayClassroom();
    void inClassMicrophone_data();
    void inClassMicrophone();
    void inClassLines();
};

void TestMemberTiles::flagsAndDrag() {
    MemberBaseModel model;
    // 37 is 1 + 4 + 32: selectable, drag enabled and enabled. The tile is neither editable (2) nor
    // a drop target (8), and an invalid index answers the same as a real one.
    QCOMPARE(int(model.flags(QModelIndex())), 37);
    OLCRAttendClass first = Member("first", 1, 3, 2, 2, 1);
    first.SetAliasName("Front row");
    model.appendRow(Tile(first));
    model.appendRow(Tile(Member("second")));
    QCOMPARE(int(model.flags(model.index(1, 0))), 37);
    // Without any index there is no record to carry, and a null result makes a Qt view start no
    // drag.
    QVERIFY(!model.mimeData({}));

    // A tile pressed when its drag starts is pressed no more; a drag of two carries the first.
    model.setData(model.index(0, 0), MemberBaseModel::kMousePressed, MemberBaseModel::MouseStateRole);
    // The spy has to exist before mimeData is called, since the signal is sent during that call.
    QSignalSpy sent(&model, &MemberBaseModel::mineDataSended);
    // The caller owns the returned object; in a view the drag would take it over, here the
    // unique_ptr deletes it.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0), model.index(1, 0)}));
    QVERIFY(data);
    QCOMPARE(sent.count(), 1);
    // The release that ends a drag does not reach the tile, so a pressed state left here would
    // stay on the screen.
    QCOMPARE(model.index(0, 0).data(MemberBaseModel::MouseStateRole).toInt(), 0);
    QCOMPARE(data->formats(), QStringList{"custom/olcrmember"});
    const OLCRAttendClass back = MemberBaseModel::Unpack(data->data("custom/olcrmember"));
    QVERIFY(back == first);
    QCOMPARE(back.GetAliasName(), QString("Front row"));
    // Bytes that are not a record give an empty one.
    QVERIFY(MemberBaseModel::Unpack(QByteArray("junk")).GetEduUuid().isEmpty());
}

// The three lists run in parallel: event i happens at point i and must leave state i. State 16 is
// pressed, 32 is hovered and 0 is neither. The point in lies inside the 180 x 102 tile; the point
// out, at x 300, lies beyond its right edge.
void TestMemberTiles::pointerStates_data() {
    QTest::addColumn<QList<int>>("events");  // QEvent types, one per step
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("states");
    const QPoint in(50, 50);
    const QPoint out(300, 50);
    // Leaving the tile forgets the press: coming back with the button still held gives 32, a
    // hover, and not 16. The release then has no press to end and the hover stays.
    QTest::newRow("press, out, back in held, release")
        << QList<int>{QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseMove, QEvent::MouseButtonRelease}
        << QList<QPoint>{in, out, in, in} << QList<int>{16, 0, 32, 32};
    // A small movement during a click must not turn the press into a hover, or the pressed look
    // would flicker.
    QTest::newRow("press, move inside") << QList<int>{QEvent::MouseButtonPress, QEvent::MouseMove}
                                        << QList<QPoint>{in, in} << QList<int>{16, 16};
    // A press elsewhere does more than fail to set 16: it also clears the hover left by the step
    // before.
    QTest::newRow("hover, press outside") << QList<int>{QEvent::MouseMove, QEvent::MouseButtonPress}
                                          << QList<QPoint>{in, out} << QList<int>{32, 0};
}

void TestMemberTiles::pointerStates() {
    QFETCH(QList<int>, events);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, states);
    MemberBaseModel model;
    model.appendRow(Tile(Member("a")));
    MemberBaseDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = kTileRect;
    for (int i = 0; i < events.size(); ++i) {
        const auto type = QEvent::Type(events.at(i));
        // After a release the button is no longer among those held, while a press and a move carry
        // it. The hover step therefore also arrives with the left button held, and still counts as
        // a hover because no press inside came before it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, points.at(i), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        // The delegate writes the state into the model's role and keeps none for the caller, so
        // the check reads it back from the model after every step. A wrong state in the middle is
        // found even when the last one is right.
        delegate.editorEvent(&event, &model, option, model.index(0, 0));
        QCOMPARE(model.index(0, 0).data(MemberBaseModel::MouseStateRole).toInt(), states.at(i));
    }
}

// A plain tile reacts from 0,0 to 178,100, leaving out only its last column and row. A selected
// tile reacts 3 px in from each side, from 3,3 to 176,98 (179 - 3 and 101 - 3). Each limit is
// tested with a point just inside and one just outside.
void TestMemberTiles::hitArea_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("state");
    QTest::newRow("plain, corner") << false << QPoint(0, 0) << 16;
    QTest::newRow("plain, last pixel in") << false << QPoint(178, 100) << 16;
    QTest::newRow("plain, outside the inset") << false << QPoint(179, 101) << 0;
    QTest::newRow("selected, 2 px in") << true << QPoint(2, 2) << 0;
    QTest::newRow("selected, 3 px in") << true << QPoint(3, 3) << 16;
    QTest::newRow("selected, right and bottom") << true << QPoint(176, 98) << 16;
    QTest::newRow("selected, one past") << true << QPoint(177, 99) << 0;
}

// One press on a fresh tile whose state is 0, so a result of 0 means that the press was ignored,
// not that an older state was cleared.
void TestMemberTiles::hitArea() {
    QFETCH(bool, selected);
    QFETCH(QPoint, point);
    QFETCH(int, state);
    MemberBaseModel model;
    model.appendRow(Tile(Member("a"), QPixmap(), selected));
    MemberBaseDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = kTileRect;
    QMouseEvent press(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate.editorEvent(&press, &model, option, model.index(0, 0));
    QCOMPARE(model.index(0, 0).data(MemberBaseModel::MouseStateRole).toInt(), state);
}

// The status decides before the picture: an offline or departed classroom shows its notice even if
// a thumbnail is there. Only a present classroom is judged by its picture. Numbers are padded to
// two digits, 9 becoming 09, and zero or less gives the master's word, #1407, instead of a number.
void TestMemberTiles::noticesAndLabels_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");
    QTest::newRow("offline with a picture") << 2 << true << 1 << "#1537" << ":/icon_member_offline.png" << "01";
    QTest::newRow("left with a picture") << 3 << true << 9 << "#1538" << ":/icon_member_leaved.png" << "09";
    QTest::newRow("present, no picture") << 1 << false << 10 << "#1539" << ":/icon_member_no_picture.png" << "10";
    QTest::newRow("present with a picture") << 1 << true << 11 << "" << "" << "11";
    QTest::newRow("speaker") << 0 << true << 0 << "" << "" << "#1407";
    QTest::newRow("below zero") << 1 << true << -3 << "" << "" << "#1407";
}

void TestMemberTiles::noticesAndLabels() {
    QFETCH(int, status);
    QFETCH(bool, picture);
    QFETCH(int, number);
    QFETCH(QString, notice);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    MemberBaseModel model;
    const OLCRAttendClass m = Member("a", status, number);
    model.appendRow(Tile(m, picture ? Picture() : QPixmap()));
    QString iconPath;
    QCOMPARE(MemberBaseDelegate::Notice(model.index(0, 0), &iconPath), notice);
    QCOMPARE(iconPath, icon);
    // A misspelt resource path gives a null pixmap and no error, so the icon is loaded here to
    // prove that the path exists.
    if (!icon.isEmpty()) QVERIFY(!QPixmap(icon).isNull());
    QCOMPARE(MemberBaseDelegate::NumberLabel(m), label);
    // The tile paints in every state.
    QImage image(kTileRect.size(), QImage::Format_ARGB32);
    // No pixel is compared after this; the step only drives the painting code through each
    // combination of the table with the mouse over the tile.
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = kTileRect;
    option.state |= QStyle::State_MouseOver;
    RemoteMemberDelegate().paint(&painter, option, model.index(0, 0));
}

// The picture is 16:9, about 1.78. A tile of 188 x 100 (1.88) or 240 x 90 (2.67) is wider in
// shape, so the top and bottom are cut; 160 x 120 (1.33) is narrower, so the sides are cut.
void TestMemberTiles::pictureKeepsItsShape_data() {
    QTest::addColumn<QSize>("tile");
    QTest::newRow("own size") << QSize(180, 102);
    QTest::newRow("widened by the list") << QSize(188, 100);
    QTest::newRow("taller than the picture") << QSize(160, 120);
    QTest::newRow("flatter than the picture") << QSize(240, 90);
}

// A 16:9 picture with a red square in its middle: in a tile of any shape the square stays square
// and centred (the picture is cut, not stretched) and the tile is covered to its edges.
void TestMemberTiles::pictureKeepsItsShape() {
    // In the 160 x 120 tile a picture that covers it is scaled by about 120 / 180, so the 60 px
    // square comes out near 40 x 40. Stretching would give about 30 x 40, a difference of 10 that
    // the limit of 2 catches.
    QFETCH(QSize, tile);
    QPixmap picture(320, 180);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        // The square runs from 130 to 189 and from 60 to 119, so its middle is the middle of the
        // 320 x 180 picture and stays in the centre when both sides are cut equally.
        p.fillRect(QRect(130, 60, 60, 60), Qt::red);
    }
    MemberBaseModel model;
    model.appendRow(Tile(Member("a"), picture));
    QImage image(tile, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), tile);
        MemberBaseDelegate().paint(&painter, option, model.index(0, 0));
    }
    // Starts as a null rectangle, which takes the shape of the first pixel united with it and then
    // grows into the bounding box of all red pixels.
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for the smoothing at the square's edge. White fails on its
            // green and blue parts, the green background on its red part.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) red |= QRect(x, y, 1, 1);
        }
    QVERIFY(!red.isEmpty());
    QVERIFY2(qAbs(red.width() - red.height()) <= 2, qPrintable(QString("%1x%2").arg(red.width()).arg(red.height())));
    // The picture fills the tile without its last column and row, so the centre is taken from a
    // rectangle 1 px smaller. The 2 px of tolerance allow for rounding in scaling and cutting.
    const QPoint middle = QRect(QPoint(0, 0), tile - QSize(1, 1)).center();
    QVERIFY(qAbs(red.center().x() - middle.x()) <= 2 && qAbs(red.center().y() - middle.y()) <= 2);
    // The picture reaches the tile's picture edges on every side: no band of the tile's black.
    const int lastRow = tile.height() - 2;
    // The probes lie on the picture's bottom row, row 100 in a tile 102 high: its left end, its
    // right end and its middle. White must arrive unblended, which a picture fitted inside the
    // tile with bands around it would not give.
    for (const QPoint at : {QPoint(0, lastRow), QPoint(tile.width() - 2, lastRow), QPoint(tile.width() / 2, lastRow)})
        QCOMPARE(image.pixelColor(at), QColor(Qt::white));
}

// The longer uuid comes first on purpose: a search by prefix or by part would find row 0 for ab.
// Case counts too, and an empty uuid finds no row instead of the first.
void TestMemberTiles::rowsByExactUuid() {
    MemberBaseModel model;
    model.appendRow(Tile(Member("abc")));
    model.appendRow(Tile(Member("ab")));
    QCOMPARE(model.FindRow("ab").row(), 1);
    QCOMPARE(model.FindRow("abc").row(), 0);
    QVERIFY(!model.FindRow("a").isValid());
    QVERIFY(!model.FindRow("ABC").isValid());
    QVERIFY(!model.FindRow(QString()).isValid());
}

// Icons are laid from the right edge leftwards, 25 px apart: 158 - 25 = 133, then 108, then 83.
// The lists follow that order, so the first entry is the rightmost icon.
void TestMemberTiles::remoteIcons_data() {
    QTest::addColumn<int>("identity");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("mic");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QList<int>>("lefts");  // x of each icon in a 160 x 94 tile (R.right() is 158)
    // Text ids of each icon's tooltip: teacher camera 1300, student camera 1301, classroom camera
    // 91781, microphone on 91782, muted 91783.
    QTest::addColumn<QList<int>>("tips");
    QTest::newRow("master, teacher camera") << 1 << 1 << 0 << QStringList{":/icon_video_source_teacher.png"}
                                            << QList<int>{133} << QList<int>{1300};
    // The microphone is on here and still gets no icon: a master's tile shows only its camera.
    QTest::newRow("master, student camera") << 1 << 2 << 1 << QStringList{":/icon_video_source_student.png"}
                                            << QList<int>{133} << QList<int>{1301};
    // A source that is neither 1 nor 2 is drawn as the teacher's camera.
    QTest::newRow("master, other source") << 1 << 7 << 0 << QStringList{":/icon_video_source_teacher.png"}
                                          << QList<int>{133} << QList<int>{1300};
    // The same source 1 that gives a master the teacher icon gives a member the classroom camera,
    // with another tooltip.
    QTest::newRow("member, teacher camera, mic off")
        << 2 << 1 << 0 << QStringList{":/icon_video_source_platform.png", ":/icon_mic_status_off.png"}
        << QList<int>{133, 108} << QList<int>{91781, 91783};
    QTest::newRow("member, student camera, mic on")
        << 2 << 2 << 1 << QStringList{":/icon_video_source_student.png", ":/icon_mic_status_on.png"}
        << QList<int>{133, 108} << QList<int>{1301, 91782};
    // An acting master has the master's teacher icon in addition to the member's two, so it is the
    // only case with three places taken.
    QTest::newRow("acting master")
        << 3 << 1 << 1
        << QStringList{":/icon_video_source_teacher.png", ":/icon_video_source_platform.png", ":/icon_mic_status_on.png"}
        << QList<int>{133, 108, 83} << QList<int>{1300, 91781, 91782};
}

void TestMemberTiles::remoteIcons() {
    QFETCH(int, identity);
    QFETCH(int, source);
    QFETCH(int, mic);
    QFETCH(QStringList, icons);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, tips);
    const OLCRAttendClass member = Member("a", 1, 1, identity, source, mic);
    const QRect tile(0, 0, 160, 94);
    const QList<RemoteMemberDelegate::Icon> got = RemoteMemberDelegate::Icons(member, tile);
    QStringList pictures;
    QList<int> xs;
    QList<int> shownTips;
    for (const auto& icon : got) {
        pictures << icon.picture;
        xs << icon.topLeft.x();
        // The icons are 25 px above 92, one less than the tile's last row 93, just as they are
        // counted from 158 across.
        QCOMPARE(icon.topLeft.y(), 92 - 25);
        QVERIFY2(!QPixmap(icon.picture).isNull(), qPrintable(icon.picture));
        // The pointer over the icon's middle names it, and the text exists.
        shownTips << RemoteMemberDelegate::TipAt(member, tile, icon.topLeft + QPoint(10, 10));
        // TipAt gives only an id, so an id without a text would go unnoticed unless it is looked
        // up here.
        QVERIFY2(KRLocalization::ShareInstance()->HasString(shownTips.last()),
                 qPrintable(QString::number(shownTips.last())));
    }
    QCOMPARE(pictures, icons);
    QCOMPARE(xs, lefts);
    QCOMPARE(shownTips, tips);
    // Away from the icons (the thumbnail, the gap between two icons) nothing is named.
    QCOMPARE(RemoteMemberDelegate::TipAt(member, tile, QPoint(40, 40)), 0);
    // The point 3 px left of the first icon is 130,77. The second icon starts at 108, so the point
    // falls in the gap between them and must not be given to either neighbour.
    QCOMPARE(RemoteMemberDelegate::TipAt(member, tile, QPoint(lefts.first() - 3, 77)), 0);
    QCOMPARE(RemoteMemberDelegate().sizeHint({}, {}), QSize(160, 94));
    QCOMPARE(MemberBaseDelegate().sizeHint({}, {}), QSize(180, 102));
}

void TestMemberTiles::remoteIconsOfAnAwayClassroom_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("faded");
    QTest::newRow("present") << 1 << false;
    QTest::newRow("offline") << 2 << true;
    QTest::newRow("left the lesson") << 3 << true;
}

// An away classroom keeps its camera and microphone icons in place, faded: neither is on.
void TestMemberTiles::remoteIconsOfAnAwayClassroom() {
    QFETCH(int, status);
    QFETCH(bool, faded);
    MemberBaseModel model;
    // The record says that the microphone is on in every row, so the fading must come from the
    // status alone.
    const OLCRAttendClass member = Member("a", status, 1, 2, 1, 1);
    model.appendRow(Tile(member));
    RemoteMemberDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 160, 94);
    QImage tile(option.rect.size(), QImage::Format_RGB32);
    tile.fill(Qt::black);
    {
        QPainter p(&tile);
        delegate.paint(&p, option, model.index(0, 0));
    }
    const QList<RemoteMemberDelegate::Icon> icons = RemoteMemberDelegate::Icons(member, option.rect);
    // The camera and the microphone; the loop below would pass without checking anything if the
    // list were empty.
    QCOMPARE(icons.size(), 2);
    for (const auto& icon : icons) {
        // The icons' marks are white; faded over the black picture they stay grey.
        int brightest = 0;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                brightest = qMax(brightest, tile.pixelColor(icon.topLeft + QPoint(x, y)).lightness());
        // Lightness goes from 0 to 255. The limits 140 and 230 lie far apart, so slight
        // differences in scaling or blending cannot turn a faded icon into a bright one.
        QVERIFY2(faded ? brightest < 140 : brightest > 230, qPrintable(icon.picture + " " + QString::number(brightest)));
    }
}

void TestMemberTiles::remoteIconTooltip() {
    // The pointer resting on a tile's muted microphone names it; on the thumbnail the icon's text is gone.
    MemberBaseModel model;
    const OLCRAttendClass member = Member("a", 1, 1, 2, 1, 0);
    model.appendRow(Tile(member));
    QListView view;
    RemoteMemberDelegate delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The icons are placed from the rectangle the view really gives the tile, which is what the
    // delegate gets when the tooltip is asked for.
    const QRect tile = view.visualRect(model.index(0, 0));
    const QList<RemoteMemberDelegate::Icon> icons = RemoteMemberDelegate::Icons(member, tile);
    QCOMPARE(icons.size(), 2);
    // Sends the help event itself instead of resting the pointer until Qt's delay has passed. The
    // place is in viewport coordinates, as the item view expects.
    const auto ask = [&view](const QPoint& at) {
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &help);
    };
    ask(icons.at(1).topLeft + QPoint(10, 10));
    QTRY_COMPARE(QToolTip::text(), QString("#91783"));
    ask(tile.topLeft() + QPoint(40, 40));
    // Qt hides a tooltip with a short delay, so the old text may still be there right after the
    // event and has to be polled.
    QTRY_VERIFY(QToolTip::text() != QString("#91783"));
}

// An empty picture means that the row shows no microphone. It is shown only when this box leads
// the lesson and the row is not the master's own; an offline member keeps it in its disabled form,
// which sends nothing.
void TestMemberTiles::inClassMicrophone_data() {
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("currentMaster");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("clickSends");
    QTest::addColumn<QString>("picture");  // without the mouse over the row
    QTest::addColumn<QString>("tip");      // the text id of the row's tool tip on its microphone
    QTest::newRow("member of the leading classroom") << false << true << 1 << true << ":/olcr_mic_off_normal.png"
                                                     << "#91774";
    QTest::newRow("offline member") << false << true << 2 << false << ":/olcr_mic_off_disable.png" << "#91775";
    QTest::newRow("master's own row") << true << true << 1 << false << "" << "";
    QTest::newRow("not the leading classroom") << false << false << 1 << false << "" << "";
}

void TestMemberTiles::inClassMicrophone() {
    QFETCH(bool, master);
    QFETCH(bool, currentMaster);
    QFETCH(int, status);
    QFETCH(bool, clickSends);
    QFETCH(QString, picture);
    const OLCRInClassInfo info = Row(master, currentMaster, status, false);
    // The table has no column of its own for this: whether a microphone is shown is read from the
    // picture being given or not.
    QCOMPARE(OLCRInClassItemDelegate::ShowsMic(info), !picture.isEmpty());
    if (!picture.isEmpty()) QCOMPARE(OLCRInClassItemDelegate::MicPicture(info, 0, false), picture);
    QFETCH(QString, tip);
    QCOMPARE(OLCRInClassItemDelegate::MicTip(info), tip);

    OLCRInClassItemModel model;
    auto* item = new QStandardItem();
    item->setData(QVariant::fromValue(info), OLCRInClassItemModel::InfoRole);
    item->setData(0, OLCRInClassItemModel::MicStateRole);
    model.appendRow(item);
    OLCRInClassItemDelegate delegate;
    QSignalSpy clicks(&delegate, &OLCRInClassItemDelegate::micControl);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 452, 78);
    const QPoint mic = OLCRInClassItemDelegate::MicRect(option.rect).center();
    QMouseEvent press(QEvent::MouseButtonPress, mic, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate.editorEvent(&press, &model, option, model.index(0, 0));
    // The signal is sent at the press; no release follows in this test. State 2 is the pressed
    // look, and a row that may not be switched keeps 0.
    QCOMPARE(clicks.count(), clickSends ? 1 : 0);
    QCOMPARE(model.index(0, 0).data(OLCRInClassItemModel::MicStateRole).toInt(), clickSends ? 2 : 0);
    // Moving away from the microphone puts the button back.
    QMouseEvent away(QEvent::MouseMove, QPoint(60, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&away, &model, option, model.index(0, 0));
    QCOMPARE(model.index(0, 0).data(OLCRInClassItemModel::MicStateRole).toInt(), 0);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(452, 78));
    // An invalid index takes no room at all, instead of the height of a row.
    QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize(0, 0));
}

// The badge shows the remark of a member but the master's word for the master. The second line
// shows the class names, and the user name while there are none.
void TestMemberTiles::inClassLines() {
    OLCRInClassInfo info = Row(false, true, 1, true);
    info.SetRemark("3");
    info.SetUserName("user-9");
    QCOMPARE(OLCRInClassItemDelegate::BadgeText(info), QString("3"));
    QCOMPARE(OLCRInClassItemDelegate::BadgeText(Row(true, true, 1, true)), QString("#1407"));
    QCOMPARE(OLCRInClassItemDelegate::ClassLine(info), QString("user-9"));
    info.SetClassName("Grade 7 Class 1 Grade 7 Class 2 ");
    // The space at the end of the stored class name is cut before the suffix text #941 is added.
    QCOMPARE(OLCRInClassItemDelegate::ClassLine(info), QString("Grade 7 Class 1 Grade 7 Class 2#941"));
    // The microphone picture by state, with the mouse over the row only.
    QCOMPARE(OLCRInClassItemDelegate::MicPicture(info, 2, true), QString(":/olcr_mic_on_pressed.png"));
    // State 1 is the hover and 2 the press. Both count only while the mouse is over the row, so a
    // state left behind in the model falls back to the normal picture.
    QCOMPARE(OLCRInClassItemDelegate::MicPicture(info, 1, true), QString(":/olcr_mic_on_hover.png"));
    QCOMPARE(OLCRInClassItemDelegate::MicPicture(info, 2, false), QString(":/olcr_mic_on_normal.png"));
    QCOMPARE(OLCRInClassItemDelegate::MicTip(info), QString("#91773"));
    info.SetStatus(2);
    // Going offline wins over the pressed state, while the picture still tells that the microphone
    // was on.
    QCOMPARE(OLCRInClassItemDelegate::MicPicture(info, 2, true), QString(":/olcr_mic_on_disable.png"));
}

QTEST_MAIN(TestMemberTiles)
#include "tst_member_tiles.moc"
