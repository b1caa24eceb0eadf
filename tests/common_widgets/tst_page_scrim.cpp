#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRWidgetController.h"
#include "ModalBaseWidget.h"
#include "PageScrim.h"

// Popups that shade the window under them while they show, and only then.
class TestPageScrim : public QObject {
    Q_OBJECT

    enum Kind { MessageOpen, MessageExec, MessageShownModal, Modal };
    enum Parent { OnWindow, OnChildPage, NoParent };

    // A white window holding a page, as a settings window holds its pages.
    struct Window {
        QWidget window;
        QWidget* page = nullptr;
        Window() {
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, Qt::white);
            window.setPalette(palette);
            window.resize(400, 300);
            page = new QWidget(&window);
            page->setGeometry(20, 20, 200, 200);
            window.show();
        }
    };

    static QWidget* Make(Kind kind, QWidget* parent) {
        if (kind == Modal) return new ModalBaseWidget(parent);
        auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, parent);
        box->setTitle(QStringLiteral("Question"));
        box->setMessage(QStringLiteral("Go on?"));
        return box;
    }

    // Runs check while the popup shows, then closes it.
    static void WhileShown(Kind kind, QWidget* popup, const std::function<void()>& check) {
        if (kind == MessageExec) {
            auto* box = static_cast<KRMessageBox*>(popup);
            QTimer::singleShot(0, box, [box, check] {
                check();
                box->reject();
            });
            box->exec();
            return;
        }
        if (kind == MessageOpen) static_cast<KRMessageBox*>(popup)->open();
        else if (kind == MessageShownModal) {
            popup->setWindowModality(Qt::WindowModal);
            popup->show();
        } else static_cast<ModalBaseWidget*>(popup)->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        check();
        popup->close();
    }

private slots:
    void initTestCase() { qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet()); }

    void shadesItsWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("parent");
        QTest::addColumn<bool>("shaded");
        QTest::newRow("message box, open") << int(MessageOpen) << int(OnWindow) << true;
        QTest::newRow("message box, exec") << int(MessageExec) << int(OnWindow) << true;
        QTest::newRow("message box on a page inside the window") << int(MessageOpen) << int(OnChildPage) << true;
        QTest::newRow("message box shown window-modal") << int(MessageShownModal) << int(OnChildPage) << true;
        QTest::newRow("modal window") << int(Modal) << int(OnChildPage) << true;
        // Without a parent a popup shades the window it opens over: the one the user works in.
        QTest::newRow("message box without a parent") << int(MessageOpen) << int(NoParent) << true;
        QTest::newRow("modal window without a parent") << int(Modal) << int(NoParent) << true;
    }
    void shadesItsWindow() {
        QFETCH(int, kind);
        QFETCH(int, parent);
        QFETCH(bool, shaded);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWidget* owner = parent == OnWindow ? &w.window : parent == OnChildPage ? w.page : nullptr;
        QPointer<QWidget> popup = Make(Kind(kind), owner);
        const QColor before = w.window.grab().toImage().pixelColor(300, 250);
        bool checked = false;
        WhileShown(Kind(kind), popup, [&] {
            checked = true;
            QWidget* cover = PageScrim::CoverOn(&w.window);
            QCOMPARE(cover != nullptr, shaded);
            if (!cover) return;
            // The whole window, above everything in it, in the theme's dark at about 40 %.
            QCOMPARE(cover->geometry(), w.window.rect());
            QCOMPARE(w.window.childAt(300, 250), nullptr);  // the pointer passes (modality blocks it)
            const QColor under = w.window.grab().toImage().pixelColor(300, 250);
            const QColor dark = KRTheme::Color("dark");
            const double mixed = 0.6 * before.redF() + 0.4 * dark.redF();
            QVERIFY2(qAbs(under.redF() - mixed) < 0.03, qPrintable(under.name()));
            // It follows the window's size.
            w.window.resize(500, 360);
            QTRY_COMPARE(cover->geometry(), w.window.rect());
        });
        QVERIFY(checked);
        // Gone with the popup.
        QTRY_VERIFY(!PageScrim::CoverOn(&w.window));
        QCOMPARE(w.window.grab().toImage().pixelColor(300, 250), before);
        delete popup.data();
    }

    // Shown again, the same popup shades again; deleted while it shows, it takes its shade along.
    void followsThePopupsLife() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto* box = static_cast<KRMessageBox*>(Make(MessageOpen, w.page));
        box->open();
        QTRY_VERIFY(PageScrim::CoverOn(&w.window));
        box->hide();
        QTRY_VERIFY(!PageScrim::CoverOn(&w.window));
        box->open();
        QTRY_VERIFY(PageScrim::CoverOn(&w.window));
        delete box;
        QVERIFY(!PageScrim::CoverOn(&w.window));
        QVERIFY(w.window.findChildren<QWidget*>(QLatin1String(PageScrim::kCoverName)).isEmpty());
    }

    // A window without a parent that a controller shows and then shows again as a modal window
    // (as the sign-in and question windows are shown) opens centred over the window it opens
    // over, larger than its content asks, and shades it; it does not move once it is the active
    // window itself.
    void modalWindowOpensCentredOverTheWindowBelow() {
        Window w;
        w.window.resize(900, 640);
        w.window.move(40, 30);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        struct Controller : KRWidgetController {
            ModalBaseWidget* window = new ModalBaseWidget(nullptr, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
            Controller() : KRWidgetController(nullptr) { SetWidget(window); }
        } controller;  // the controller deletes its window
        controller.window->setMinimumSize(860, 620);
        controller.Show();
        QVERIFY(QTest::qWaitForWindowActive(controller.window));
        controller.window->show();
        const QPoint below = w.window.frameGeometry().center();
        const QPoint centre = controller.window->frameGeometry().center();
        QVERIFY2((below - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2 over %3,%4").arg(centre.x()).arg(centre.y()).arg(below.x()).arg(below.y())));
        QVERIFY(PageScrim::CoverOn(&w.window));
        controller.window->close();
        QTRY_VERIFY(!PageScrim::CoverOn(&w.window));
    }

    // A window that leaves its page usable is not a popup over it.
    void nonModalWindowLeavesThePageAlone() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, &w.window);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!PageScrim::CoverOn(&w.window));
    }
};

QTEST_MAIN(TestPageScrim)
#include "tst_page_scrim.moc"
