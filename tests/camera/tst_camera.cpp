/*
 * Drives the camera control window through a simulated box and a local RTSP server, and checks
 * both what the window shows and which requests reach the box. Most tests put a camera on the box,
 * let Open() create a controller and load its device info, act on the widgets, and then read the
 * box's request log. Tests that need a hand-made camera record, a spy in place before loading or
 * another way of loading build the controller themselves. The box, the RTSP server and the
 * captured log are shared by the whole run, while the controller and leftover message boxes are
 * deleted after each test. A logged request only proves that it arrived, so a round trip comes
 * before checks on what its answer changed.
 */
#include <QApplication>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QtTest>
#include <memory>

#include "CapturedLog.h"
#include "HugePicture.h"
#include "ProcessProbes.h"
#include "../settings_pages/SettingsFixture.h"
#include "AdjustPosToolWidget.h"
#include "KRLocalization.h"
#include "BoxCameras.h"
#include "CameraPosWidget.h"
#include "CameraPosWidgetController.h"
#include "CameraTipWidget.h"
#include "KRInput.h"
#include "ListEmptyWidget.h"
#include <QAction>
#include <QMenu>
#include <QLabel>
#include "KRMessageBox.h"
#include "ModalBaseWidget.h"
#include "OrientationButton.h"
#include "PosListItemDelegate.h"
#include "PosListItemModel.h"
#include "PosListRightWidget.h"
#include "RtspTestServer.h"
#include "TestNet.h"
#include "YUVRenderWidget.h"

using settings_test::Text;

namespace {
// Upper limit in milliseconds for one wait. The waiting macros return as soon as their condition
// holds, so a large value costs time only in a failing run.
constexpr int kWait = 10000;
constexpr int kBox = 91;
const char kUuid[] = "cam-1";
constexpr int kSurface = 7;
// Collects lines across the whole run, so a test that counts lines or requires one to be absent
// has to clear it before it opens its window.
CapturedLog g_log;

// The camera's two mounts on the shared RTSP test server, each behind its own account.
const char kUser[] = "teacher";
const char kMainPassword[] = "secret";
// Contains @ and :, which separate the parts of a URL's login. It also differs from the main
// password, so that giving it to cam1 has to fail in pictureFromCamera.
const char kSubPassword[] = "p@ss:w0rd";
}  // namespace

// One object serves all the tests, so anything a test leaves in a member is seen by the next one.
// Only m_ctrl is disposed of between tests; the box and the server live from initTestCase to
// cleanupTestCase.
class TestCamera : public QObject {
    Q_OBJECT
private:
    settings_test::Box m_box;
    RtspTestServer m_rtsp;
    int m_stamped = 0;  // pictures that carried the server's stamp
    // A guarded pointer, because a test may delete the controller itself, as
    // stalledCameraDeletesQuickly does. It then turns null and the delete in cleanup() does
    // nothing.
    QPointer<CameraPosWidgetController> m_ctrl;

    BoxSimulator* Box() { return m_box.box.get(); }
    QList<QJsonObject> Logged(const QString& api) { return m_box.Logged(api); }

    // Status 0 is the online state, and current is a position number rather than a row. Numbers
    // count from 1, so with {"Desk", "Door"} a current of 1 means Desk, and -1 means that the
    // camera stands at no stored position.
    SimCamera Camera(const QStringList& names = {}, int current = -1) {
        SimCamera c;
        c.uuid = kUuid;
        c.surfaceId = kSurface;
        c.positionNames = names;
        c.currentIndex = current;
        c.status = 0;
        return c;
    }
    // A controller of this content type for the box's camera, its device info answered.
    CameraPosWidgetController* Open(int type, const SimCamera& camera, bool window = true) {
        // The camera has to be on the box before the controller asks for it, since the
        // controller's first request is the one answered here.
        SetCamera(Box(), camera);
        m_box.Settle();
        m_ctrl = new CameraPosWidgetController(window);
        m_ctrl->SetMode(type);
        m_ctrl->LoadDeviceInfo(kSurface);
        // The list-only window is not shown from here: it appears by itself once the answer holds
        // positions, and stays hidden when there are none, which listOnlyWithoutPositions checks.
        if (type != CameraPosWidget::WIDGET_POS_LIST) m_ctrl->ShowWindow();
        // The macro leaves the enclosing function with a bare return when it fails, which a
        // function returning a pointer does not allow, hence the lambda. A failure is recorded,
        // but Open() still goes on and returns the controller.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceInfoGet").size(), 1, kWait); }();
        // The wait above ends when the box has the request. This lets the answer come back, so
        // that callers can check the window's content straight away.
        m_box.RoundTrip();
        return m_ctrl;
    }
    // The context menu runs its own loop: close it once it shows.
    void CloseMenuSoon() {
        // Has to be called before the menu is opened, because the call that opens it returns only
        // after the menu has closed. The timer fires inside the menu's own loop, looks for a popup
        // every 10 ms and deletes itself once it has closed one.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, timer, [timer] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->close();
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
    // Steers the camera by hand so that the view counts as changed.
    void Steer() {
        // This sends a move request of its own, so tests that count moves afterwards clear the
        // box's request log first. The change is waited for rather than read at once, and a failed
        // wait leaves only this helper, not the calling test.
        m_ctrl->MoveCamera(true, 1, 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->IsChanged(), kWait);
    }

private slots:
    void initTestCase() {
        // When a check in initTestCase fails, Qt Test skips the test functions, so none of them
        // runs without the box or the server.
        QVERIFY(m_box.Start(kBox));
        QVERIFY(m_rtsp.Start({{"cam1", kUser, kMainPassword, 320, 240}, {"cam1_SUB", kUser, kSubPassword, 320, 240}}));
        // After the fixture's own handler, which this one passes every line on to.
        CapturedLog::Install(&g_log);
    }
    void cleanupTestCase() {
        // The log handler comes off last, so lines written while the box and the server shut down
        // still go through it.
        m_box.box.reset();
        m_rtsp.Stop();
        CapturedLog::Uninstall();
    }
    void cleanup() {
        // The controller goes first and takes its own widgets along. Message boxes that are still
        // top-level windows after that are deleted one by one, because a test may end with a
        // dialog open, as defaultNumbers does, and the next test should not meet it.
        delete m_ctrl.data();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<KRMessageBox*>(w)) delete w;
    }

    // ---- steering ----

