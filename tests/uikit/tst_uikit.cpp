/*
 * Tests the widget kit: controllers that build, close and delete their window, a page container, a
 * segment control, frameless windows and their title bar. The close tests drive a
 * CountingController, whose RefusingWidget can turn a close down, and count the reports that come
 * out. Tests that send mouse events to a window or grab its picture first wait until it is
 * exposed. The tests share nothing but the application object, whose style sheet the last one
 * changes and puts back.
 */
#include <memory>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "KRContainer.h"
#include "KRFrame.h"
#include "KRFrameLessWidget.h"
#include "KRHeadView.h"
#include "KRSegmentControl.h"
#include "KRWidget.h"
#include "KRWidgetController.h"

namespace {

// A window that may refuse to close.
class RefusingWidget : public KRWidget {
public:
    // Read at each close event, so a test can flip it while the window lives.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An ignored event keeps the window open. KRWidget's own handler is passed over, yet a
        // controller that opted in is still expected to report the refusal.
        if (refuse) {
            event->ignore();
            return;
        }
        KRWidget::closeEvent(event);
    }
};

// Builds its window on first demand and counts how often that happens.
class CountingController : public KRWidgetController {
public:
    int builds = 0;
    QWidget* Widget() override
    {
        // The base class call asks what is held without building; calling Widget() itself here
        // would recurse without end.
        if (!KRWidgetController::Widget()) {
            ++builds;
            SetWidget(new RefusingWidget);
        }
        return KRWidgetController::Widget();
    }
    // Builds the window when there is none yet. The cast holds as long as no test hands this
    // controller a widget of another class.
    RefusingWidget* Window() { return static_cast<RefusingWidget*>(Widget()); }
};

}

// Qt Test runs the private slots in this order. A slot ending in _data is no test: it fills the
// table from which its namesake is run, once a row.
class TestUIKit : public QObject {
    Q_OBJECT
private slots:
    void controllerBuildsWidgetOnce();
    void widgetClosedOnlyOnClose_data();
    void widgetClosedOnlyOnClose();
    void controllerDeletesOwnWindow();
    void containerShowsOnePage();
    void segmentControlSignals();
    void frameLessBodyAndFlags();
    void frameLessResizesOverContent_data();
    void frameLessResizesOverContent();
    void headShowsWithItsWindow();
    void headViewButtons();
    void widgetClosedSignal();
    void windowSheetReachesWidgetsPolishedEarly_data();
    void windowSheetReachesWidgetsPolishedEarly();
};

void TestUIKit::controllerBuildsWidgetOnce()
{
    CountingController controller;
    // The QPointer turns null if the window is deleted, so the checks below also show that hiding
    // kept the same one alive.
    QPointer<QWidget> first = controller.Widget();
    controller.Show();
    controller.Hide();
    controller.Show();
    QVERIFY(first);
    QCOMPARE(controller.Widget(), first.data());
    QCOMPARE(controller.builds, 1);
    QVERIFY(first->isVisible());
}

void TestUIKit::widgetClosedOnlyOnClose_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("expected");
    // s show, h hide through the controller, H hide() on the widget, c Close(), C close() on the
    // widget, r refuse closes from now on, a accept closes again, m minimise, o report declined
    // closes from now on
    QTest::newRow("close") << "sc" << 1;
    QTest::newRow("close on the widget") << "sC" << 1;
    QTest::newRow("hide") << "sh" << 0;
    QTest::newRow("widget hidden") << "sH" << 0;
    QTest::newRow("minimised") << "sm" << 0;
    // Without the opt-in a refused close counts as nothing, since the window is still there.
    QTest::newRow("refused close") << "src" << 0;
    QTest::newRow("refused close then hide") << "srcH" << 0;
    // The second close meets a window that is already closed and must not be reported again.
    QTest::newRow("closed twice") << "scc" << 1;
    QTest::newRow("hide then show then close") << "shsc" << 1;
    // A window that was not on the screen has nothing to report when closed.
    QTest::newRow("never shown") << "c" << 0;
    QTest::newRow("opted in: refused close") << "osrc" << 1;
    QTest::newRow("opted in: each refused close") << "osrcc" << 2;
    // Traced: o opts in, s shows, r refuses, c is declined and reported (1), a accepts again, c
    // closes and is reported (2).
    QTest::newRow("opted in: refused, then accepted") << "osrcac" << 2;
    QTest::newRow("opted in: accepted close") << "osc" << 1;
}