    void padSendsVectorsAndOneRelease_data() {
        QTest::addColumn<int>("input");  // 0..3: pad areas; 4 zoom in; 5 zoom out
        QTest::addColumn<QJsonObject>("hold");
        // Builds the fields expected in the first request. Y grows upwards, against screen
        // coordinates, and Z is the zoom. The zeros are part of the expectation: "up" has to send
        // X 0 and Z 0 as well as Y 1, so a stray component fails the row.
        const auto v = [](int x, int y, int z) {
            return QJsonObject{{"MoveByRockerHoldFlag", 1}, {"DirectionX", x}, {"DirectionY", y}, {"DirectionZ", z}};
        };
        QTest::newRow("up") << 0 << v(0, 1, 0);
        QTest::newRow("down") << 1 << v(0, -1, 0);
        QTest::newRow("left") << 2 << v(-1, 0, 0);
        QTest::newRow("right") << 3 << v(1, 0, 0);
        QTest::newRow("zoom in") << 4 << v(0, 0, 1);
        QTest::newRow("zoom out") << 5 << v(0, 0, -1);
    }
    void padSendsVectorsAndOneRelease() {
        QFETCH(int, input);
        QFETCH(QJsonObject, hold);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"a"}, 1));
        AdjustPosToolWidget* pad = m_ctrl->View()->PadWidget();
        QWidget* target = nullptr;
        QPoint at;
        if (input < 4) {
            target = pad->DirectionPad();
            // The row's number is cast straight to the enum, so rows 0 to 3 depend on the order
            // up, down, left, right in MOUSE_AREA. Reordering the enum would press the wrong area.
            at = pad->DirectionPad()->AreaCentre(OrientationButton::MOUSE_AREA(input));
        } else {
            target = input == 4 ? pad->ZoomInButton() : pad->ZoomOutButton();
            at = target->rect().center();
        }
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        // A small move with the button held must not send another vector. The total of two
        // requests checked below, one for the press and one for the release, would show it.
        QTest::mouseMove(target, at + QPoint(1, 1));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceMove").size(), 2, kWait);
        // The wait above is satisfied as soon as two moves are logged. Only after this round trip
        // does the second count prove that no third one followed.
        m_box.RoundTrip();
        const QList<QJsonObject> moves = Logged("CameraDeviceMove");
        QCOMPARE(moves.size(), 2);
        // Just the listed keys are compared, so the request may carry further fields without
        // failing the row.
        for (const QString& key : hold.keys()) QCOMPARE(moves.at(0).value(key), hold.value(key));
        QCOMPARE(moves.at(0).value("Uuid").toString(), QString(kUuid));
        QCOMPARE(moves.at(0).value("MoveByRockerHoldCancelFlag").toInt(), 0);
        // The release is a request of its own, with the cancel flag set and the hold flag cleared.
        // Without it the camera would have been told to start moving but not to stop.
        QCOMPARE(moves.at(1).value("MoveByRockerHoldCancelFlag").toInt(), 1);
        QCOMPARE(moves.at(1).value("MoveByRockerHoldFlag").toInt(), 0);
        QVERIFY(m_ctrl->IsChanged());
    }

    void padButtonsSayWhatTheyDo() {
        // Zoom in, zoom out and save show only a mark: each tooltip names its own action.
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"a"}, 1));
        AdjustPosToolWidget* pad = m_ctrl->View()->PadWidget();
        const QList<QPair<QPushButton*, int>> buttons{
            {pad->ZoomInButton(), 91786}, {pad->ZoomOutButton(), 91787}, {pad->SaveButton(), 91788}};
        for (const auto& button : buttons) {
            // The string has to exist before it is compared, so that a number without a text is
            // reported as such and not as a tooltip that happens to differ or match.
            QVERIFY(KRLocalization::ShareInstance()->HasString(button.second));
            QCOMPARE(button.first->toolTip(), kr::Text(button.second));
        }
    }

    // ---- positions ----

    void defaultNumbers_data() {
        // "used" holds the numbers taken by names of the default form, in list order, and
        // "proposed" is the lowest number from 1 upwards that is missing there. For 1, 2 and 4
        // that is 3.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("proposed");
        const QString p = Text(680);
        QTest::newRow("1 2 4") << QStringList{p + " 1", p + " 2", p + " 4"} << QList<int>{1, 2, 4} << 3;
        QTest::newRow("none") << QStringList{"Door"} << QList<int>{} << 1;
        // Leading zeros and a missing blank still count as the default form, so " 02" gives 2 and
        // "1" gives 1. The result keeps the order of the list, {2, 1}, and is not sorted.
        QTest::newRow("blank and 02") << QStringList{p + " 02", p + "1"} << QList<int>{2, 1} << 3;
        QTest::newRow("letters after") << QStringList{p + " 1a", p + " 2 b"} << QList<int>{} << 1;
        // The default text has to stand at the very start of the name. A word or even a single
        // blank before it makes the name an ordinary one, which blocks no number.
        QTest::newRow("prefix inside") << QStringList{"My " + p + " 1", " " + p + " 2"} << QList<int>{} << 1;
        // "1" and "01" are the same number and are reported once, which leaves 2 as the first free
        // one.
        QTest::newRow("repeats once") << QStringList{p + " 1", p + " 01"} << QList<int>{1} << 2;
    }
    void defaultNumbers() {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, used);
        QFETCH(int, proposed);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera(names));
        QCOMPARE(m_ctrl->UsedDefaultNumbers(), used);
        QCOMPARE(PosListRightWidget::FirstFreeNumber(m_ctrl->UsedDefaultNumbers()), proposed);
        auto* list = static_cast<PosListRightWidget*>(m_ctrl->View()->ListWidget());
        // The click returns while the dialog is still open, so its title and text can be read
        // directly. The text offered is the default name filled with the first free number.
        list->AddButton()->click();
        QVERIFY(list->OpenDialog());
        QCOMPARE(list->OpenDialog()->title(), Text(686));
        QCOMPARE(list->OpenDialog()->text(), Text(681).arg(proposed));
        // A second click while the dialog is open opens nothing more.
        QPointer<KRMessageBox> first = list->OpenDialog();
        list->AddButton()->click();
        QVERIFY(first);
        QCOMPARE(list->OpenDialog(), first.data());
    }

    // The right list at its fixed width: with and without a scroll bar every picture is whole and
    // keeps the grid's spacing from the scroll bar, which keeps a margin from the window's edge.
    void rightListCellsClearOfScrollBar_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("no scroll bar") << 2;
        QTest::newRow("scroll bar") << 9;
    }
    void rightListCellsClearOfScrollBar() {
        QFETCH(int, rows);
        QStringList names;
        for (int i = 0; i < rows; ++i) names << QStringLiteral("P%1").arg(i + 1);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera(names, 1));
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->Widget()->isVisible(), kWait);
        QListView* view = m_ctrl->View()->ListWidget()->ListView();
        QScrollBar* bar = view->verticalScrollBar();
        // Two positions fit below each other without scrolling and nine do not. The wait covers
        // the layout, which decides on the bar only after the window shows.
        QTRY_COMPARE_WITH_TIMEOUT(bar->isVisible(), rows > 2, kWait);
        // The first x, in the view's coordinates, that a cell and its spacing may not reach: the
        // scroll bar's left edge, or the view's full width when there is no bar.
        const int limit = bar->isVisible() ? bar->mapTo(view, QPoint(0, 0)).x() : view->width();
        for (int row = 0; row < rows; ++row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            // visualRect() counts from the viewport, so the viewport's offset is added to compare
            // with the limit. right() is the last pixel inside the cell: with an offset of 0, a
            // spacing of 5 and a limit of 200, a cell may end at 194 but not at 195.
            QVERIFY2(cell.left() >= 0 && view->viewport()->pos().x() + cell.right() + view->spacing() < limit,
                     qPrintable(QStringLiteral("cell %1 ends at %2, limit %3")
                                    .arg(row).arg(view->viewport()->pos().x() + cell.right()).arg(limit)));
        }
        if (bar->isVisible()) {
            QWidget* list = m_ctrl->View()->ListWidget();
            // Mapping the point just past the bar into the list widget gives the free strip
            // between the bar and the list's right edge, which has to be at least 3 pixels.
            const int barRight = bar->mapTo(list, QPoint(bar->width(), 0)).x();
            QVERIFY2(list->width() - barRight >= 3, qPrintable(QString::number(list->width() - barRight)));
        }
    }

    // Whatever the window's height, the row the grid's foot cuts shows at most the upper half of
    // its picture (it plainly goes on), and the grid ends at least its margin above the window's foot
    // and no further up than hiding the rest of that row needs.
    void rightListFootCutsNoRowNearItsEnd_data() {
        QTest::addColumn<int>("taller");
        for (int taller : {0, 20, 40, 60, 80, 100}) QTest::newRow(qPrintable(QString::number(taller))) << taller;
    }
    void rightListFootCutsNoRowNearItsEnd() {
        QFETCH(int, taller);
        QStringList names;
        for (int i = 0; i < 9; ++i) names << QStringLiteral("P%1").arg(i + 1);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera(names, 1));
        QWidget* window = m_ctrl->Widget();
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), kWait);
        // Starts from the smallest height the window asks for and adds up to 100 pixels in steps
        // of 20, so the foot of the grid falls at different places within a row.
        window->resize(window->width(), window->minimumSizeHint().height() + taller);
        PosListWidget* list = m_ctrl->View()->ListWidget();
        QListView* view = list->ListView();
        // Returns a description of the first broken rule, or an empty string when the layout is
        // right. It is evaluated again on each turn of the wait, since the resize takes effect
        // over several events, and its text becomes the failure message.
        const auto fault = [&]() -> QString {
            const int height = view->viewport()->height();
            const int foot = list->height() - view->mapTo(list, QPoint(0, view->height())).y();
            const int cellHeight = view->visualRect(view->model()->index(0, 0)).height();
            // The gap below the grid is at least 6 pixels. It may grow by half a cell plus 10 to
            // hide the rest of a cut row: with cells 100 high, anything from 6 to 66 is accepted.
            if (foot < 6 || foot > 6 + cellHeight / 2 + 10)
                return QStringLiteral("grid's foot %1 above the window's").arg(foot);
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QRect cell = view->visualRect(view->model()->index(row, 0));
                const QRect picture = PosListItemDelegate::PictureRect(cell);
                // The last visible line is height - 1, so a row counts as cut only if its bottom
                // reaches height. For a picture from 100 to 199 the centre is 149: a height of 150
                // shows exactly its upper 50 lines and passes, while 151 fails.
                if (cell.top() < height && cell.bottom() >= height && height > picture.center().y() + 1)
                    return QStringLiteral("row %1 cut at %2 of %3").arg(row).arg(height - cell.top()).arg(cell.height());
            }
            return {};
        };
        QTRY_COMPARE_WITH_TIMEOUT(fault(), QString(), kWait);
    }

    // A selected tile's picture stays inside the frame's rounded corners; an unselected one fills its square.
    void tilePictureCorners_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }
    void tilePictureCorners() {
        QFETCH(bool, selected);
        const QColor background(Qt::white), picture(Qt::red);
        QStandardItemModel model(1, 1);
        QPixmap pixmap(160, 90);
        pixmap.fill(picture);
        model.setData(model.index(0, 0), pixmap, Qt::DecorationRole);
        PosListItemDelegate delegate;
        QStyleOptionViewItem option;
        // The tile gets the size the delegate asks for itself, so the picture's place within it is
        // the one the list would use.
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, model.index(0, 0)));
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        QImage tile(option.rect.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the fill is needed for the corner check to
        // recognise an unpainted pixel as white.
        tile.fill(background);
        {
            // The inner block destroys the painter, which finishes painting on the image, before
            // any pixel is read back.
            QPainter painter(&tile);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The corners of a QRect are pixels inside it, so the loop tests the outermost pixels of
        // the picture itself. When selected they have to show the white background, since the
        // rounding leaves them out.
        const QRect r = PosListItemDelegate::PictureRect(option.rect);
        for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            QCOMPARE(tile.pixelColor(corner), selected ? background : picture);
        // Inside the frame the picture is drawn either way.
        QCOMPARE(tile.pixelColor(r.center()), picture);
    }

    void positionRequests_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QJsonObject>("fields");
        // The type tells the operations apart: 1 adds, 2 changes, 3 removes and 4 clears. Rename
        // and store share type 2 and differ in their flags, as a rename sends the name and a store
        // sends the coordinates without it. Index is the position's number, so the second row is
        // 2.
        QTest::newRow("add") << 0 << QJsonObject{{"Type", 1}, {"PositionNameFlag", 1}, {"PositionName", "Window"}};
        QTest::newRow("rename") << 1 << QJsonObject{{"Type", 2}, {"Index", 2}, {"PositionNameFlag", 1}, {"PositionName", "Board"}};
        QTest::newRow("store") << 2 << QJsonObject{{"Type", 2}, {"Index", 1}, {"PositionNameFlag", 0}, {"PositionCoordinateFlag", 1}};
        QTest::newRow("remove") << 3 << QJsonObject{{"Type", 3}, {"Index", 2}};
        QTest::newRow("clear") << 4 << QJsonObject{{"Type", 4}};
    }
    void positionRequests() {
        QFETCH(int, operation);
        QFETCH(QJsonObject, fields);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"Desk", "Door"}, 1));
        auto* list = static_cast<PosListRightWidget*>(m_ctrl->View()->ListWidget());
        QListView* view = list->ListView();
        QCOMPARE(view->model()->rowCount(), 2);
        const QModelIndex second = view->model()->index(1, 0);
        switch (operation) {
        case 0:
            list->AddButton()->click();
            // The blanks around the name are there on purpose: the request has to carry "Window"
            // alone. The rename below does the same with a trailing blank.
            list->OpenDialog()->textInput()->setText("  Window ");
            list->OpenDialog()->accept();
            break;
        case 1:
        case 3:
            // Has to come first, because the next call opens the context menu and does not return
            // until the timer has closed it.
            CloseMenuSoon();
            list->OnListRightMenuRequested(view->visualRect(second).center());
            break;
        case 2: m_ctrl->View()->PadWidget()->SaveButton()->click(); break;
        case 4:
            list->ClearButton()->click();
            list->OpenDialog()->accept();
            break;
        }
        // Closing the menu without a choice keeps the position it was opened for, number 2 for row
        // 1. The actions triggered below work on that position.
        if (operation == 1 || operation == 3) {
            // The context menu is modal: its position is taken; act through the actions.
            QCOMPARE(list->MenuPosition().GetIndex(), 2);
            if (operation == 1) {
                list->RenameAction()->trigger();
                // The rename dialog starts with the present name, so this also shows that the menu
                // took the row under the pointer and not the current position, Desk.
                QCOMPARE(list->OpenDialog()->text(), QString("Door"));
                list->OpenDialog()->textInput()->setText("Board ");
            } else {
                list->RemoveAction()->trigger();
                QCOMPARE(list->OpenDialog()->message(), Text(690));
            }
            list->OpenDialog()->accept();
        }
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDevicePositionSet").size(), 1, kWait);
        const QJsonObject sent = Logged("CameraDevicePositionSet").first();
        for (const QString& key : fields.keys()) QCOMPARE(sent.value(key), fields.value(key));
        QCOMPARE(sent.value("Uuid").toString(), QString(kUuid));
        // The list is changed by the box's answer, not by the request, so the rows are read only
        // after the answer is back.
        m_box.RoundTrip();
        const int rows = view->model()->rowCount();
        switch (operation) {
        // An added position also becomes the current one, as the camera already stands there.
        case 0: QCOMPARE(rows, 3); QCOMPARE(m_ctrl->CurrentPosition().GetName(), QString("Window")); break;
        case 1:
            QCOMPARE(view->model()->index(1, 0).data(PosListItemModel::PositionRole).value<CameraPosition>().GetName(),
                     QString("Board"));
            break;
        case 2: QTRY_COMPARE_WITH_TIMEOUT(settings_test::ToastText(m_ctrl->Widget()), Text(697), kWait); break;
        case 3: QCOMPARE(rows, 1); break;
        case 4:
            QCOMPARE(rows, 0);
            // With no positions left the list gives way to the empty page. That page has an add
            // button of its own, so the list's button is hidden.
            QCOMPARE(list->Container()->CurrentWidget(), static_cast<QWidget*>(list->EmptyWidget()));
            QVERIFY(list->AddButton()->isHidden());
            break;
        }
    }

    void refusedPositionKeepsList() {
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"Desk", "Door"}, 1));
        // Has to be set before the request is made. The text given here is what the user sees as a
        // toast, and the row must still be there after the refusal.
        Box()->RefuseRequest("CameraDevicePositionSet", 9, "busy");
        m_ctrl->RemovePosition(1);
        QTRY_COMPARE_WITH_TIMEOUT(settings_test::ToastText(m_ctrl->Widget()), QString("busy"), kWait);
        QCOMPARE(m_ctrl->Model()->rowCount(), 2);
    }

    void currentPositionFromAnswer_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saveEnabled");
        // The number 5 belongs to the second row, so this row fails if a position's number is
        // taken for its row or for a count.
        QTest::newRow("5 listed") << 5 << "Five" << true;
        QTest::newRow("none") << -1 << Text(674) << false;
    }
    void currentPositionFromAnswer() {
        QFETCH(int, current);
        QFETCH(QString, name);
        QFETCH(bool, saveEnabled);
        // Camera() hands over names alone, so a list with a gap in its numbers is written into the
        // box's stored record instead. Open() cannot be used afterwards, because it would set the
        // camera again and replace that record.
        SimCamera c = Camera();
        SetCamera(Box(), c);
        // Positions 1 and 5.
        QJsonObject record = CameraRecord(Box(), kUuid);
        record.insert("PositionList", QJsonArray{CameraPositionRecord(1, "One"), CameraPositionRecord(5, "Five")});
        record.insert("CurrentPositionIndex", current);
        QJsonObject all = Box()->State("cameras");
        all.insert(kUuid, record);
        Box()->SetState("cameras", all, false);
        m_box.Settle();
        m_ctrl = new CameraPosWidgetController(true);
        m_ctrl->SetMode(CameraPosWidget::WIDGET_PREVIEW_POS_LIST);
        m_ctrl->LoadDeviceInfo(kSurface);
        // There may be no model until the answer arrives, so it is tested before its rows are
        // counted.
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->Model() && m_ctrl->Model()->rowCount() == 2, kWait);
        QCOMPARE(m_ctrl->View()->PadWidget()->NameLabel()->text(), name);
        QCOMPARE(m_ctrl->View()->PadWidget()->SaveButton()->isEnabled(), saveEnabled);
        const QModelIndex currentItem = m_ctrl->View()->ListWidget()->ListView()->currentIndex();
        // An item's display text is its position's number, not its name. With no current position
        // the view must have no current item either, and both sides are then empty strings.
        QCOMPARE(currentItem.isValid() ? currentItem.data().toString() : QString(), current >= 0 ? QString::number(current) : QString());
    }

    // A position list whose snapshots take long to decode (4K PNGs): the event loop keeps
    // turning while it fills, and every position gets its picture.
    void slowSnapshotsLeaveListAnswering() {
        constexpr int kPositions = 10;
        constexpr qint64 kLongestGapMs = 100;
        // The window opens first with a plain list: what is measured is the slow list's arrival.
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"a"}, 1));
        QJsonObject record = CameraRecord(Box(), kUuid);
        QJsonArray positions;
        // Each position gets a picture of its own, made before the measuring starts. The list
        // shows them 270 pixels high, an eighth of their 2160.
        const QList<QByteArray> pictures = huge_picture::DistinctPngs(kPositions, 3839, 2160);
        for (int i = 1; i <= kPositions; ++i) {
            QJsonObject position = CameraPositionRecord(i, QStringLiteral("P%1").arg(i));
            // Positions are numbered from 1 and the pictures from 0, hence i - 1. The bytes travel
            // as base64 because JSON has no binary type.
            position.insert("JpegPositonSnapshot", QString::fromLatin1(pictures.at(i - 1).toBase64()));
            positions.append(position);
        }
        record.insert("PositionList", positions);
        record.insert("CurrentPositionIndex", 1);
        QJsonObject all = Box()->State("cameras");
        all.insert(kUuid, record);
        Box()->SetState("cameras", all, false);
        m_box.Settle();
        // Created only after the pictures are encoded and the box is set up, so that this work,
        // done on the same thread, does not count as a gap.
        probes::EventLoopGap gap;
        m_ctrl->LoadDeviceInfo(kSurface);
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->Model() && m_ctrl->Model()->rowCount() == kPositions, kWait);
        // The rows can be there before their pictures, so the row count above is not enough: each
        // row is asked for a pixmap that is not null.
        const auto allShown = [this] {
            for (int row = 0; row < m_ctrl->Model()->rowCount(); ++row)
                if (m_ctrl->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>().isNull()) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allShown(), kWait * 3);
        QCoreApplication::processEvents();
        qInfo("event loop away %lld ms at most", gap.LongestMs());
        // Each at the list's size, not at its own.
        QCOMPARE(m_ctrl->Model()->item(kPositions - 1)->data(Qt::DecorationRole).value<QPixmap>().height(), 270);