void TestUIKit::widgetClosedOnlyOnClose()
{
    QFETCH(QString, steps);
    QFETCH(int, expected);
    CountingController controller;
    // The spy listens to the controller, not to the window: a close made directly on the widget
    // has to find its way there.
    QSignalSpy closed(&controller, &KRWidgetController::widgetClosed);
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 's': controller.Show(); break;
        case 'h': controller.Hide(); break;
        case 'H': controller.Window()->hide(); break;
        case 'c': controller.Close(); break;
        case 'C': controller.Window()->close(); break;
        case 'r': controller.Window()->refuse = true; break;
        case 'a': controller.Window()->refuse = false; break;
        case 'o': controller.SetReportDeclinedClose(true); break;
        case 'm': controller.Window()->showMinimized(); break;
        }
        // What a step posted is handled before the next step changes the window or its refuse
        // flag.
        QCoreApplication::processEvents();
    }
    // Let any late report arrive before counting.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), expected);
}

void TestUIKit::controllerDeletesOwnWindow()
{
    QPointer<QWidget> window;
    QPointer<QWidget> page;
    // Declared outside the inner scope, so the parent outlives both controllers and the page could
    // only be deleted by its own.
    QWidget parent;
    {
        CountingController controller;
        window = controller.Widget();
        KRWidgetController pageController;
        page = new QWidget(&parent);
        pageController.SetWidget(page);
    }
    // No events have run since the scope ended, so the controller must delete the window directly;
    // a deleteLater() would still be pending here.
    QVERIFY(window.isNull());
    // A page that belongs to a parent stays with it.
    QVERIFY(!page.isNull());
}

void TestUIKit::containerShowsOnePage()
{
    KRContainer container;
    auto* a = new QLabel(QStringLiteral("a"));
    auto* b = new QLabel(QStringLiteral("b"));
    QCOMPARE(container.AddWidget(a), 0);
    QCOMPARE(container.AddWidget(b), 1);
    // Adding a page that is already held returns its old index, 0, and the count stays at 2.
    QCOMPARE(container.AddWidget(a), 0);
    QCOMPARE(container.Count(), 2);
    QCOMPARE(container.CurrentWidget(), a);
    // A child of a hidden parent is not visible whatever its own state, so the checks below need
    // the container shown.
    container.show();
    container.ShowWidget(b);
    QCOMPARE(container.CurrentWidget(), b);
    QVERIFY(b->isVisible());
    QVERIFY(!a->isVisible());
    container.RemoveWidget(b);
    QCOMPARE(container.Count(), 1);
    QCOMPARE(container.CurrentWidget(), a);
    // A removed page is still the container's child: it is deleted with it unless the caller takes
    // it over.
    QCOMPARE(b->parent(), &container);
    // Showing a page that is not held adds it.
    container.ShowWidget(b);
    QCOMPARE(container.Count(), 2);
    QCOMPARE(container.CurrentWidget(), b);
    // With two pages the valid indexes are 0 and 1; 5 is ignored and the current page stays.
    container.ShowWidget(5);
    QCOMPARE(container.CurrentWidget(), b);
}

void TestUIKit::segmentControlSignals()
{
    KRSegmentControl segments;
    QSignalSpy changed(&segments, &KRSegmentControl::currentIndexChanged);
    // An empty control has no current segment, which it tells as -1.
    QCOMPARE(segments.getCurrentIndex(), -1);
    QStringList items{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    segments.addItems(items);
    QCOMPARE(segments.count(), 3);
    // The first items select index 0 without a signal, so a listener has to read the starting
    // index itself.
    QCOMPARE(segments.getCurrentIndex(), 0);
    QCOMPARE(changed.count(), 0);

    segments.setCurrentIndex(2);
    QCOMPARE(segments.getCurrentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    // takeFirst() also empties the spy, so the next count starts from 0 again.
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);

    // Three calls that must change nothing: the index already current, the one just past the end
    // of three items, and a negative one.
    segments.setCurrentIndex(2);
    segments.setCurrentIndex(3);
    segments.setCurrentIndex(-1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(segments.getCurrentIndex(), 2);

    segments.show();
    // The segments are found as child push buttons, one for each item; a control built from
    // another widget class would fail here.
    const auto buttons = segments.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 3);
    QPushButton* second = nullptr;
    for (QPushButton* b : buttons) {
        if (b->text() == QLatin1String("two"))
            second = b;
    }
    QVERIFY(second);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);
    QVERIFY(second->isChecked());
    // Clicking the current segment again reports nothing.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
}

// Checks what the window does to the flags and the layout it is given, then where the body lies
// with the resizing on and off.
void TestUIKit::frameLessBodyAndFlags()
{
    KRFrameLessWidget window(nullptr, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVERIFY(window.isWindow());
    // The caller did not ask for this flag: the window adds it to what it is given.
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.body());
    QCOMPARE(window.body()->objectName(), QStringLiteral("frameless-body"));
    auto* layout = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("content"));
    layout->addWidget(label);
    // The layout goes to the body and not to the window, and its widgets become the body's
    // children.
    window.setLayout(layout);
    QCOMPARE(window.body()->layout(), layout);
    QCOMPARE(label->parentWidget(), window.body());

    // Setting the flags anew must not bring the system's frame back; requestedWindowFlags() still
    // tells what the caller asked for.
    window.setWindowFlags(Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.isWindow());
    QVERIFY(window.requestedWindowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // One frame line, whether the window resizes or not: the body sits just inside the sheet's
    // border, with no band of its own around it.
    window.setStyleSheet(QStringLiteral("KRFrameLessWidget { border: 1px solid black; }"));
    window.setResizeEnable(true);
    QVERIFY(window.resizeEnable());
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The 1 px border takes a pixel on each side: the body starts at (1, 1) and measures 400 - 2
    // by 300 - 2. The check is retried because the layout may settle after the window is exposed.
    QTRY_COMPARE(window.body()->geometry(), QRect(1, 1, 398, 298));
    window.setResizeEnable(false);
    QTRY_COMPARE(window.body()->geometry(), QRect(1, 1, 398, 298));
}

void TestUIKit::frameLessResizesOverContent_data()
{
    // A press at x on the window's left half-height, then a drag 40 px to the right.
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("widthAfter");
    // The left edge follows the pointer: 400 - 40 leaves 360. The strip has to cover x = 2 but not
    // the next row's x = 20.
    QTest::newRow("on the edge, over the content") << true << 2 << 360;
    QTest::newRow("inside the content") << true << 20 << 400;
    QTest::newRow("not resizable") << false << 2 << 400;
}

// The resize strip lies over the content: the frame is a single line, not a band around it.
void TestUIKit::frameLessResizesOverContent()
{
    QFETCH(bool, resizable);
    QFETCH(int, x);
    QFETCH(int, widthAfter);
    KRFrameLessWidget window;
    auto* layout = new QHBoxLayout;
    // Without margins the button reaches the window's edge, so the strip and the content compete
    // for the same pixels.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QPushButton(QStringLiteral("content"));
    // A push button keeps its height by default. Expanding, it also covers y = 150, where the
    // press lands.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(content);
    window.setLayout(layout);
    window.setMinimumSize(100, 100);
    window.setResizeEnable(resizable);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Makes sure of the premise: the content starts at x = 1 at the latest, so a press at 2 is
    // over it.
    QTRY_VERIFY(content->geometry().left() + window.body()->geometry().left() <= 1);
    QSignalSpy clicked(content, &QPushButton::clicked);
    // Events sent to the window's handle are routed to the widget under the pointer, as real ones
    // are. Sent to the button, they would pass the resize strip by.
    QWindow* handle = window.windowHandle();
    QVERIFY(handle);
    // The pointer ends where it was let go, wherever the window's edge has gone meanwhile.
    const QPoint end = handle->mapToGlobal(QPoint(x + 40, 150));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(x, 150));
    QTest::mouseMove(handle, QPoint(x + 40, 150));
    // For x = 2 the pointer ends 42 px from the old left edge. Once that edge has moved by 40, the
    // same place on the screen is x = 2 in the window.
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(end));
    QTRY_COMPARE(window.width(), widthAfter);
    // A press that resizes never reaches the content.
    QCOMPARE(clicked.count(), widthAfter == 400 ? 1 : 0);
}

namespace {
// A window whose title bar a test sets.
class HeadWindow : public KRFrameLessWidget {
public:
    using KRFrameLessWidget::SetHeadWidget;
};
}  // namespace

// Swaps two title bars before, during and after the window is shown. The first one is used again
// after it was replaced, so SetHeadWidget must not delete the bar it takes out.
void TestUIKit::headShowsWithItsWindow()
{
    HeadWindow window;
    auto* first = new QLabel(QStringLiteral("first"));
    window.SetHeadWidget(first);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(first->isVisible());
    auto* second = new QLabel(QStringLiteral("second"));  // set on a window already shown
    // Qt does not show a child that is added to a visible parent, so the window has to show the
    // new bar itself.
    window.SetHeadWidget(second);
    QVERIFY(second->isVisible());
    QVERIFY(!first->isVisible());
    window.SetHeadWidget(first);  // hidden when it was replaced, shown again
    QVERIFY(first->isVisible());
    window.hide();
    // Showing a window leaves a child hidden if it was hidden explicitly, so that state must be
    // lifted when the bar is set.
    window.SetHeadWidget(second);  // hidden before, on a hidden window: shows with it
    window.show();
    QVERIFY(second->isVisible());
}