#ifdef ORVANTA_SANITIZED
        // Placed after the checks on rows, pictures and size, so an instrumented build still has
        // to pass those and leaves out only the time limit.
        QSKIP("the event loop's longest gap is a bound on time, which an instrumented build does not keep");
#endif
        QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(QString::number(gap.LongestMs())));
    }

    void saveQuestionBeforeMovingAway_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok stores first") << true;
        QTest::newRow("Cancel only moves") << false;
    }
    void saveQuestionBeforeMovingAway() {
        QFETCH(bool, ok);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"Desk", "Door"}, 1));
        Steer();
        // Steering has already logged a move. Without this the check for an empty log and the
        // count of one move below would both fail.
        Box()->ClearRequestLog();
        QListView* view = m_ctrl->View()->ListWidget()->ListView();
        m_ctrl->View()->ListWidget()->OnListViewItemClicked(view->model()->index(1, 0));
        QVERIFY(m_ctrl->SaveChangesBox());
        QCOMPARE(m_ctrl->SaveChangesBox()->message(), Text(698));
        QCOMPARE(m_ctrl->SaveChangesBox()->title(), Text(675));
        // The click alone must send nothing: neither the store nor the move may leave before the
        // question is answered.
        QVERIFY(Box()->RequestLog().isEmpty());
        if (ok)
            m_ctrl->SaveChangesBox()->accept();
        else
            m_ctrl->SaveChangesBox()->reject();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceMove").size(), 1, kWait);
        m_box.RoundTrip();
        QStringList apis;
        // Keeps the order of arrival and drops unrelated requests. After Ok the store has to come
        // before the move, because once the camera has moved the steered view could no longer be
        // stored.
        for (const QJsonObject& e : Box()->RequestLog())
            if (e.value("api").toString().startsWith("CameraDeviceMove") || e.value("api").toString().startsWith("CameraDevicePosition"))
                apis << e.value("api").toString();
        const QStringList expected = ok ? QStringList{"CameraDevicePositionSet", "CameraDeviceMove"} : QStringList{"CameraDeviceMove"};
        QCOMPARE(apis, expected);
        const QJsonObject move = Logged("CameraDeviceMove").first();
        QCOMPARE(move.value("MoveToPositionFlag").toInt(), 1);
        QCOMPARE(move.value("PositionIndex").toInt(), 2);
        QCOMPARE(move.value("PositionName").toString(), QString("Door"));
        QTRY_COMPARE_WITH_TIMEOUT(m_ctrl->CurrentPosition().GetIndex(), 2, kWait);
        // Holds for both answers: having arrived at a stored position, the camera no longer counts
        // as changed, even if the steered view was discarded.
        QVERIFY(!m_ctrl->IsChanged());
    }

    // ---- list-only window ----

    void listOnlySizing_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("policy");
        // The grid has two columns for up to two positions and three beyond that, with 180 pixels
        // more width for the third. A line takes 120, so four positions need two lines and 240.
        // Three lines would take 360, so from seven positions on the height stays at 310 and the
        // list may scroll.
        QTest::newRow("1") << 1 << QSize(350, 120) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("2") << 2 << QSize(350, 120) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("3") << 3 << QSize(530, 120) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("4") << 4 << QSize(530, 240) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("6") << 6 << QSize(530, 240) << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("7") << 7 << QSize(530, 310) << int(Qt::ScrollBarAsNeeded);
        QTest::newRow("12") << 12 << QSize(530, 310) << int(Qt::ScrollBarAsNeeded);
    }
    void listOnlySizing() {
        QFETCH(int, rows);
        QFETCH(QSize, size);
        QFETCH(int, policy);
        QStringList names;
        for (int i = 0; i < rows; ++i) names << QStringLiteral("P%1").arg(i + 1);
        Open(CameraPosWidget::WIDGET_POS_LIST, Camera(names, 3));
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->Widget()->isVisible(), kWait);
        QListView* view = m_ctrl->View()->ListWidget()->ListView();
        // Equal minimum and maximum sizes mean that the view has a fixed size, which no layout can
        // stretch or squeeze.
        QCOMPARE(view->minimumSize(), size);
        QCOMPARE(view->maximumSize(), size);
        QCOMPARE(int(view->verticalScrollBarPolicy()), policy);
        QCOMPARE(m_ctrl->Widget()->windowTitle(), Text(679));
        QVERIFY(!m_ctrl->View()->PadWidget()->isVisible());
        // The camera's current position is 3 in each row of the data, so it exists only when there
        // are at least three names.
        if (rows >= 3) QCOMPARE(view->currentIndex().data().toString(), QString("3"));
        if (policy != Qt::ScrollBarAlwaysOff) return;
        // Every cell whole in the window, which has nothing to scroll; a full row of columns has as
        // much room on its left as on its right.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        // Both start at the opposite edge, so the first cell replaces them and the loop ends with
        // the outer edges of the whole grid.
        int leftmost = view->width();
        int rightmost = 0;
        for (int row = 0; row < rows; ++row) {
            const QRect cell = view->visualRect(view->model()->index(row, 0)).translated(view->viewport()->pos());
            QVERIFY2(view->rect().contains(cell), qPrintable(QStringLiteral("cell %1").arg(row)));
            leftmost = qMin(leftmost, cell.left());
            rightmost = qMax(rightmost, cell.right());
        }
        // A single position leaves its second column empty and is therefore left out. Otherwise
        // both margins may differ by one pixel at most: in a view 530 wide with cells from 5 to
        // 524, the right margin is 530 - 1 - 524 = 5.
        if (rows >= 2)
            QVERIFY2(qAbs(leftmost - (view->width() - 1 - rightmost)) <= 1,
                     qPrintable(QStringLiteral("left %1, right %2").arg(leftmost).arg(view->width() - 1 - rightmost)));
    }

    void listOnlyWithoutPositions() {
        SetCamera(Box(), Camera());
        m_box.Settle();
        m_ctrl = new CameraPosWidgetController(true);
        // The spy has to exist before the device info is loaded, or the signal could be missed.
        // That is why this test does not go through Open().
        QSignalSpy none(m_ctrl.data(), &CameraPosWidgetController::posListNone);
        m_ctrl->SetMode(CameraPosWidget::WIDGET_POS_LIST);
        m_ctrl->LoadDeviceInfo(kSurface);
        QVERIFY(none.wait(kWait));
        m_box.RoundTrip();
        // Counted again after a round trip, so a second signal for the same answer would be
        // noticed.
        QCOMPARE(none.count(), 1);
        QVERIFY(!m_ctrl->Widget()->isVisible());
    }

    void listOnlyClickMovesHomeAndCloses_data() {
        QTest::addColumn<int>("result");
        QTest::newRow("moved") << 0;
        QTest::newRow("refused") << 8;
    }
    void listOnlyClickMovesHomeAndCloses() {
        QFETCH(int, result);
        Open(CameraPosWidget::WIDGET_POS_LIST, Camera({"Desk", "Door"}));
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->Widget()->isVisible(), kWait);
        QSignalSpy closed(m_ctrl.data(), &CameraPosWidgetController::canClosed);
        // A result of 0 stands for an accepted move, so only the other row arranges a refusal. The
        // expectations below are the same for both: the window closes even if the camera did not
        // move.
        if (result) Box()->RefuseRequest("CameraDeviceMove", result, "stuck");
        QListView* view = m_ctrl->View()->ListWidget()->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(1, 0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceMove").size(), 1, kWait);
        const QJsonObject move = Logged("CameraDeviceMove").first();
        // In the list-only window a click sets a home position and uses its own pair of fields.
        // The ordinary move flag has to stay 0, unlike the click in the preview window.
        QCOMPARE(move.value("MoveToHomePositionFlag").toInt(), 1);
        QCOMPARE(move.value("PositionHomeIndex").toInt(), 2);
        QCOMPARE(move.value("MoveToPositionFlag").toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->Widget()->isVisible(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kWait);
    }

    // ---- statuses and the view ----

    void statusPages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("tip");
        QTest::newRow("offline") << 1 << Text(670);
        QTest::newRow("unreachable") << 2 << Text(672);
    }
    void statusPages() {
        QFETCH(int, status);
        QFETCH(QString, tip);
        SimCamera c = Camera({"Desk"}, 1);
        c.status = status;
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, c);
        CameraPosWidget* view = m_ctrl->View();
        QTRY_COMPARE_WITH_TIMEOUT(view->TipWidget()->Text(), tip, kWait);
        QCOMPARE(view->Container()->CurrentWidget(), static_cast<QWidget*>(view->TipWidget()));
        QVERIFY(!view->PadWidget()->isVisible());
        auto* list = static_cast<PosListRightWidget*>(view->ListWidget());
        QVERIFY(!list->AddButton()->isEnabled());
        QVERIFY(!list->EmptyWidget()->AddButton()->isEnabled());
        // A picture replaces the status page.
        QByteArray frame(320 * 180 * 3 / 2, char(0x80));
        // The buffer holds 320 * 180 * 3 / 2 = 86400 bytes, the size of a 4:2:0 frame: 57600 of
        // luma and 28800 of chroma. It is handed straight to the view, so no decoder takes part.
        view->OnRecvYUVFrame(frame, 320, 180);
        // The picture itself counts as proof that the camera is online. It resets the status and
        // with it brings back the pad and the add button, without another answer from the box.
        QCOMPARE(view->Status(), 0);
        QCOMPARE(view->Container()->CurrentWidget(), static_cast<QWidget*>(view->PreviewWidget()));
        QVERIFY(view->PadWidget()->isVisible());
        QVERIFY(list->AddButton()->isEnabled());
    }

    void padPlacementAfterResize() {
        Open(CameraPosWidget::WIDGET_PREVIEW, Camera({"Desk"}, 1));
        CameraPosWidget* view = m_ctrl->View();
        view->SetStatus(0);
        view->OnRecvYUVFrame(QByteArray(320 * 180 * 3 / 2, char(0x80)), 320, 180);
        // Wide windows leave bars left and right of the 16:9 picture, tall ones above and below;
        // the pad is measured from the picture as drawn and lies wholly on it.
        for (const QSize& size : {QSize(1000, 600), QSize(1300, 800), QSize(1400, 600), QSize(900, 900)}) {
            m_ctrl->Widget()->resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(view->PreviewWidget()->width() > 0, true, kWait);
            // Lets the pending resize and layout events run before the geometry is read, since the
            // width check above is already true from the size before.
            QCoreApplication::processEvents();
            const QRect shown = view->PreviewWidget()->PictureRect();
            // PictureRect() counts from the preview widget, so its corner is mapped into the view,
            // where it can be compared with the pad's geometry. That comparison holds as long as
            // the pad is a direct child of the view.
            const QRect picture(view->PreviewWidget()->mapTo(view, shown.topLeft()), shown.size());
            const QRect pad = view->PadWidget()->geometry();
            // Both edges are the last pixel inside their rectangle, so the difference is the plain
            // margin: a picture ending at 999 needs a pad ending at 977.
            QCOMPARE(picture.right() - pad.right(), 22);
            QCOMPARE(picture.bottom() - pad.bottom(), 10);
            QVERIFY(picture.contains(pad));
        }
    }

    void smallPreviewHasNoPad() {
        SetCamera(Box(), Camera({"Desk"}, 1));
        m_box.Settle();
        m_ctrl = new CameraPosWidgetController(false);
        m_ctrl->SetSmallPreview(true);
        m_ctrl->SetPreviewMode(true);
        m_ctrl->LoadDeviceInfoByUuid(kUuid);
        m_ctrl->ShowWindow();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("CameraDeviceInfoGet").size(), 1, kWait);
        // Loading by identifier sends surface 0 along with the Uuid. The whole object is compared,
        // so an additional field would fail here.
        QCOMPARE(Logged("CameraDeviceInfoGet").first(), (QJsonObject{{"SurfaceId", 0}, {"Uuid", kUuid}}));
        m_box.RoundTrip();
        CameraPosWidget* view = m_ctrl->View();
        QCOMPARE(view->PreviewWidget()->minimumSize(), QSize(320, 180));
        // In the full window a picture makes the pad appear, as statusPages shows. Here it has to
        // stay hidden all the same.
        view->OnRecvYUVFrame(QByteArray(320 * 180 * 3 / 2, char(0x80)), 320, 180);
        QVERIFY(!view->PadWidget()->isVisible());
    }

    // ---- closing ----

    void closeAsksToStore_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("storeResult");  // -1: the store is never answered in time (dropped)
        QTest::newRow("Ok, stored") << true << 0;
        QTest::newRow("Ok, refused") << true << 9;
        QTest::newRow("Cancel") << false << 0;
    }
    void closeAsksToStore() {
        QFETCH(bool, ok);
        QFETCH(int, storeResult);
        Open(CameraPosWidget::WIDGET_PREVIEW_POS_LIST, Camera({"Desk", "Door"}, 1));
        Steer();
        Box()->ClearRequestLog();
        QSignalSpy closed(m_ctrl.data(), &CameraPosWidgetController::canClosed);
        m_ctrl->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->SaveChangesBox(), kWait);
        // The window stays open while it asks.
        QVERIFY(m_ctrl->Widget()->isVisible());
        QCOMPARE(m_ctrl->SaveChangesBox()->message(), Text(698));
        QCOMPARE(m_ctrl->SaveChangesBox()->title(), Text(675));
        // Early enough, because the store is sent only once the question is answered with Ok.
        if (storeResult) Box()->RefuseRequest("CameraDevicePositionSet", storeResult, "cannot store");
        if (ok)
            m_ctrl->SaveChangesBox()->accept();
        else
            m_ctrl->SaveChangesBox()->reject();
        // wait() sees only signals emitted after it has started, so canClosed has to come from the
        // event loop and not from within accept() or reject(). It is expected in each row: a
        // refused store does not keep the window open for good.
        QVERIFY(closed.wait(kWait));
        QCOMPARE(Logged("CameraDevicePositionSet").size(), ok ? 1 : 0);
        if (ok && !storeResult) QCOMPARE(settings_test::ToastText(m_ctrl->Widget()), Text(697));
    }

    // Only a camera stream is opened: an address of another kind from the box is never handed to
    // the decoder; the box is asked again later, as for a missing address.
    void nonCameraAddressRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:/etc/hostname";
        QTest::newRow("concat") << "concat:/etc/hostname|/etc/hostname";
        QTest::newRow("http") << testnet::LoopbackUrl(QStringLiteral("http"), 9, QStringLiteral("/cam1"));
        QTest::newRow("tcp") << testnet::LoopbackUrl(QStringLiteral("tcp"), 9, QString());
        // The scheme is right here but the address has only a path, so checking the scheme alone
        // would let this row through.
        QTest::newRow("no host") << "rtsp:/cam1";
    }
    void nonCameraAddressRefused() {
        QFETCH(QString, address);
        g_log.clear();
        SimCamera c = Camera();
        c.status = 0;
        c.rtspAddress = address;
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        // Open() has already let the answer come back, so the address has been judged by now. A
        // refused one is treated like a missing one, with no decoder and a retry pending.
        QVERIFY(!m_ctrl->IsDecoding());
        QVERIFY(m_ctrl->IsRetryPending());
        QVERIFY(!g_log.containsText("[KRRtspStreamDecode::Initalize] open"));
        // Closing also has to end the retry, or the controller would go on asking the box for a
        // window nobody sees.
        m_ctrl->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->IsRetryPending(), kWait);
    }

    void stalledCameraDeletesQuickly() {
        // The operating system completes the connection for a listening socket without the test
        // accepting it. The decoder therefore connects and then waits for an RTSP reply that does
        // not come.
        QTcpServer stalled;  // accepts and never answers
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        SimCamera c = Camera();
        c.status = 0;
        c.rtspAddress = testnet::LoopbackUrl("rtsp", stalled.serverPort(), "/cam1");
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        QVERIFY(m_ctrl->IsDecoding());
        // Makes sure that the decoder has really connected and is waiting before the controller is
        // deleted; otherwise the time measured could be that of a decoder that had not begun.
        QTRY_VERIFY_WITH_TIMEOUT(stalled.hasPendingConnections(), kWait);
        QElapsedTimer timer;
        timer.start();
        delete m_ctrl.data();
        // Deleting has to break off the waiting open call. The limit of 3 seconds fails if the
        // destructor sits through a longer network timeout.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }

    void closingWhileOpeningStopsDecoder() {
        QTcpServer stalled;
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        SimCamera c = Camera();
        c.status = 0;
        c.rtspAddress = testnet::LoopbackUrl("rtsp", stalled.serverPort(), "/cam1");
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        QTRY_VERIFY_WITH_TIMEOUT(stalled.hasPendingConnections(), kWait);
        // The test's end of the connection. Its disconnected signal shows that the decoder really
        // let go of the socket, beyond what the controller says of itself. The server owns this
        // socket, so it is not deleted here.
        QTcpSocket* peer = stalled.nextPendingConnection();
        QSignalSpy closed(m_ctrl.data(), &CameraPosWidgetController::canClosed);
        QSignalSpy gone(peer, &QTcpSocket::disconnected);
        m_ctrl->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->Widget()->isVisible(), kWait);
        QVERIFY(!m_ctrl->IsDecoding());
        // The peer may have disconnected during the wait above. wait() would then find no new
        // signal and time out, so the count is looked at first.
        QVERIFY(gone.count() > 0 || gone.wait(kWait));
        QCOMPARE(closed.count(), 0);
    }

    void retryIsBoundedAndStopsOnClose() {
        SimCamera c = Camera();
        c.status = 0;  // online, but the box names no address
        QElapsedTimer clock;
        clock.start();
        QList<qint64> times;
        // Connected before Open(), so that the first request gets its time too. The handler refers
        // to local variables, which is why it is disconnected once the four times are in.
        QMetaObject::Connection watch = connect(Box(), &BoxSimulator::requestReceived, this, [&](const QString& api) {
            if (api == "CameraDeviceInfoGet") times << clock.elapsed();
        });
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        // Asked again after 1 s, then 2 s, then 4 s: four requests by about 7 s, the fifth at 15 s.
        QTRY_COMPARE_WITH_TIMEOUT(times.size(), 4, kWait);
        disconnect(watch);
        // A coarse timer may fire up to 5 % early: the gaps must double, not match to the millisecond.
        QVERIFY2(times.at(1) - times.at(0) >= 900, qPrintable(QString::number(times.at(1) - times.at(0))));
        QVERIFY2(times.at(2) - times.at(1) >= 1800, qPrintable(QString::number(times.at(2) - times.at(1))));
        QVERIFY2(times.at(3) - times.at(2) >= 3600, qPrintable(QString::number(times.at(3) - times.at(2))));
        // The fourth request has only arrived so far. Its answer, again without an address, is
        // what schedules the next try and sets the delay read below.
        m_box.RoundTrip();
        // The delay is capped: doubling on from 1, 2 and 4 seconds would give 8000 and then 16000,
        // but it stops at 10000.
        QCOMPARE(m_ctrl->DeviceInfoRetryDelay(), 10000);
        QVERIFY(m_ctrl->IsRetryPending());
        m_ctrl->Widget()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->IsRetryPending(), kWait);
    }

    // ---- picture ----

    void pictureFromCamera_data() {
        QTest::addColumn<QString>("mount");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("picture");
        QTest::newRow("plain") << "cam1" << kMainPassword << true;
        QTest::newRow("@ and :") << "cam1_SUB" << kSubPassword << true;
        QTest::newRow("wrong") << "cam1" << "wrong" << false;
        // The password is a valid one, but for the other mount, so this row fails if the server or
        // the client mixes up the two accounts.
        QTest::newRow("the other mount's") << "cam1" << kSubPassword << false;
    }
    void pictureFromCamera() {
        QFETCH(QString, mount);
        QFETCH(QString, given);
        QFETCH(bool, picture);
        g_log.clear();
        SimCamera c = Camera();
        c.status = 0;
        // The address and the login are given to the box in separate fields, so the controller has
        // to bring them together itself, including the password with @ and : in it.
        c.rtspAddress = m_rtsp.Url(mount);
        c.account = kUser;
        c.password = given;
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        // The camera's own pictures carry the server's send stamp.
        m_stamped = 0;
        connect(m_ctrl.data(), &CameraPosWidgetController::recvYUVData, this, [this](QByteArray data, int w, int h) {
            quint32 stamp = 0;
            // The luma plane comes first in the buffer and has no padding, so its stride is the
            // width. A stamp counts only if it is less than 60 seconds old, which keeps a number
            // read by chance from another picture from passing easily.
            if (rtsp_stamp::Read(reinterpret_cast<const uchar*>(data.constData()), w, w, h, &stamp) &&
                rtsp_stamp::AgeUs(stamp) < 60 * 1000000)
                ++m_stamped;
        });
        CameraPosWidget* view = m_ctrl->View();
        QCOMPARE(m_ctrl->Widget()->windowTitle(), Text(675));
        // The same tip stands while the stream is being opened and after it has failed, so the
        // failing rows find it unchanged below.
        QCOMPARE(view->TipWidget()->Text(), Text(669));
        if (picture) {
            QTRY_VERIFY_WITH_TIMEOUT(view->PreviewWidget()->HasPicture(), 3 * kWait);
            QCOMPARE(view->Container()->CurrentWidget(), static_cast<QWidget*>(view->PreviewWidget()));
            QTRY_VERIFY_WITH_TIMEOUT(m_stamped > 0, kWait);
        } else {
            // Waits for the logged failure first and then for the decoder to stop. The count at
            // the end shows that a refused login is reported once and not on repeated attempts.
            QTRY_VERIFY_WITH_TIMEOUT(g_log.contains("[CameraPosWidgetController::OnInitFailed]"), 3 * kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->IsDecoding(), kWait);
            QVERIFY(!view->PreviewWidget()->HasPicture());
            QCOMPARE(view->TipWidget()->Text(), Text(669));
            QCOMPARE(g_log.count("[CameraPosWidgetController::OnInitFailed]"), 1);
        }
        // The password may appear neither in the log nor in any request to the box, whether the
        // login worked or not. The passwords used hold no character that JSON would escape, so a
        // plain search of the text is enough.
        QVERIFY(!g_log.containsText(given));
        for (const QJsonObject& e : Box()->RequestLog())
            QVERIFY(!QJsonDocument(e).toJson().contains(given.toUtf8()));
    }

    void closedPortLogsInitFailedOnce() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // Listening and closing again yields a port that was free a moment ago and has nobody
        // behind it, so the connection is refused at once instead of stalling.
        closed.close();
        g_log.clear();
        SimCamera c = Camera();
        c.status = 0;
        c.rtspAddress = testnet::LoopbackUrl("rtsp", port, "/cam1");
        Open(CameraPosWidget::WIDGET_PREVIEW, c);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->IsDecoding(), kWait);
        // Read right after decoding has ended, so the failure has to be logged before the
        // controller stops reporting that it decodes.
        QCOMPARE(g_log.count("[CameraPosWidgetController::OnInitFailed]"), 1);
        QVERIFY(!m_ctrl->View()->PreviewWidget()->HasPicture());
    }
};

// Creates the QApplication the widgets need and runs the private slots as tests. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