void TestUIKit::headViewButtons()
{
    KRHeadView head;
    head.SetTitle(QStringLiteral("Title"));
    QCOMPARE(head.Title(), QStringLiteral("Title"));
    QSignalSpy closeSpy(&head, &KRHeadView::closeClicked);
    // Set before the bar is shown, so showing the bar must not bring the button back.
    head.SetButtonEnabled(KRHeadView::MinimizeButton, false);
    QVERIFY(!head.IsButtonEnabled(KRHeadView::MinimizeButton));
    QVERIFY(head.IsButtonEnabled(KRHeadView::CloseButton));
    head.SetButtonEnabled(7, false);
    head.show();
    QTest::mouseClick(head.ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
    QCOMPARE(closeSpy.count(), 1);
    // A button that is not enabled is absent from the bar, not merely greyed out.
    QVERIFY(!head.ButtonAt(KRHeadView::MinimizeButton)->isVisible());
    head.SetButtonEnabled(KRHeadView::MinimizeButton, true);  // on a bar already shown
    QVERIFY(head.ButtonAt(KRHeadView::MinimizeButton)->isVisible());
    auto* extra = new QPushButton(QStringLiteral("menu"));
    head.SetWidget(extra);
    // The bar becomes the parent of the widget it is given and so deletes it in the end.
    QCOMPARE(extra->parentWidget(), &head);
    QCOMPARE(head.Widget(), extra);
}

void TestUIKit::widgetClosedSignal()
{
    KRWidget widget;
    widget.setUserData(42);
    QCOMPARE(widget.userData().toInt(), 42);
    QSignalSpy closed(&widget, &KRWidget::closed);
    widget.show();
    // Hiding sends no close event and so must not raise closed.
    widget.hide();
    QCOMPARE(closed.count(), 0);
    widget.show();
    widget.close();
    QCOMPARE(closed.count(), 1);
}

// The rows vary who owns the window and which class it has, because the style a window starts with
// depends on its parent.
void TestUIKit::windowSheetReachesWidgetsPolishedEarly_data()
{
    QTest::addColumn<bool>("owned");
    QTest::addColumn<bool>("frameless");
    QTest::newRow("a window of its own") << false << true;
    QTest::newRow("a window owned by a styled one") << true << true;
    QTest::newRow("a frame window owned by a styled one") << true << false;
}

// A window's own style sheet, set after its content was built, reaches a button that was measured
// (and so polished) before: also when the window belongs to a window with a style sheet, whose
// style it takes over at once.
void TestUIKit::windowSheetReachesWidgetsPolishedEarly()
{
    QFETCH(bool, owned);
    QFETCH(bool, frameless);
    // Kept because the sheet belongs to the application object that the whole program shares.
    const QString appSheet = qApp->styleSheet();
    // Blue from the application against white from the window: the colour of the button tells
    // whose rule won.
    qApp->setStyleSheet(QStringLiteral("QPushButton { background: #0000ff; border: none; }"));
    QWidget host;
    // The rule matches no widget here. It is there to give the host a style sheet, and with it the
    // style an owned window takes over.
    host.setStyleSheet(QStringLiteral("QLabel#unused { color: red; }"));
    QWidget* parent = owned ? &host : nullptr;
    QWidget* window = frameless ? static_cast<QWidget*>(new KRFrameLessWidget(parent, Qt::Window))
                                : new KRFrame(parent, Qt::Window);
    // One owner in either case: the host deletes an owned window, this pointer one without a
    // parent.
    std::unique_ptr<QWidget> own(owned ? nullptr : window);
    auto* inner = new QWidget;
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("stop"));
    button->setFixedSize(60, 30);
    auto* innerLayout = new QHBoxLayout(inner);
    innerLayout->addWidget(button);
    // Asking for the size polishes the button, which fixes its look by the application's sheet;
    // without this call the late window sheet would not be put to the test.
    button->sizeHint();  // measured before the window has its sheet
    auto* layout = new QHBoxLayout;
    layout->addWidget(inner);
    // QWidget::setLayout is not virtual: through the base pointer the content would land on the
    // window itself and not in its body.
    if (frameless)
        static_cast<KRFrameLessWidget*>(window)->setLayout(layout);
    else
        window->setLayout(layout);
    window->setStyleSheet(QStringLiteral("QPushButton#stop { background: #ffffff; border: none; }"));
    window->resize(200, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage shot = button->grab().toImage();
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the blue sheet set.
    qApp->setStyleSheet(appSheet);
    // The middle pixel, (30, 15) of a 60 x 30 picture, lies clear of the edges and the button has
    // no text. Measuring the picture itself keeps this right on scaled screens.
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2).name(), QStringLiteral("#ffffff"));
}

// Makes the main function with its QApplication. The include after it is needed because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestUIKit)
#include "tst_uikit.moc"
