/*
 * Drives the shared dialogs, toasts, indicators, keypads, popups, list views, video widget, theme
 * and text table through real windows, and compares what a user would see. Most tests build a
 * widget, show it, send mouse or key events and then read signals, geometry or grabbed pixels,
 * with retries where layout or another thread needs time. Functions ending in _data supply the
 * rows. The checkers for clipped text, stray edges and button scale are themselves tested on built
 * faults, and some of them are applied to real dialogs here. The text-id environment variable is
 * shared by the whole process, so tests that change it set it back.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "BaseValidator.h"
#include "BaseWidget.h"
#include "ClassSegmentWidget.h"
#include "ButtonScale.h"
#include "ClippedText.h"
#include "ElidedLines.h"
#include "CentredListView.h"
#include "CommonTool.h"
#include "CustomMenuPopupWidget.h"
#include "KRContainer.h"
#include "KRFrameLessWidget.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "LogoutDlg.h"
#include "OLCRApplyCourseConfirmWidget.h"
#include "RemoteCCMSUpdateWidget.h"
#include "WelcomeThemeWidget.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "ModalBaseWidget.h"
#include "PinCodeKeyboard.h"
#include "PopupWidget.h"
#include "YUVRenderWidget.h"

namespace {

// A dialog that keeps itself open after OK until told otherwise.
class InterceptingBox : public KRMessageBox {
public:
    // The member and the parameter share a name; in the initialiser the outer one is the member
    // and the inner one the parameter. The flag can be changed later, which lets one box first
    // refuse and then agree.
    InterceptingBox(bool allow)
        : KRMessageBox(TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel)
        , allow(allow)
    {
    }
    // The answer decides whether accepting goes on: false leaves the box open without any closing
    // signal, true lets it close.
    bool acceptIntercept() override
    {
        ++asked;
        return allow;
    }
    bool allow;
    // Counts the questions, so a test can tell an OK that was refused from an OK that never got as
    // far as asking.
    int asked = 0;
};

// Finds a key by its "digit" property instead of its text or place. A missing property converts to
// 0, so a key without one would answer to digit 0. Returns null when no key matches.
QPushButton* PinKey(PinCodeKeyboard& keypad, int digit)
{
    const auto keys = keypad.findChildren<QPushButton*>(QStringLiteral("pin-key"));
    for (QPushButton* key : keys) {
        if (key->property("digit").toInt() == digit)
            return key;
    }
    return nullptr;
}

// Records the menu entry clicks it receives.
struct MenuClicks : ButtonMenuWidgetCallback {
    // Keeps the sending menu beside the entry index, so a test can check both who reported and
    // what was clicked.
    void OnButtonMenuClicked(QWidget* menu, int entry) override { clicks << qMakePair(menu, entry); }
    QList<QPair<QWidget*, int>> clicks;
};

// Toasts without a widget have no parent to search from, so they are looked for among the
// application's top-level windows. Hidden ones are left out.
QList<KRToast*> Toasts()
{
    QList<KRToast*> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* toast = qobject_cast<KRToast*>(w)) {
            if (toast->isVisible())
                list.append(toast);
        }
    }
    return list;
}

}

// Qt Test runs these private slots in the order of declaration and calls each one once per row of
// the slot with the same name and _data. A test and its data function therefore have to keep
// matching names.
class TestCommonWidgets : public QObject {
    Q_OBJECT
private slots:
    void messageBoxIntercept_data();
    void messageBoxIntercept();
    void messageBoxRejectPaths_data();
    void messageBoxRejectPaths();
    void messageBoxActionAndCustomRoles();
    void messageBoxButtonRule_data();
    void messageBoxButtonRule();
    void messageBoxDestructive();
    void logoutDialogButtons();
    void dialogButtonScale_data();
    void dialogButtonScale();
    void messageBoxTextInput();
    void messageBoxExec();
    void messageBoxOpenedWithoutActivating();
    void messageBoxStaysOnScreen_data();
    void messageBoxStaysOnScreen();
    void toastWithoutWidget();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void toastOnWidgetReplacesOld();
    void toastWrapsOnlyLongTexts();
    void hudShowHide();
    void hudGraceTime();
    void pinKeypadAutoAccept();
    void pinKeypadManualAcceptAndDelete();
    void pinKeypadKeyboardAndCancel();
    void pinKeypadModalLogin();
    void pinKeypadPrefillAndLength_data();
    void pinKeypadPrefillAndLength();
    void qssReader_data();
    void qssReader();
    void themeTokens_data();
    void themeTokens();
    void placeholderLighterThanText_data();
    void placeholderLighterThanText();
    void areaSheetsUseTheme();
    void clippedTextFound_data();
    void clippedTextFound();
    void elidedIntoSameness_data();
    void elidedIntoSameness();
    void leftEdgesWander_data();
    void leftEdgesWander();
    void buttonScaleFound_data();
    void buttonScaleFound();
    void controlsCrowd_data();
    void controlsCrowd();
    void messageBoxButtonsEndWithFields_data();
    void messageBoxButtonsEndWithFields();
    void sizeButtonKeepsScale_data();
    void sizeButtonKeepsScale();
    void sharedWidthFollowsTheWidestText();
    void classSegmentTellsClassesApart_data();
    void classSegmentTellsClassesApart();
    void elidedLines_data();
    void elidedLines();
    void localizationIdsMode();
    void localizationTable();
    void classTitle_data();
    void classTitle();
    void roundAvatar();
    void smoothlyScaled();
    void inputRows();
    void widgetInputRow();
    void validators_data();
    void validators();
    void popupPlacement_data();
    void popupPlacement();
    void popupCornersShowOnlyOpaquePixels();
    void popupCornersBlendWithTheScreenBeneath();
    void centredListViewMargin_data();
    void centredListViewMargin();
    void centredListViewCentresItsGrid();
    void centredListViewOverhang_data();
    void centredListViewOverhang();
    void centredListViewCentresAWideItem();
    void centredListViewLeavesRoomForABarOnlyWhenOneComes_data();
    void centredListViewLeavesRoomForABarOnlyWhenOneComes();
    void baseWidgetHeadFollowsFlags();
    void titleBarFamilies_data();
    void titleBarFamilies();
    void modalBaseLoadingAndToast();
    void modalBaseOpensOverTheWindowItIsGiven_data();
    void modalBaseOpensOverTheWindowItIsGiven();
    void yuvColours_data();
    void yuvColours();
    void yuvRenderFrames();
    void yuvRenderShownPart_data();
    void yuvRenderShownPart();
    void yuvRenderGoesWithConversionInHand();
    void yuvRenderKeepsAspect_data();
    void yuvRenderKeepsAspect();
    void logoutDialogAnswers_data();
    void logoutDialogAnswers();
    void lineEditFocus();
    void resourceImages();
    void messageBoxDeletedInHandler_data();
    void messageBoxDeletedInHandler();
    void buttonMenuEntries();
    void customMenuPictures();
};

void TestCommonWidgets::messageBoxIntercept_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("intercept keeps the box open") << false;
    QTest::newRow("intercept lets it close") << true;
}

// Clicks OK on a box whose hook refuses or agrees, and checks that a refusal leaves no trace: the
// box is visible and no signal has fired. With a refusal it goes on to a second, allowed click on
// the same box.
void TestCommonWidgets::messageBoxIntercept()
{
    QFETCH(bool, allow);
    InterceptingBox box(allow);
    box.setMessage(QStringLiteral("message"));
    QSignalSpy accepted(&box, &KRMessageBox::accepted);
    QSignalSpy rejected(&box, &KRMessageBox::rejected);
    QSignalSpy closed(&box, &KRMessageBox::closed);
    QSignalSpy finished(&box, &KRMessageBox::finished);
    box.open();
    QVERIFY(box.isVisible());
    QPushButton* ok = box.button(QMessageBox::Ok);
    QVERIFY(ok);
    // The click runs the whole accept path before it returns, so the counts below can be read at
    // once without waiting.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(box.asked, 1);
    QCOMPARE(box.isVisible(), !allow);
    QCOMPARE(accepted.count(), allow ? 1 : 0);
    QCOMPARE(closed.count(), allow ? 1 : 0);
    QCOMPARE(finished.count(), allow ? 1 : 0);
    QCOMPARE(rejected.count(), 0);
    if (allow) {
        QCOMPARE(box.result(), int(KRMessageBox::Accepted));
        return;
    }
    // Still usable: a second OK asks again, and once allowed the box closes with accepted.
    box.allow = true;
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(box.asked, 2);
    QVERIFY(!box.isVisible());
    // The totals cover both clicks. One each shows that the refused first click emitted nothing.
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(closed.count(), 1);
}

// Four ways out of a dialog that must all end alike. The names are matched as strings in the test,
// where an unknown one would fall through to the reject slot.
void TestCommonWidgets::messageBoxRejectPaths_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("title bar close") << "close";
    QTest::newRow("escape") << "escape";
    QTest::newRow("reject slot") << "reject";
}

// Takes one way out and expects the same outcome from each: one rejected, one closed, no accepted
// and a Rejected result.
void TestCommonWidgets::messageBoxRejectPaths()
{
    QFETCH(QString, how);
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel);
    QSignalSpy accepted(&box, &KRMessageBox::accepted);
    QSignalSpy rejected(&box, &KRMessageBox::rejected);
    QSignalSpy closed(&box, &KRMessageBox::closed);
    box.open();
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QTest::mouseClick(box.HeadView()->ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        box.reject();
    QVERIFY(!box.isVisible());
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(box.result(), int(KRMessageBox::Rejected));
}

void TestCommonWidgets::messageBoxActionAndCustomRoles()
{
    // No standard buttons here, so the three added below are the whole row and each role can be
    // tried by itself.
    KRMessageBox box(KRMessageBox::TYPE_WIDGET, QMessageBox::NoButton);
    auto* content = new QLabel(QStringLiteral("page"));
    box.setWidget(content);
    QCOMPARE(box.widget(), content);
    QPushButton* apply = box.addButton(QStringLiteral("apply"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("cancel"), QMessageBox::RejectRole);
    // NRoles is Qt's count of roles, not a role with a meaning. The box does nothing of its own on
    // such a click, so the caller has to connect it.
    QPushButton* custom = box.addButton(QStringLiteral("forget"), QMessageBox::NRoles);
    QCOMPARE(box.buttonRole(apply), QMessageBox::ActionRole);
    QSignalSpy actioned(&box, &KRMessageBox::actioned);
    QSignalSpy finished(&box, &KRMessageBox::finished);
    QSignalSpy accepted(&box, &KRMessageBox::accepted);
    QSignalSpy rejected(&box, &KRMessageBox::rejected);
    // Closes the box with a result of its own. 16 is neither Accepted nor Rejected, so finished
    // carries it while accepted and rejected stay silent.
    connect(custom, &QPushButton::clicked, &box, [&box]() { box.done(16); });
    box.open();
    QTest::mouseClick(apply, Qt::LeftButton);
    // An action button reports its click and leaves the box open, which separates it from the
    // accepting and rejecting roles.
    QCOMPARE(actioned.count(), 1);
    QVERIFY(box.isVisible());
    QTest::mouseClick(custom, Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 16);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 0);
    // Opened again, the box works again.
    box.open();
    QVERIFY(box.isVisible());
    // The earlier close has not used the box up: after a second open() the reject button still
    // works and gives the first rejected of the test.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
}

namespace {
// The box's buttons from left to right as they are laid out.
QList<QPushButton*> ButtonsLeftToRight(const KRMessageBox& box)
{
    // Sorts by x in the box's own coordinates, since buttons may sit in nested containers. The
    // positions come from the layout, so the box has to be shown before this is called.
    QList<QPushButton*> list;
    for (QAbstractButton* b : box.buttons())
        list << static_cast<QPushButton*>(b);
    std::sort(list.begin(), list.end(), [&box](QPushButton* a, QPushButton* b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    return list;
}

// The "role" property names the look a style sheet paints, such as "primary". It is separate from
// the button's QMessageBox role, which decides what a click does.
QStringList TextsWithLook(const KRMessageBox& box, const QString& look)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons()) {
        if (b->property("role").toString() == look)
            texts << b->text();
    }
    return texts;
}
}

void TestCommonWidgets::messageBoxButtonRule_data()
{
    // Buttons as "text=role" in the order the caller adds them; the confirming button ends up on
    // the right and is the box's one primary, whatever that order.
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("rightmost");
    QTest::addColumn<QString>("leftmost");
    QTest::addColumn<QString>("primary");
    // Roles travel through the rows as decimal numbers inside strings, because a row describes any
    // number of buttons in one string list.
    const QString accept = QString::number(QMessageBox::AcceptRole);
    const QString reject = QString::number(QMessageBox::RejectRole);
    const QString apply = QString::number(QMessageBox::ApplyRole);
    const QString action = QString::number(QMessageBox::ActionRole);
    QTest::newRow("accept, then reject") << QStringList{"Start=" + accept, "Cancel=" + reject} << "Start" << "Cancel"
                                         << "Start";
    QTest::newRow("reject, then accept") << QStringList{"Cancel=" + reject, "Start=" + accept} << "Start" << "Cancel"
                                         << "Start";
    QTest::newRow("action OK with cancel") << QStringList{"OK=" + action, "Cancel=" + reject} << "OK" << "Cancel"
                                           << "OK";
    QTest::newRow("two rejects keep their order")
        << QStringList{"Join=" + accept, "Decline=" + reject, "Later=" + reject} << "Join" << "Decline" << "Join";
    QTest::newRow("a later confirming button takes the primary")
        << QStringList{"Log out=" + accept, "OK=" + apply} << "OK" << "Log out" << "OK";
    // A marker row: the standard buttons bring their own texts, so the placeholders are replaced
    // by the real ones once the box exists.
    QTest::newRow("standard OK and Cancel") << QStringList{"std-ok-cancel"} << "<ok>" << "<cancel>" << "<ok>";
}

void TestCommonWidgets::messageBoxButtonRule()
{
    QFETCH(QStringList, added);
    QFETCH(QString, rightmost);
    QFETCH(QString, leftmost);
    QFETCH(QString, primary);
    // Compares the whole list, so a normal row cannot be taken for the marker.
    const bool standard = added == QStringList{"std-ok-cancel"};
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE,
                     standard ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::StandardButtons(QMessageBox::NoButton));
    box.setMessage(QStringLiteral("message"));
    if (standard) {
        const QString ok = box.button(QMessageBox::Ok)->text();
        const QString cancel = box.button(QMessageBox::Cancel)->text();
        // Rewrites the three expectations in place through pointers: "<ok>" becomes the OK text
        // and the other placeholder the Cancel text.
        for (QString* text : {&rightmost, &leftmost, &primary})
            *text = *text == QLatin1String("<ok>") ? ok : cancel;
    } else {
        // Splits "Start=0" at the equals sign: the part before it is the text, the rest is turned
        // back into a role. A button text in these rows can therefore hold no equals sign.
        for (const QString& entry : added)
            box.addButton(entry.section('=', 0, 0), QMessageBox::ButtonRole(entry.section('=', 1).toInt()));
    }
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QList<QPushButton*> row = ButtonsLeftToRight(box);
    QCOMPARE(row.size(), standard ? 2 : added.size());
    QCOMPARE(row.last()->text(), rightmost);
    QCOMPARE(row.first()->text(), leftmost);
    // Comparing with a list of one checks two things together: the right button is primary, and no
    // second one is.
    QCOMPARE(TextsWithLook(box, QStringLiteral("primary")), QStringList{primary});
    for (QPushButton* b : row) {
        if (b->text() != primary)
            QCOMPARE(b->property("role").toString(), QStringLiteral("secondary"));
    }
}

// Marks OK as destructive and checks that only its look changes. Its place on the right, its role
// as accepting button and its answer to Enter stay as they were.
void TestCommonWidgets::messageBoxDestructive()
{
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel);
    box.setMessage(QStringLiteral("Delete all?"));
    // Called without a button it applies to OK here, as the look checked below shows.
    box.setDestructive();
    // A button the box does not have is ignored.
    box.setDestructive(QMessageBox::Save);
    QSignalSpy accepted(&box, &KRMessageBox::accepted);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPushButton* ok = box.button(QMessageBox::Ok);
    QCOMPARE(ok->property("role").toString(), QStringLiteral("destructive"));
    QCOMPARE(box.button(QMessageBox::Cancel)->property("role").toString(), QStringLiteral("secondary"));
    // The destructive look takes the place of the primary one, so the box ends up without any
    // primary button.
    QVERIFY(TextsWithLook(box, QStringLiteral("primary")).isEmpty());
    QCOMPARE(ButtonsLeftToRight(box).last(), ok);
    // Still the accepting button, and still the default one.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
}

// The log-out dialog has buttons of its own but follows the common rule: the confirming one is on
// the right and is the single primary.
void TestCommonWidgets::logoutDialogButtons()
{
    LogoutDlg dialog;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QPushButton*> row = ButtonsLeftToRight(dialog);
    QCOMPARE(row.size(), 2);
    QCOMPARE(TextsWithLook(dialog, QStringLiteral("primary")), QStringList{row.last()->text()});
    QSignalSpy finished(&dialog, &KRMessageBox::finished);
    QTest::mouseClick(row.last(), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    // The dialog finishes with a result of its own kind, which tells logging out from its other
    // answers.
    QCOMPARE(finished.at(0).at(0).toInt(), int(LogoutDlg::Logout));
}

// One row per kind of dialog. The expected size is stored as an int because the size enum is not a
// type the test table knows here, and it is cast back in the test.
void TestCommonWidgets::dialogButtonScale_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("size");  // KRTheme::ButtonSize
    QTest::addColumn<QString>("align");  // "right", "centre", or "" where the box's own layout decides
    const int dialog = int(KRTheme::ButtonSize::Dialog);
    // Buttons stand under a centred message in the middle; under other content on the right.
    QTest::newRow("lone OK") << "ok" << 1 << dialog << "centre";
    QTest::newRow("OK and Cancel") << "ok-cancel" << 2 << dialog << "centre";
    QTest::newRow("destructive") << "destructive" << 2 << dialog << "centre";
    QTest::newRow("long button text") << "long" << 2 << dialog << "centre";
    QTest::newRow("text input") << "input" << 2 << dialog << "right";
    QTest::newRow("log out") << "logout" << 2 << dialog << "centre";
    // The content is a plain widget, so by itself the row would stand on the right. The test asks
    // for centred buttons explicitly for this kind.
    QTest::newRow("centred card") << "card" << 2 << dialog << "centre";
    // Rows that their layouts centre.
    QTest::newRow("course confirmation") << "course-confirm" << 2 << dialog << "";
    QTest::newRow("update prompt") << "update" << 2 << dialog << "";
    // The only row that expects the large size; the rest share the dialog height.
    QTest::newRow("welcome theme") << "welcome" << 2 << int(KRTheme::ButtonSize::Large) << "";
}

// Every dialog button stands on one scale: the height of its size, at least the minimum width,
// as wide as its text asks, all in one row; under a centred message the row stands in the middle,
// under other content on the right.
void TestCommonWidgets::dialogButtonScale()
{
    QFETCH(QString, kind);
    QFETCH(int, buttons);
    QFETCH(int, size);
    QFETCH(QString, align);
    // Holds each kind through the common base, so the measuring below is written once for all of
    // them.
    std::unique_ptr<KRMessageBox> box;
    if (kind == QLatin1String("logout")) {
        box.reset(new LogoutDlg);
    } else if (kind == QLatin1String("course-confirm")) {
        box.reset(new OLCRApplyCourseConfirmWidget(nullptr));
    } else if (kind == QLatin1String("update")) {
        auto* prompt = new RemoteCCMSUpdateWidget;
        // The measuring below counts buttons that have a text, so the accept button is given a
        // known one.
        prompt->AcceptButton()->setText(QStringLiteral("Update"));
        box.reset(prompt);
    } else if (kind == QLatin1String("welcome")) {
        box.reset(new WelcomeThemeWidget(nullptr));
    } else {
        const auto type = kind == QLatin1String("input")  ? KRMessageBox::TYPE_INPUT
                          : kind == QLatin1String("card") ? KRMessageBox::TYPE_WIDGET
                                                          : KRMessageBox::TYPE_MESSAGE;
        box.reset(new KRMessageBox(type, buttons == 1 ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel));
        box->setMessage(QStringLiteral("Close every source?"));
        if (kind == QLatin1String("card")) {
            auto* card = new QLabel(QStringLiteral("Bind this account to the box?"));
            card->setAlignment(Qt::AlignCenter);
            box->setWidget(card);
            box->setButtonsCentred(true);
        }
        if (kind == QLatin1String("destructive"))
            box->setDestructive();
        if (kind == QLatin1String("long"))
            box->button(QMessageBox::Ok)->setText(QStringLiteral("Download to the box and open it there"));
    }
    box->open();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The buttons of the body with a text, left to right; the title bar and check-like toggles
    // are not actions.
    QList<QPushButton*> row;
    // Searches the body instead of asking the box for its buttons, because some of these dialogs
    // lay out rows of their own. The toggle is excluded by its object name.
    for (QPushButton* button : box->body()->findChildren<QPushButton*>()) {
        if (button->isVisible() && !button->text().isEmpty() && button->objectName() != QLatin1String("group-show-btn"))
            row << button;
    }
    std::sort(row.begin(), row.end(), [&box](QPushButton* a, QPushButton* b) {
        return a->mapTo(box.get(), QPoint()).x() < b->mapTo(box.get(), QPoint()).x();
    });
    QCOMPARE(row.size(), buttons);
    const int height = KRTheme::ButtonHeight(KRTheme::ButtonSize(size));
    // A height of zero would mean that the size is unknown to the theme, and comparing against it
    // would prove little.
    QVERIFY(height > 0);
    for (QPushButton* button : row) {
        QCOMPARE(button->height(), height);
        QVERIFY2(button->width() >= KRTheme::ButtonMinWidth(), qPrintable(button->text()));
        // The size hint is what the text and the style ask for. A narrower button would cut its
        // text even when it meets the minimum width.
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        QCOMPARE(button->mapTo(box.get(), QPoint()).y(), row.first()->mapTo(box.get(), QPoint()).y());
    }
    // Both edges are taken in box coordinates. The right one is the first column past the last
    // button, so box width minus right is the free room beside the row.
    const int left = row.first()->mapTo(box.get(), QPoint()).x();
    const int right = row.last()->mapTo(box.get(), QPoint(row.last()->width(), 0)).x();
    // Right-aligned means that the free room on the right is under a quarter of the box and
    // smaller than the room on the left. Exact margins are left to the dialogs.
    if (align == QLatin1String("right"))
        QVERIFY2(box->width() - right < box->width() / 4 && left > box->width() - right, "the button row sits on the right");
    // Integer halves may lose a pixel each, hence the 2 px allowed. In a box 400 wide, a row from
    // 100 to 301 has its middle at 200 and passes.
    if (align == QLatin1String("centre"))
        QVERIFY2(qAbs((left + right) / 2 - box->width() / 2) <= 2, "the button row stands in the middle");
    // The same checkers that are tested further down run over the complete dialog, the parts
    // outside the button row included.
    VERIFY_NO_CLIPPED_TEXT(box.get());
    VERIFY_BUTTON_SCALE(box.get());
}

// Follows the OK button through each reason it can be disabled: an empty or blank text, a block on
// accept buttons, and a direct call for that button.
void TestCommonWidgets::messageBoxTextInput()
{
    KRMessageBox box(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(box.textInput());
    QPushButton* ok = box.button(QMessageBox::Ok);
    box.setTextCheckEnable(true);
    QVERIFY(!ok->isEnabled());
    // Spaces alone count as no text, so the check must look at the trimmed text.
    box.textInput()->lineEdit()->setText(QStringLiteral("   "));
    QVERIFY(!ok->isEnabled());
    box.textInput()->lineEdit()->setText(QStringLiteral(" name "));
    QVERIFY(ok->isEnabled());
    // The check trims only for its own decision. The caller gets the text as typed, with both
    // outer spaces.
    QCOMPARE(box.text(), QStringLiteral(" name "));
    box.disableAcceptButtons(true);
    QVERIFY(!ok->isEnabled());
    // Lifting the block enables OK again only because the text is still good; the field was not
    // touched in between.
    box.disableAcceptButtons(false);
    QVERIFY(ok->isEnabled());
    box.setButtonEnable(QMessageBox::Ok, false);
    QVERIFY(!ok->isEnabled());
    // A disabled OK cannot accept through Enter either.
    QSignalSpy accepted(&box, &KRMessageBox::accepted);
    box.open();
    // The key goes to the box and not to the button, so a disabled button alone does not prove
    // this path closed.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(box.isVisible());
}

// Runs the box in its own event loop, first to a normal OK and then with the box deleted under the
// running loop.
void TestCommonWidgets::messageBoxExec()
{
    QWidget parent;
    parent.show();
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, &parent);
    // exec() does not return until the box closes, so the click has to be queued first. The timer
    // fires once the nested loop runs.
    QTimer::singleShot(0, &box, [&box]() { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
    QCOMPARE(box.exec(), int(KRMessageBox::Accepted));
    QVERIFY(!box.isVisible());

    // A box deleted while its loop runs ends the loop.
    QPointer<KRMessageBox> doomed = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok);
    // The lambda holds a guarded pointer by value. After the delete, exec() must still return,
    // with Rejected, without reading the box that is gone.
    QTimer::singleShot(0, [doomed]() { delete doomed.data(); });
    QCOMPARE(doomed->exec(), int(KRMessageBox::Rejected));
    QVERIFY(doomed.isNull());
}

// A box stands centred over its window, but never off the screen: a window smaller than the box
// at the screen's edge would push it over that edge.
void TestCommonWidgets::messageBoxStaysOnScreen_data()
{
    QTest::addColumn<QString>("corner");  // where the parent window stands on the screen
    QTest::addColumn<QSize>("parentSize");
    QTest::newRow("large window in the middle") << "middle" << QSize(600, 400);
    QTest::newRow("small window at the top left") << "top-left" << QSize(120, 80);
    QTest::newRow("small window at the bottom right") << "bottom-right" << QSize(120, 80);
}

void TestCommonWidgets::messageBoxStaysOnScreen()
{
    QFETCH(QString, corner);
    QFETCH(QSize, parentSize);
    // The available geometry leaves out panels and docks, so the box has to keep clear of those
    // too and not just of the screen's edge.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent(nullptr, Qt::FramelessWindowHint);
    parent.resize(parentSize);
    // For the far corner, bottomRight() is the last pixel inside, hence the added 1. On an area of
    // columns 0 to 1919, a 120 px window goes to 1919 - 120 + 1 = 1800 and fills 1800 to 1919.
    if (corner == QLatin1String("top-left")) parent.move(free.topLeft());
    else if (corner == QLatin1String("bottom-right")) parent.move(free.bottomRight() - QPoint(parentSize.width(), parentSize.height()) + QPoint(1, 1));
    else parent.move(free.center() - QPoint(parentSize.width() / 2, parentSize.height() / 2));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, &parent);
    box.setMessage(QStringLiteral("A message wider than the small window it belongs to."));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Without this the small-window rows would prove nothing: a box no wider than its 120 px
    // parent would fit wherever the parent does.
    QVERIFY(box.width() > 120);
    // Retried because a window manager may place the window and add its frame some time after the
    // window is exposed.
    QTRY_VERIFY2(free.contains(box.frameGeometry()),
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    // Where it fits it is still centred over its window.
    if (corner == QLatin1String("middle"))
        QVERIFY(qAbs(box.frameGeometry().center().x() - parent.frameGeometry().center().x()) <= 1);
}

// open() makes the box modal over its window; a box shown without activating (shown and hidden at
// once) is not, since the platform activates a modal window as it maps it, and would be asked to
// focus a window that is gone by then.
void TestCommonWidgets::messageBoxOpenedWithoutActivating()
{
    // The parent must be active before the box opens, so that both halves of the test start from
    // the same state.
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    KRMessageBox quiet(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, &parent);
    quiet.setAttribute(Qt::WA_ShowWithoutActivating);
    quiet.open();
    QVERIFY(quiet.isVisible());
    // The attribute is set before open(), which has to look at it and leave the modality off. The
    // check for a modal window confirms it for the application as a whole.
    QCOMPARE(quiet.windowModality(), Qt::NonModal);
    QVERIFY(!QGuiApplication::modalWindow());
    quiet.hide();

    // The same box is opened again with the attribute cleared. It must become modal now, so the
    // earlier choice may not stick to the box.
    quiet.setAttribute(Qt::WA_ShowWithoutActivating, false);
    quiet.open();
    QCOMPARE(quiet.windowModality(), Qt::WindowModal);
    QVERIFY(QGuiApplication::modalWindow());
    // The modal window is a QWindow, so it is compared with the box's window handle and not with
    // the widget.
    QCOMPARE(QGuiApplication::modalWindow(), quiet.windowHandle());
}

// A toast asked for without a widget still shows, as a window with no target, and goes away by
// itself.
void TestCommonWidgets::toastWithoutWidget()
{
    showOVToastInWidget(nullptr, QStringLiteral("no widget"), QPixmap(QStringLiteral(":/icon_warning.png")), 1);
    auto toasts = Toasts();
    QCOMPARE(toasts.size(), 1);
    // A guarded pointer, because the toast deletes itself while the test waits.
    QPointer<KRToast> toast = toasts.first();
    QCOMPARE(toast->Text(), QStringLiteral("no widget"));
    QVERIFY(!toast->Target());
    // Nothing here closes the toast, so the pointer turning null shows that it ended its own life.
    // The wide limit leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 10000);
}

// A box's message of any length reaches the user as a short text: the toast and the message box
// show the start of it, ending in an ellipsis; short texts stay whole.
void TestCommonWidgets::longTextsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const int max = CommonTool::kMaxShownTextLength;
    const QString eightMiB(8 * 1024 * 1024, QLatin1Char('x'));
    QTest::newRow("short") << QStringLiteral("box busy") << QStringLiteral("box busy");
    QTest::newRow("at the limit") << QString(max, QLatin1Char('a')) << QString(max, QLatin1Char('a'));
    // The ellipsis counts towards the limit: one character too many costs two, as max - 1 letters
    // and the ellipsis make max again.
    QTest::newRow("one over") << QString(max + 1, QLatin1Char('a')) << QString(max - 1, QLatin1Char('a')) + QChar(0x2026);
    // A text of over eight million characters has to be cut before it is laid out, or measuring it
    // would hold up the window.
    QTest::newRow("8 MiB") << eightMiB << QString(max - 1, QLatin1Char('x')) + QChar(0x2026);
    // A character outside the basic plane at the cut is dropped whole, not halved.
    const QString wide = QString(max - 2, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    // The wide character takes two QChars, at max - 2 and max - 1. Cutting after max - 1 units
    // would keep its first half, so the text stops one earlier and ends up at max - 1 characters
    // with the ellipsis.
    QTest::newRow("surrogate pair at the cut") << wide << QString(max - 2, QLatin1Char('a')) + QChar(0x2026);
}

// Sends one text through the three ways it can be shown, the toast class, the free function and
// the message box, and expects the same cut from each.
void TestCommonWidgets::longTextsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QPointer<KRToast> toast = KRToast::showToastInWidget(&window, text, QPixmap(), 1);
    QCOMPARE(toast->Text(), shown);
    showOVToastInWidget(&window, text, QPixmap(), 1);
    QTRY_VERIFY(toast.isNull());  // replaced by the second one
    // The second toast replaces the first, so exactly one child may be left. The search that
    // follows would otherwise be free to return the old one.
    QCOMPARE(window.findChildren<KRToast*>().size(), 1);
    QCOMPARE(window.findChild<KRToast*>()->Text(), shown);
    KRMessageBox box(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok);
    box.setMessage(text);
    QCOMPARE(box.message(), shown);
}

// Shows two toasts over one widget. The newer one must survive, and the older one must be gone and
// not merely covered.
void TestCommonWidgets::toastOnWidgetReplacesOld()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QPointer<KRToast> first = KRToast::showToastInWidget(&window, QStringLiteral("first"), QPixmap(), 3);
    QPointer<KRToast> second = KRToast::showToastInWidget(&window, QStringLiteral("second"), QPixmap(), 3);
    // The old toast may go a little later than the new one appears, so its end is waited for.
    QTRY_VERIFY(first.isNull());
    QVERIFY(second);
    QCOMPARE(second->Target(), &window);
    // Centred over the widget.
    const QPoint centre = second->geometry().center();
    // A toast's geometry is in screen coordinates here, so the widget's area is mapped to the
    // screen before the two are compared.
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    QVERIFY(area.contains(centre));
}

// A short text keeps one line; a long one wraps within the toast's width.
void TestCommonWidgets::toastWrapsOnlyLongTexts()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    const QString shortText = QStringLiteral("Screenshot saved on the box.");
    QPointer<KRToast> toast = KRToast::showToastInWidget(&window, shortText, QPixmap(), 3);
    QVERIFY(toast);
    auto* label = toast->findChild<QLabel*>(QStringLiteral("toast-text"));
    QVERIFY(label);
    // The label may have padding, so its lines are judged by height: under two line spacings is
    // one line, two or more means it wrapped.
    const int line = label->fontMetrics().lineSpacing();
    QVERIFY2(label->height() < 2 * line, qPrintable(QString::number(label->height())));
    const QString longText = QString(QStringLiteral("The box could not save the screenshot in its folder. ")).repeated(4);
    toast = KRToast::showToastInWidget(&window, longText, QPixmap(), 3);
    QVERIFY(toast);
    label = toast->findChild<QLabel*>(QStringLiteral("toast-text"));
    // Both bounds are needed: the width shows that the toast did not just grow sideways, the
    // height that the text really went onto further lines.
    QVERIFY(label->width() <= 420);
    QVERIFY(label->height() >= 2 * line);
}

// Follows one indicator from show to hide: it covers its widget, is reused on a second request,
// follows a resize and is deleted after hiding.
void TestCommonWidgets::hudShowHide()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(!KRProgressHUD::HUDForWidget(&window));
    // A grace time of 0 shows the indicator at once. The test below uses a real delay.
    KRProgressHUD* hud = KRProgressHUD::showHUDInWidget(&window, 0);
    QVERIFY(hud);
    QCOMPARE(KRProgressHUD::HUDForWidget(&window), hud);
    QVERIFY(hud->isVisible());
    // The overlay is a child of the widget, so its geometry is in the widget's coordinates and
    // must equal rect(), not the window's place on the screen.
    QCOMPARE(hud->geometry(), window.rect());
    QVERIFY(hud->IsIndicatorShown());
    // One indicator per widget.
    QCOMPARE(KRProgressHUD::showHUDInWidget(&window, 500), hud);
    // The second request came with another grace time and still returned the same object. A second
    // overlay would need a second hide.
    QCOMPARE(window.findChildren<KRProgressHUD*>().size(), 1);
    // It follows the widget's size.
    window.resize(500, 400);
    QTRY_COMPARE(hud->geometry(), window.rect());

    QPointer<KRProgressHUD> guard(hud);
    KRProgressHUD::hideHUDForWidget(&window);
    // The lookup must answer null directly after hiding, though the object may live on for a
    // moment. A show that follows at once must not get the one that is going.
    QVERIFY(!KRProgressHUD::HUDForWidget(&window));
    QTRY_VERIFY(guard.isNull());
    // Hiding twice, or hiding with a null widget, is harmless.
    KRProgressHUD::hideHUDForWidget(&window);
    KRProgressHUD::hideHUDForWidget(nullptr);
    // Without a widget there is nothing to cover, so callers get null back and have to be ready
    // for it.
    QVERIFY(!KRProgressHUD::showHUDInWidget(nullptr, 500));
}

// During the grace time the overlay is already there and takes the clicks, while its indicator is
// still hidden. A short wait then blocks input without flashing a picture.
void TestCommonWidgets::hudGraceTime()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    KRProgressHUD* hud = KRProgressHUD::showHUDInWidget(&window, 200);
    QVERIFY(hud->isVisible());
    QVERIFY(!hud->IsIndicatorShown());
    QTRY_VERIFY(hud->IsIndicatorShown());
    // A click under the indicator does not reach the widget's children.
    QPushButton* button = new QPushButton(QStringLiteral("under"), &window);
    button->setGeometry(10, 10, 80, 30);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Qt puts a new child on top, and this button joins after the overlay. childAt() gives the
    // topmost widget at the point, as a real click would, so the count stays 0 only if the overlay
    // keeps above later children.
    QTest::mouseClick(window.childAt(20, 20), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 0);
    KRProgressHUD::hideHUDForWidget(&window);
}

// With automatic acceptance the digit that completes the PIN also closes the keypad. The first
// three must not.
void TestCommonWidgets::pinKeypadAutoAccept()
{
    PinCodeKeyboard keypad(4, QStringLiteral("title"), QMessageBox::NoButton);
    QCOMPARE(keypad.title(), QStringLiteral("title"));
    QSignalSpy accepted(&keypad, &KRMessageBox::accepted);
    QSignalSpy closed(&keypad, &KRMessageBox::closed);
    keypad.open();
    for (int digit : {1, 2, 3}) {
        QTest::mouseClick(PinKey(keypad, digit), Qt::LeftButton);
        QCOMPARE(accepted.count(), 0);
    }
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("123"));
    // The accept happens within this click, so the signals are read right after it. The PIN must
    // stay readable on the closed keypad.
    QTest::mouseClick(PinKey(keypad, 0), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("1230"));
    QCOMPARE(keypad.result(), int(KRMessageBox::Accepted));
}

// Without automatic acceptance a full PIN waits for the OK key, which is enabled only while all
// four digits are there.
void TestCommonWidgets::pinKeypadManualAcceptAndDelete()
{
    PinCodeKeyboard keypad(4, QStringLiteral("title"), QMessageBox::NoButton);
    keypad.SetAutoAccept(false);
    QSignalSpy accepted(&keypad, &KRMessageBox::accepted);
    keypad.open();
    auto* ok = keypad.findChild<QPushButton*>(QStringLiteral("pin-ok-key"));
    auto* del = keypad.findChild<QPushButton*>(QStringLiteral("pin-delete-key"));
    QVERIFY(ok && del);
    QVERIFY(!ok->isEnabled());
    for (int digit : {9, 8, 7, 6, 5})
        QTest::mouseClick(PinKey(keypad, digit), Qt::LeftButton);
    // A fifth digit does not fit.
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("9876"));
    QCOMPARE(accepted.count(), 0);
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(del, Qt::LeftButton);
    // Deleting takes the last accepted digit, the 6. The refused 5 left nothing behind that would
    // have to be deleted first.
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("987"));
    QVERIFY(!ok->isEnabled());
    // An incomplete PIN cannot be accepted, even by calling accept().
    keypad.accept();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(keypad.isVisible());
    QTest::mouseClick(PinKey(keypad, 1), Qt::LeftButton);
    QCOMPARE(accepted.count(), 0);
    // The PIN has been full since the digit above without being accepted. This click is what
    // accepts it, and only once.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("9871"));
}

// Types on the keyboard instead of clicking keys, and leaves the PIN incomplete at 3 of 6 digits
// to see what Enter and Escape do then.
void TestCommonWidgets::pinKeypadKeyboardAndCancel()
{
    PinCodeKeyboard keypad(6, QStringLiteral("title"), QMessageBox::NoButton);
    keypad.SetAutoAccept(false);
    QSignalSpy accepted(&keypad, &KRMessageBox::accepted);
    QSignalSpy rejected(&keypad, &KRMessageBox::rejected);
    QSignalSpy changed(&keypad, &PinCodeKeyboard::pinChanged);
    keypad.open();
    QTest::keyClicks(&keypad, QStringLiteral("12a34"));
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("1234"));
    QTest::keyClick(&keypad, Qt::Key_Backspace);
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("123"));
    // Four digits and one backspace make five changes. The letter between them changes nothing and
    // must not be reported.
    QCOMPARE(changed.count(), 5);
    // Enter on an incomplete PIN must neither accept nor close the keypad; the Escape that follows
    // still finds it open.
    QTest::keyClick(&keypad, Qt::Key_Return);
    QCOMPARE(accepted.count(), 0);
    QTest::keyClick(&keypad, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!keypad.isVisible());
}

void TestCommonWidgets::pinKeypadModalLogin()
{
    // The login runs the keypad modally and reads the PIN after it returns 1.
    QWidget window;
    window.show();
    PinCodeKeyboard keypad(4, QStringLiteral("title"), QMessageBox::NoButton, &window);
    // Queued so that the keys arrive inside exec(). The fourth digit completes the PIN and ends
    // the modal loop by itself.
    QTimer::singleShot(0, &keypad, [&keypad]() { QTest::keyClicks(&keypad, QStringLiteral("4321")); });
    QCOMPARE(keypad.exec(), 1);
    QCOMPARE(keypad.GetPinCode(), QStringLiteral("4321"));

    PinCodeKeyboard cancelled(4, QStringLiteral("title"), QMessageBox::NoButton, &window);
    QTimer::singleShot(0, &cancelled, [&cancelled]() {
        QTest::mouseClick(cancelled.HeadView()->ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
    });
    // Closing through the title bar gives 0, which is how a caller of exec() tells a cancelled
    // entry from a PIN.
    QCOMPARE(cancelled.exec(), 0);
}

void TestCommonWidgets::pinKeypadPrefillAndLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("prefill");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QString>("expectedPin");
    QTest::newRow("prefill fits") << 4 << "1234" << 4 << "1234";
    QTest::newRow("prefill too long") << 4 << "123456" << 4 << "1234";
    QTest::newRow("non-digits dropped") << 6 << "1a2-3" << 6 << "123";
    // A length outside the usable range falls back to 4, for zero and negative numbers and for
    // 1000 alike. A large length is not cut down to some maximum.
    QTest::newRow("zero length") << 0 << "" << 4 << "";
    QTest::newRow("negative length") << -3 << "99" << 4 << "99";
    QTest::newRow("huge length") << 1000 << "" << 4 << "";
}

void TestCommonWidgets::pinKeypadPrefillAndLength()
{
    QFETCH(int, length);
    QFETCH(QString, prefill);
    QFETCH(int, expectedLength);
    QFETCH(QString, expectedPin);
    PinCodeKeyboard keypad(length, QString(), QMessageBox::NoButton);
    // Makes the cells show the digits, which lets the labels be compared with the PIN further
    // down.
    keypad.SetPinMode(true);
    // The prefill passes the same filter as typing: "1a2-3" in a keypad of 6 leaves 123, and
    // "123456" in one of 4 leaves 1234.
    keypad.SetText(prefill);
    QCOMPARE(keypad.PinLength(), expectedLength);
    QCOMPARE(keypad.GetPinCode(), expectedPin);
    const auto cells = keypad.findChildren<QLabel*>(QStringLiteral("pin-digit"));
    // One label per possible digit, whether filled or not, so the number of cells shows the length
    // in force.
    QCOMPARE(cells.size(), expectedLength);
    // In pin mode the digits themselves show.
    QString shown;
    for (QLabel* cell : cells)
        shown += cell->text();
    QCOMPARE(shown, expectedPin);
}

void TestCommonWidgets::qssReader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("login window") << "login_select_device_widget.qss" << true;
    QTest::newRow("sender screen") << "login_sender_widget.qss" << true;
    QTest::newRow("home window") << "home_widget.qss" << true;
    QTest::newRow("theme") << "theme.qss" << true;
    QTest::newRow("unknown") << "no_such_widget.qss" << false;
    QTest::newRow("empty") << "" << false;
    // Joined to the sheets' folder, this path would lead to a sheet that exists. The row therefore
    // shows that names with a path are refused, and not merely that a file is missing.
    QTest::newRow("path outside") << "../qss/home_widget.qss" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
}

void TestCommonWidgets::qssReader()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    const QString text = KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(name);
    // An unknown name gives an empty text and not an error, so callers that set it as a style
    // sheet simply get no styling.
    QCOMPARE(!text.isEmpty(), known);
    // Asked twice, the same text.
    QCOMPARE(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(name), text);
}

void TestCommonWidgets::themeTokens_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("colour") << "QLabel{color:@accent}" << "QLabel{color:#0078FF}";
    QTest::newRow("two in a row") << "a{border:1px solid @line;background:@surface-alt}"
                                  << "a{border:1px solid #DDDDDD;background:#F1F1F1}";
    // A token is read to its full length. Stopping at a shorter name that it begins with would
    // leave "-secondary" behind in the rule.
    QTest::newRow("longer name wins") << "a{color:@text-secondary}" << "a{color:#999999}";
    QTest::newRow("size") << "a{font-size:@fs-small}" << "a{font-size:12px}";
    // Leaving an unknown name in place keeps the mistake visible. The check over all sheets
    // further down relies on this to find leftovers.
    QTest::newRow("unknown kept") << "a{color:@no-such}" << "a{color:@no-such}";
    QTest::newRow("no token") << "a{image:url(:/x@2x.png)}" << "a{image:url(:/x@2x.png)}";
}

void TestCommonWidgets::themeTokens()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expanded);
    QCOMPARE(KRTheme::Sheet(sheet), expanded);
}

namespace {
// Relative luminance from 0 for black to 1 for white. Each channel is first turned from its stored
// sRGB value into linear light, then weighted; the three weights add up to 1.
double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
// Taking the larger luminance first makes the order of the arguments irrelevant.
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
}  // namespace

// A style sheet's text colour paints the placeholder as dark as typed text; inside our windows an
// empty field shows a lighter placeholder that still reads, also after the field's own sheet.
void TestCommonWidgets::placeholderLighterThanText_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("the theme's field") << QString();
    QTest::newRow("a field's own sheet") << QStringLiteral("QLineEdit { color: #000000; background: #FFFFFF; }");
}

void TestCommonWidgets::placeholderLighterThanText()
{
    QFETCH(QString, sheet);
    // The field has to stand in one of the program's own windows, since that is what brings the
    // theme and its handling of placeholders.
    KRFrameLessWidget window;
    auto* field = new QLineEdit(window.body());
    field->setPlaceholderText(QStringLiteral("Password"));
    window.show();
    if (!sheet.isEmpty()) field->setStyleSheet(sheet);
    // Style sheets reach the palette when the widget is polished. Reading the palette before that
    // could still give the colours from before the sheet.
    field->ensurePolished();
    const QPalette palette = field->palette();
    const QColor text = palette.color(QPalette::Text);
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    const QColor base = palette.color(QPalette::Base);
    // Both ends are tested: lighter than typed text by a clear step, yet with a contrast of at
    // least 4.5 to the field, the usual limit for readable small text.
    QVERIFY2(Luminance(placeholder) > Luminance(text) + 0.05,
             qPrintable(placeholder.name() + QStringLiteral(" is not lighter than ") + text.name()));
    QVERIFY2(Contrast(placeholder, base) >= 4.5,
             qPrintable(placeholder.name() + QStringLiteral(" does not read on ") + base.name()));
}

void TestCommonWidgets::areaSheetsUseTheme()
{
    // Colours are written once, in theme.qss; every other sheet names them, and every name is defined.
    const QRegularExpression literal(QStringLiteral(
        "#[0-9A-Fa-f]{6}\\b|rgba?\\(|:[^;{}]*(?<![@#\\w-])(white|black|red|green|blue|gray|grey|yellow|orange)\\b"));
    QDirIterator sheets(QStringLiteral(":/qss"));
    int count = 0;
    while (sheets.hasNext()) {
        const QString path = sheets.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Applies to theme.qss as well, and it is checked before that sheet is skipped for the
        // colour rule.
        QVERIFY2(KRTheme::UnknownTokens(text).isEmpty(),
                 qPrintable(path + QLatin1String(": ") + KRTheme::UnknownTokens(text).join(',')));
        if (path.endsWith(QLatin1String("/theme.qss")))
            continue;
        ++count;
        QString rules = text;
        // Comments may mention colours freely, so they are taken out first. The match is lazy and
        // spans lines; a greedy one would swallow the rules between two comments.
        rules.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
        // Looks for six-digit hex colours, rgb() or rgba(), and plain colour words on the value
        // side of a declaration. The look-behind passes over words that belong to a longer name or
        // follow an at sign, such as a token ending in "-red".
        const auto match = literal.match(rules);
        QVERIFY2(!match.hasMatch(), qPrintable(path + QLatin1String(": ") + match.captured(0)));
        const QString read = KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(path.section('/', -1));
        // Reads the sheet the way the program does, after expansion. An at sign followed by a
        // small letter would be a token that was never replaced.
        QVERIFY2(!read.contains(QRegularExpression(QStringLiteral("@[a-z]"))), qPrintable(path));
    }
    // Guards the loop itself: with the resources missing it would run over nothing and pass.
    QVERIFY(count > 30);
    // The palette reaches code that paints.
    QCOMPARE(KRTheme::Color("accent"), QColor(0x00, 0x78, 0xFF));
    QCOMPARE(KRTheme::Color("accent-pressed"), QColor(0, 88, 179));
    // 153 of 255 is an opacity of 0.6. A colour with transparency has to keep it on the way into
    // painting code.
    QCOMPARE(KRTheme::Color("scrim").alpha(), 153);
}

// Rows of a single widget with a fixed width, each either cutting its text or not. They pin down
// what the checker counts as cut and what it forgives.
void TestCommonWidgets::clippedTextFound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("clipped");
    const QString longText = QStringLiteral("Download to the box");
    const QString elided = QStringLiteral("Download to th\u2026");
    QTest::newRow("label fits") << "label" << 400 << longText << QString() << false;
    QTest::newRow("label narrower than its text") << "label" << 60 << longText << QString() << true;
    // An elided text counts as whole when the tool tip gives the full one. The next row is the
    // same label without the tool tip, and that one is reported.
    QTest::newRow("elided with tooltip") << "label" << 60 << elided << longText << false;
    QTest::newRow("elided without tooltip") << "label" << 60 << elided << QString() << true;
    // Word wrap breaks between words, so extra lines do not help one long word in 60 px.
    QTest::newRow("wrapped, one word too long") << "wrapped" << 60 << QStringLiteral("Whiteboardwhiteboard") << QString() << true;
    QTest::newRow("wrapped, words fit") << "wrapped" << 120 << QStringLiteral("Whiteboard and more") << QString() << false;
    QTest::newRow("button fits") << "button" << 400 << longText << QString() << false;
    // The test's sheet pads 20 px on each side, so 140 px leave 100 for the text. A check of the
    // outer width alone would miss this.
    QTest::newRow("button padding eats the room") << "button" << 140 << longText << QString() << true;
    QTest::newRow("check box narrower than its text") << "check" << 60 << longText << QString() << true;
    QTest::newRow("hidden label") << "hidden" << 10 << longText << QString() << false;
}

void TestCommonWidgets::clippedTextFound()
{
    QFETCH(QString, kind);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, clipped);
    QWidget window;
    window.resize(500, 200);
    QWidget* widget = nullptr;
    if (kind == QLatin1String("button")) {
        auto* button = new QPushButton(text, &window);
        button->setStyleSheet(QStringLiteral("QPushButton{padding: 4px 20px; font-size: 14px;}"));
        widget = button;
    } else if (kind == QLatin1String("check")) {
        widget = new QCheckBox(text, &window);
    } else {
        auto* label = new QLabel(text, &window);
        label->setWordWrap(kind == QLatin1String("wrapped"));
        widget = label;
    }
    widget->setToolTip(toolTip);
    // The geometry is set by hand and no layout is involved, so the width of the row is what the
    // widget really gets. The height of 60 leaves room for wrapped lines.
    widget->setGeometry(0, 0, width, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (kind == QLatin1String("hidden"))
        widget->hide();
    // Each entry of the result describes one fault, so an empty list means that the window is in
    // order.
    const QStringList found = ClippedText::Find(&window);
    QCOMPARE(!found.isEmpty(), clipped);
    if (clipped)
        QVERIFY2(found.first().contains(text), qPrintable(found.join('\n')));
}

void TestCommonWidgets::elidedIntoSameness_data()
{
    // Two texts side by side (one parent), apart (two parents), as rows of one list (one name in
    // two row widgets), or one text alone; each wide enough to fit, so only elision can fail.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QString>("otherToolTip");
    QTest::addColumn<bool>("markedElided");
    QTest::addColumn<bool>("found");
    const QString tabA = QStringLiteral("Grade 7 Class of Ms Lane 1");
    const QString tabB = QStringLiteral("Grade 7 Class of Ms Lane 2");
    const QString cut = QStringLiteral("Grade 7 Cla\u2026");
    QTest::newRow("tabs elided alike") << "button" << "same" << cut << tabA << cut << tabB << false << true;
    QTest::newRow("labels elided alike") << "label" << "same" << cut << tabA << cut << tabB << false << true;
    // Each name has a parent of its own, as in a list of row widgets. The shared object name is
    // what marks the two as the same thing in different rows.
    QTest::newRow("rows of a list elided alike") << "label" << "rows" << cut << tabA << cut << tabB << false << true;
    QTest::newRow("elided alike, far apart") << "label" << "apart" << cut << tabA << cut << tabB << false << false;
    // Both full names are the same, so showing the same cut text twice hides no difference.
    QTest::newRow("one name shown twice") << "button" << "same" << cut << tabA << cut << tabA << false << false;
    QTest::newRow("middle elision tells apart")
        << "button" << "same" << QStringLiteral("Grade 7 Cl\u2026Ms Lane 1") << tabA
        << QStringLiteral("Grade 7 Cl\u2026Ms Lane 2") << tabB << false << false;
    // One text is cut and the other is whole and happens to read the same. A user still cannot
    // tell them apart, so it is reported.
    QTest::newRow("elided one beside a plain one")
        << "button" << "same" << cut << tabA << cut << QString() << false << true;
    QTest::newRow("marked elided, no full text")
        << "label" << "same" << cut << QString() << cut << QString() << true << true;
    // No tool tip and no mark: the ellipsis belongs to the wording, so these two equal texts are
    // not treated as cut.
    QTest::newRow("own ellipsis, not elided")
        << "button" << "same" << QStringLiteral("Connecting to the box\u2026") << QString()
        << QStringLiteral("Connecting to the box\u2026") << QString() << false << false;
    // Ten letters and blanks plus the ellipsis make 11 characters, too little left of the name.
    // The next row has one letter more and passes, which puts the limit at 12.
    QTest::newRow("elided to 11 characters")
        << "label" << "single" << QStringLiteral("Front of c\u2026") << QStringLiteral("Front of classroom")
        << QString() << QString() << false << true;
    QTest::newRow("elided to 12 characters")
        << "label" << "single" << QStringLiteral("Front of cl\u2026") << QStringLiteral("Front of classroom")
        << QString() << QString() << false << false;
    // Three dots count like the ellipsis character: "Art", the dots and "group" come to 11
    // characters, just under the limit.
    QTest::newRow("middle elided short, dots")
        << "button" << "single" << QStringLiteral("Art...group") << QStringLiteral("Art and music, whole year group")
        << QString() << QString() << false << true;
    QTest::newRow("middle elided long, dots")
        << "label" << "single" << QStringLiteral("Art and music...hole year group")
        << QStringLiteral("Art and music, whole year group") << QString() << QString() << false << false;
    QTest::newRow("marked elided, short") << "button" << "single" << QStringLiteral("Front\u2026") << QString()
                                          << QString() << QString() << true << true;
    QTest::newRow("short text of its own") << "label" << "single" << QStringLiteral("Loading\u2026") << QString()
                                           << QString() << QString() << false << false;
}

void TestCommonWidgets::elidedIntoSameness()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, otherText);
    QFETCH(QString, otherToolTip);
    QFETCH(bool, markedElided);
    QFETCH(bool, found);
    QWidget window;
    window.resize(900, 200);
    auto* list = new QWidget(&window);
    list->setGeometry(0, 0, 900, 200);
    // Builds one text for either place. "same" puts both straight into the list widget at x 0 and
    // 450; in the other places each gets a 440 px parent of its own at that x and starts at 0
    // inside it.
    auto make = [&](const QString& shown, const QString& tip, int x) {
        QWidget* parent = list;
        if (place != QLatin1String("same")) {
            parent = new QWidget(list);
            parent->setGeometry(x, 0, 440, 100);
        }
        QWidget* widget = nullptr;
        if (kind == QLatin1String("button"))
            widget = new QPushButton(shown, parent);
        else
            widget = new QLabel(shown, parent);
        if (place == QLatin1String("rows"))
            widget->setObjectName(QStringLiteral("row-name"));
        widget->setToolTip(tip);
        // Widgets that cut their own text can say so through this property, which stands in for
        // the tool tip as the sign of elision.
        widget->setProperty("elided", markedElided);
        widget->setGeometry(place == QLatin1String("same") ? x : 0, 0, 420, 40);
    };
    make(text, toolTip, 0);
    if (place != QLatin1String("single"))
        make(otherText, otherToolTip, 450);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList lines = ClippedText::Find(&window);
    QCOMPARE(!lines.isEmpty(), found);
    // The report must be about this text, and must not be the one for too narrow a widget, which
    // contains the word "needs".
    if (found)
        QVERIFY2(lines.first().contains(text) && !lines.first().contains(QLatin1String("needs")), qPrintable(lines.join('\n')));
}

void TestCommonWidgets::leftEdgesWander_data()
{
    // A heading at x = 20 and a second widget below it at x = 20 + shift.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("found");
    QTest::newRow("label on the edge") << "label" << 0 << "below" << false;
    QTest::newRow("label 1 px off") << "label" << 1 << "below" << true;
    QTest::newRow("label 5 px off") << "label" << 5 << "below" << true;
    // The shift counts in both directions: 2 px to the left of the heading looks as uneven as 2 px
    // to the right.
    QTest::newRow("label 2 px in, other side") << "label" << -2 << "below" << true;
    // Far enough to read as an indent on purpose. The fault is an edge that nearly meets another
    // one.
    QTest::newRow("row indent of 12 px") << "label" << 12 << "below" << false;
    QTest::newRow("check box 3 px off") << "check" << 3 << "below" << true;
    // A push button draws its own frame and is not judged by this edge; the same 3 px are reported
    // for a check box above.
    QTest::newRow("push button 3 px off") << "button" << 3 << "below" << false;
    QTest::newRow("line edit 4 px off") << "edit" << 4 << "below" << true;
    QTest::newRow("field 3 px off in one row") << "edit" << 3 << "beside" << false;
    // The label starts at 17 and its margin of 3 puts the text at 20, on the heading's edge. The
    // checker has to measure the text and not the widget.
    QTest::newRow("label margin brings text onto the edge") << "margin" << -3 << "below" << false;
    QTest::newRow("centred label") << "centred" << 3 << "below" << false;
    QTest::newRow("hidden label") << "hidden" << 3 << "below" << false;
    QTest::newRow("title bar") << "title" << 3 << "below" << false;
    QTest::newRow("title after a rule") << "ruled" << 3 << "below" << false;
    // "grid": the heading itself starts at the page margin + shift, a sub-item one row indent in.
    QTest::newRow("page on the margin") << "grid" << 0 << "below" << false;
    QTest::newRow("page 3 px right of the margin") << "grid" << 3 << "below" << true;
    QTest::newRow("page 4 px left of the margin") << "grid" << -4 << "below" << true;
    QTest::newRow("page on the row indent") << "grid" << KRTheme::RowIndent() << "below" << false;
    // Being near the row indent is a fault just as being near the margin is, so the grid has two
    // lines that an edge can miss.
    QTest::newRow("page 2 px beside the row indent") << "grid" << KRTheme::RowIndent() + 2 << "below" << true;
    QTest::newRow("page far from the grid") << "grid" << 40 << "below" << false;
    // "inner": the same inside a widget marked as a page, which sits 100 px into the window.
    QTest::newRow("inner page on its margin") << "inner" << 0 << "below" << false;
    QTest::newRow("inner page 2 px off its margin") << "inner" << 2 << "below" << true;
    // The page carries an object name that the checker passes over; its 3 px would be reported on
    // any other page.
    QTest::newRow("page whose layout fixes its positions") << "fixed" << 3 << "below" << false;
    QTest::newRow("tool tip bubble 4 px off the margin") << "bubble" << 4 << "below" << false;
}

void TestCommonWidgets::leftEdgesWander()
{
    QFETCH(QString, kind);
    QFETCH(int, shift);
    QFETCH(QString, place);
    QFETCH(bool, found);
    QWidget window;
    window.resize(500, 300);
    QWidget* parent = &window;
    // The kinds whose widgets are placed from the page margin. The others are placed around the
    // fixed heading at x = 20.
    const bool grid = kind == QLatin1String("grid") || kind == QLatin1String("inner") || kind == QLatin1String("fixed")
        || kind == QLatin1String("bubble");
    if (kind == QLatin1String("bubble"))
        window.setWindowFlags(Qt::ToolTip);
    if (kind == QLatin1String("inner") || kind == QLatin1String("fixed")) {
        parent = new QWidget(&window);
        // The mark makes this widget a page with a margin of its own. It stands 100 px into the
        // window, so measuring from the window's edge would give wrong results.
        parent->setProperty("page", true);
        if (kind == QLatin1String("fixed"))
            parent->setObjectName(QStringLiteral("login-body"));
        parent->setGeometry(100, 0, 400, 300);
    }
    if (kind == QLatin1String("title")) {
        // For this kind the second label lies in the title bar while the heading stays in the
        // window, so the pair must not be compared.
        parent = new QWidget(&window);
        parent->setObjectName(QStringLiteral("head-view"));
        parent->setGeometry(0, 0, 500, 300);
    }
    auto* heading = new QLabel(QStringLiteral("Space used"), kind == QLatin1String("title") ? &window : parent);
    heading->setGeometry(20, 20, 200, 30);
    QWidget* other = nullptr;
    if (kind == QLatin1String("button")) {
        other = new QPushButton(QStringLiteral("Upload"), parent);
    } else if (kind == QLatin1String("check")) {
        other = new QCheckBox(QStringLiteral("Upload"), parent);
    } else if (kind == QLatin1String("edit")) {
        other = new QLineEdit(parent);
    } else {
        auto* label = new QLabel(QStringLiteral("Files"), parent);
        if (kind == QLatin1String("centred"))
            label->setAlignment(Qt::AlignCenter);
        if (kind == QLatin1String("margin"))
            label->setMargin(3);
        other = label;
    }
    const int margin = KRTheme::PageMargin();
    if (grid) {
        heading->setGeometry(margin + shift, 20, 200, 30);
        // Both widgets carry the same shift, so the second is exactly one indent from the first.
        // What can be reported is the distance of the pair from the page margin.
        other->setGeometry(margin + shift + KRTheme::RowIndent(), 80, 200, 30);
    } else {
        // "beside" puts the field at the heading's own height. The two then share a row, where
        // left edges are not expected to line up.
        other->setGeometry(20 + shift, place == QLatin1String("below") ? 80 : 20, 200, 30);
    }
    if (kind == QLatin1String("ruled")) {
        // A short line at x 0 to 10, level with the second label and in front of it. The label is
        // then placed by the line before it and not by the heading's edge.
        auto* rule = new QFrame(parent);
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(0, 90, 10, 2);
    }
    if (kind == QLatin1String("title"))
        heading->setGeometry(20, 100, 200, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (kind == QLatin1String("hidden"))
        other->hide();
    const QStringList lines = ClippedText::FindWanderingEdges(&window);
    // The two sides are opposites: an empty list must go with found being false. On a failure the
    // message lists what was reported.
    QVERIFY2(lines.isEmpty() != found, qPrintable(lines.join('\n')));
    if (found)
        QVERIFY2(lines.first().contains(QLatin1String("Space used")), qPrintable(lines.first()));
}

void TestCommonWidgets::buttonScaleFound_data()
{
    // A button "OK" of the kind and height at (20, 20), and maybe a second text button "Cancel":
    // beside it in one parent, in a parent of its own a gap away (kind "panel": the member list, whose
    // buttons are a row of their own), or below it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("otherHeight");
    QTest::addColumn<int>("otherBottomShift");
    QTest::addColumn<QString>("found");  // the start of the report's first line; empty: none
    // The heights come from the theme, so the rows stay right when the scale changes. The fixed
    // numbers, such as 25 and 50, stand for heights off it.
    const int dialog = KRTheme::ButtonHeight(KRTheme::ButtonSize::Dialog);
    const int compact = KRTheme::ButtonHeight(KRTheme::ButtonSize::Compact);
    const int large = KRTheme::ButtonHeight(KRTheme::ButtonSize::Large);
    const QString off = QStringLiteral("off the button scale");
    const QString row = QStringLiteral("one row, two lines");
    QTest::newRow("dialog height") << "plain" << dialog << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("compact height") << "plain" << compact << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("large height") << "plain" << large << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("25 px OK") << "plain" << 25 << "alone" << 0 << 0 << 0 << off;
    QTest::newRow("50 px Back") << "plain" << 50 << "alone" << 0 << 0 << 0 << off;
    // Being checkable does not excuse a button. The tab row further down differs only in belonging
    // to an exclusive group.
    QTest::newRow("a toggle is an action") << "toggle" << 30 << "alone" << 0 << 0 << 0 << off;
    QTest::newRow("stepper") << "stepper" << 28 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("icon role") << "icon" << 25 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("no text") << "bare" << 25 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("tab of an exclusive group") << "tab" << 30 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("hidden") << "hidden" << 25 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("title bar") << "title" << 25 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("allowed by name") << "allowed" << 50 << "alone" << 0 << 0 << 0 << QString();
    QTest::newRow("one row, one line") << "plain" << dialog << "beside" << 12 << dialog << 0 << QString();
    QTest::newRow("one row, compact beside dialog") << "plain" << dialog << "beside" << 12 << compact << 0 << row;
    QTest::newRow("one row, bottoms 5 px apart") << "plain" << dialog << "beside" << 12 << dialog << 5 << row;
    QTest::newRow("bar's button beside a page's") << "plain" << dialog << "apart" << 12 << compact << 0 << row;
    // The other button starts 300 px after the first one ends, at x = 440. So wide a gap means two
    // panes and not one row.
    QTest::newRow("far apart in two panes") << "plain" << dialog << "apart" << 300 << compact << 0 << QString();
    QTest::newRow("a panel's rows of its own") << "panel" << dialog << "apart" << 12 << compact << 0 << QString();
    QTest::newRow("stacked") << "plain" << dialog << "below" << 12 << compact << 0 << QString();
    // The name excuses this button's own height of 50, but it still forms a row with its
    // neighbour, and that row is uneven.
    QTest::newRow("beside an allowed one") << "allowed" << 50 << "beside" << 12 << dialog << 0 << row;
    QTest::newRow("menu entry beside a button") << "menu" << 23 << "beside" << 12 << dialog << 0 << QString();
    QTest::newRow("in a popup over the window") << "popup" << 25 << "alone" << 0 << 0 << 0 << QString();
    // The parent is 10 px high and the button starts at y = 20, so no part of it can be seen and
    // its height does not matter.
    QTest::newRow("scrolled out of its view") << "clipped" << 25 << "alone" << 0 << 0 << 0 << QString();
}

// The button-scale check finds a text button off the scale and a row of two heights or bottom
// lines, and leaves alone what is not an action.
void TestCommonWidgets::buttonScaleFound()
{
    QFETCH(QString, kind);
    QFETCH(int, height);
    QFETCH(QString, place);
    QFETCH(int, gap);
    QFETCH(int, otherHeight);
    QFETCH(int, otherBottomShift);
    QFETCH(QString, found);
    QWidget window;
    window.resize(800, 300);
    QWidget* parent = &window;
    if (kind == QLatin1String("title")) {
        parent = new QWidget(&window);
        parent->setObjectName(QStringLiteral("head-view"));
        parent->setGeometry(0, 0, 800, 100);
    } else if (kind == QLatin1String("clipped")) {
        parent = new QWidget(&window);
        parent->setGeometry(0, 0, 800, 10);
    } else if (kind == QLatin1String("popup")) {
        // The Tool flag makes this child a window of its own, with the tested window as its owner.
        // The check has to stop at that boundary although the widget is among the children.
        parent = new QWidget(&window, Qt::Tool);
        parent->resize(200, 100);
    }
    auto* button = new QPushButton(kind == QLatin1String("bare") ? QString() : QStringLiteral("OK"), parent);
    button->setGeometry(20, 20, 120, height);
    if (kind == QLatin1String("stepper") || kind == QLatin1String("icon"))
        button->setProperty("role", kind);
    if (kind == QLatin1String("toggle") || kind == QLatin1String("tab")) {
        button->setCheckable(true);
        if (kind == QLatin1String("tab")) {
            // Button groups are exclusive unless told otherwise. The second tab lies at y = 100,
            // out of the first one's row, so the group is the only thing these two share.
            auto* group = new QButtonGroup(&window);
            group->addButton(button);
            auto* files = new QPushButton(QStringLiteral("Files"), parent);
            files->setCheckable(true);
            files->setGeometry(20, 100, 120, height);
            group->addButton(files);
        }
    }
    if (kind == QLatin1String("allowed"))
        button->setObjectName(QStringLiteral("page-up-btn"));
    if (kind == QLatin1String("menu"))
        button->setObjectName(QStringLiteral("menu-item-btn"));
    if (place != QLatin1String("alone")) {
        QWidget* otherParent = parent;
        int x = 20 + 120 + gap;
        // Lines up the bottom edges, not the tops: a button of a different height starts higher or
        // lower so that both end together. A shift of 5 then lowers the second bottom by 5.
        int y = 20 + height - otherHeight + otherBottomShift;
        if (place == QLatin1String("apart")) {
            otherParent = new QWidget(&window);
            // The own parent takes over the horizontal place, which is why x goes back to 0 for
            // the button inside it.
            otherParent->setGeometry(x, 0, 200, 300);
            if (kind == QLatin1String("panel"))
                otherParent->setObjectName(QStringLiteral("RemoteMemberListWidget"));
            x = 0;
        } else if (place == QLatin1String("below")) {
            x = 20;
            y = 20 + height + gap;
        }
        auto* other = new QPushButton(QStringLiteral("Cancel"), otherParent);
        other->setGeometry(x, y, 120, otherHeight);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (kind == QLatin1String("popup")) {
        // A child that is a window is not shown along with its parent, so it needs its own show().
        // The visibility check makes sure the row tests a popup that is really there.
        parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(parent));
        QVERIFY(button->isVisible());
    }
    if (kind == QLatin1String("hidden"))
        button->hide();
    const QStringList lines = ButtonScale::Find(&window);
    QVERIFY2(lines.isEmpty() == found.isEmpty(), qPrintable(lines.join('\n')));
    if (!found.isEmpty())
        QVERIFY2(lines.first().startsWith(found) && lines.first().contains(QLatin1String("\"OK\"")),
                 qPrintable(lines.first()));
}

void TestCommonWidgets::controlsCrowd_data()
{
    // A control "OK" of the kind, 120 x 30 at (x, y) in a 500 x 300 window, and maybe a second
    // text button "Cancel" beside it or below it, apart px away.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("apart");
    QTest::addColumn<QString>("found");  // the start of the report's first line; empty: none
    // Gap and margin are taken from the theme. The row one pixel short of a gap and the row
    // exactly on it therefore mark the limit whatever its value.
    const int gap = KRTheme::Gap();
    const int margin = KRTheme::PageMargin();
    const QString edge = QStringLiteral("against the edge");
    const QString close = QStringLiteral("buttons too close");
    QTest::newRow("button on the page margin") << "button" << margin << margin << "alone" << 0 << QString();
    QTest::newRow("button a gap from the edge") << "button" << gap << 100 << "alone" << 0 << QString();
    // 380 + 120 = 500, so the button ends on the window's edge with no room at all.
    QTest::newRow("button touching the right edge") << "button" << 500 - 120 << 100 << "alone" << 0 << edge;
    QTest::newRow("button 4 px above the bottom") << "button" << 100 << 300 - 30 - 4 << "alone" << 0 << edge;
    QTest::newRow("button 1 px short of a gap") << "button" << gap - 1 << 100 << "alone" << 0 << edge;
    QTest::newRow("field against the left edge") << "edit" << 0 << 100 << "alone" << 0 << edge;
    QTest::newRow("combo box 5 px from the top") << "combo" << 100 << 5 << "alone" << 0 << edge;
    QTest::newRow("label against the edge") << "label" << 0 << 100 << "alone" << 0 << QString();
    QTest::newRow("icon button against the edge") << "icon" << 0 << 100 << "alone" << 0 << QString();
    QTest::newRow("title bar's button") << "title" << 500 - 120 << 0 << "alone" << 0 << QString();
    QTest::newRow("bottom menu's fixed place") << "fixed" << 0 << 300 - 30 << "alone" << 0 << QString();
    // The body is inset by 12 px, so the control is 12 px from the window's edge but touches the
    // body. The distance has to be measured from the body.
    QTest::newRow("on the frameless body's edge") << "frameless" << 0 << 100 << "alone" << 0 << edge;
    // The test moves this control to x = -40 inside its parent, so 80 of its 120 px show. Its
    // visible part touches the edge because it is scrolled, not because it was placed there.
    QTest::newRow("scrolled half out of its view") << "clipped" << 0 << 100 << "alone" << 0 << QString();
    QTest::newRow("two buttons a gap apart") << "button" << margin << 100 << "beside" << gap << QString();
    QTest::newRow("two buttons 4 px apart") << "button" << margin << 100 << "beside" << 4 << close;
    QTest::newRow("two buttons touching") << "button" << margin << 100 << "beside" << 0 << close;
    // A negative distance makes the two overlap by 6 px. It has to count as too close and not drop
    // out of a check for small positive gaps.
    QTest::newRow("two buttons overlapping") << "button" << margin << 100 << "beside" << -6 << close;
    // The closeness rule is for buttons in one row; stacked ones are left alone.
    QTest::newRow("two buttons stacked 4 px apart") << "button" << margin << 100 << "below" << 4 << QString();
    QTest::newRow("segments of one choice touching") << "tab" << margin << 100 << "beside" << 0 << QString();
    QTest::newRow("bottom menu's buttons touching") << "fixed" << margin << 100 << "beside" << 0 << QString();
}

// The crowding check finds a control nearer its window's edge than the gap and two buttons of one
// row nearer each other, and leaves alone labels, other roles, title bars and the fixed places.
void TestCommonWidgets::controlsCrowd()
{
    QFETCH(QString, kind);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, place);
    QFETCH(int, apart);
    QFETCH(QString, found);
    QWidget window;
    window.resize(500, 300);
    QWidget* parent = &window;
    if (kind == QLatin1String("title")) {
        parent = new QWidget(&window);
        parent->setObjectName(QStringLiteral("head-view"));
        parent->setGeometry(0, 0, 500, 40);
    } else if (kind == QLatin1String("fixed")) {
        parent = new QWidget(&window);
        parent->setObjectName(QStringLiteral("BottomMenuWidget"));
        parent->setGeometry(0, 0, 500, 300);
    } else if (kind == QLatin1String("frameless")) {
        parent = new QWidget(&window);
        parent->setObjectName(QStringLiteral("frameless-body"));
        parent->setGeometry(12, 12, 476, 276);
    } else if (kind == QLatin1String("clipped")) {
        parent = new QWidget(&window);
        parent->setGeometry(100, 0, 400, 300);
        // Overrides the value from the row, which only keeps the columns filled for this kind.
        x = -40;
    }
    QWidget* control = nullptr;
    if (kind == QLatin1String("edit")) {
        control = new QLineEdit(QStringLiteral("OK"), parent);
    } else if (kind == QLatin1String("combo")) {
        auto* combo = new QComboBox(parent);
        combo->addItem(QStringLiteral("OK"));
        control = combo;
    } else if (kind == QLatin1String("label")) {
        control = new QLabel(QStringLiteral("OK"), parent);
    } else {
        auto* button = new QPushButton(QStringLiteral("OK"), parent);
        if (kind == QLatin1String("icon"))
            button->setProperty("role", kind);
        control = button;
    }
    control->setGeometry(x, y, 120, 30);
    QButtonGroup group;
    // The group makes the two buttons segments of one choice. Segments may touch, where two
    // separate actions may not.
    if (kind == QLatin1String("tab")) {
        static_cast<QPushButton*>(control)->setCheckable(true);
        group.addButton(static_cast<QPushButton*>(control));
    }
    if (place != QLatin1String("alone")) {
        auto* other = new QPushButton(QStringLiteral("Cancel"), parent);
        if (place == QLatin1String("beside"))
            other->setGeometry(x + 120 + apart, y, 120, 30);
        else
            other->setGeometry(x, y + 30 + apart, 120, 30);
        if (kind == QLatin1String("tab")) {
            other->setCheckable(true);
            group.addButton(other);
        }
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList lines = ButtonScale::FindCrowded(&window);
    // A separate entry point from the scale check: this one looks at distances and never at
    // heights.
    QVERIFY2(lines.isEmpty() == found.isEmpty(), qPrintable(lines.join('\n')));
    if (!found.isEmpty())
        QVERIFY2(lines.first().startsWith(found) && lines.first().contains(QLatin1String("\"OK\"")),
                 qPrintable(lines.first()));
}

void TestCommonWidgets::messageBoxButtonsEndWithFields_data()
{
    // The content's own side margin, as dialogs lay out their forms.
    QTest::addColumn<int>("margin");
    QTest::newRow("form inset by 40 px") << 40;
    QTest::newRow("form inset by 25 px") << 25;
    QTest::newRow("content without a margin") << 0;
}

// A dialog's buttons end where the fields above them end, whatever the content's own margin.
void TestCommonWidgets::messageBoxButtonsEndWithFields()
{
    QFETCH(int, margin);
    KRMessageBox box(KRMessageBox::TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, nullptr);
    box.setTitle(QStringLiteral("Add a Wi-Fi network"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // The side margin belongs to the content and is unknown to the box. The buttons must be lined
    // up with where the field really ends, not with a fixed inset.
    layout->setContentsMargins(margin, 20, margin, 0);
    auto* field = new QLineEdit(content);
    layout->addWidget(field);
    box.setWidget(content);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPushButton* ok = box.findChild<QPushButton*>(QStringLiteral("accept-btn"));
    QVERIFY(ok);
    // Both right edges are mapped to the box first, since the field and the button sit in
    // different parents and their own coordinates cannot be compared.
    const int fieldRight = field->mapTo(&box, QPoint(field->width(), 0)).x();
    // The alignment may come only after the layouts have settled, so it is retried and then has to
    // match to the pixel.
    QTRY_COMPARE(ok->mapTo(&box, QPoint(ok->width(), 0)).x(), fieldRight);
}

void TestCommonWidgets::sizeButtonKeepsScale_data()
{
    // A button put on the scale, then its window's sheet set (as controllers do after building),
    // in a row squeezed narrower than its text.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    const int dialog = int(KRTheme::ButtonSize::Dialog);
    QTest::newRow("no sheet") << QString() << QStringLiteral("OK") << dialog;
    // A sheet on the window reaches the button too and asks for 40 px. The size set on the button
    // earlier has to win over it.
    QTest::newRow("sheet with a height of its own")
        << QStringLiteral("QPushButton { min-height: 40px; padding: 4px 12px; }") << QStringLiteral("Cancel question")
        << dialog;
    // Margin and padding both take from the width, so the text has less room than the button's
    // outer size suggests.
    QTest::newRow("sheet with wide padding, long text")
        << QStringLiteral("QPushButton { padding: 4px 14px; margin-left: 10px; }")
        << QStringLiteral("Show on the big screen") << dialog;
    QTest::newRow("compact, long text") << QString() << QStringLiteral("Download to the box") << int(KRTheme::ButtonSize::Compact);
}

// A button on the scale keeps its height and its text's width whatever sheet reaches it later, and
// a tight row never cuts its text.
void TestCommonWidgets::sizeButtonKeepsScale()
{
    QFETCH(QString, sheet);
    QFETCH(QString, text);
    QFETCH(int, size);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* button = new QPushButton(text, &window);
    // Done before the window's sheet is set, on purpose: the order of a controller that styles its
    // window after building it.
    KRTheme::SizeButton(button, KRTheme::ButtonSize(size));
    auto* field = new QLineEdit(&window);
    field->setMinimumWidth(200);
    row->addWidget(field, 1);
    row->addWidget(button);
    window.setStyleSheet(sheet);
    // The field asks for at least 200 px, so a window of 120 leaves the row no room to spare and
    // puts the button under pressure.
    window.resize(120, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(button->height(), KRTheme::ButtonHeight(KRTheme::ButtonSize(size)));
    QVERIFY2(button->width() >= KRTheme::ButtonMinWidth(), qPrintable(QString::number(button->width())));
    // After the sheet the size hint includes the new padding, so this fails if the width was fixed
    // once from the earlier style.
    QVERIFY2(button->width() >= button->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(button->width()).arg(button->sizeHint().width())));
    VERIFY_NO_CLIPPED_TEXT(&window);
    VERIFY_BUTTON_SCALE(&window);
}

// A row's buttons keep one width through a sheet set later, and narrow again with their texts.
void TestCommonWidgets::sharedWidthFollowsTheWidestText()
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* shortButton = new QPushButton(QStringLiteral("OK"), &window);
    auto* longButton = new QPushButton(QStringLiteral("Download the class template"), &window);
    row->addWidget(shortButton);
    row->addWidget(longButton);
    row->addStretch();
    // Both buttons are given as one set, and the widest of them decides the width for all.
    KRTheme::ShareWidth(QList<QPushButton*>{shortButton, longButton});
    // Comes after the sharing and changes what each button needs: 30 px of padding on each side
    // and a smaller minimum. The shared width has to be worked out again.
    window.setStyleSheet(QStringLiteral("QPushButton { padding: 4px 30px; min-width: 10px; }"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(shortButton->width(), longButton->width());
    QVERIFY2(longButton->width() >= longButton->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(longButton->width()).arg(longButton->sizeHint().width())));

    const int wide = longButton->width();
    longButton->setText(QStringLiteral("Close"));
    // The sharing is asked for again after the text has changed. The old common width must not act
    // as a minimum, or the row could only ever grow.
    KRTheme::ShareWidth(QList<QPushButton*>{shortButton, longButton});
    QTRY_VERIFY(longButton->width() < wide);
    QCOMPARE(shortButton->width(), longButton->width());
    QVERIFY(shortButton->width() >= KRTheme::ButtonMinWidth());
}

void TestCommonWidgets::classSegmentTellsClassesApart_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short names whole")
        << QStringList{QStringLiteral("7A (0/0)"), QStringLiteral("7B (2/3)")} << false;
    QTest::newRow("names as wide as they ask")
        << QStringList{QStringLiteral("Grade 7 Class A (12/30)"), QStringLiteral("Grade 7 Class B (0/28)")} << false;
    // The two names differ near their ends only, so cutting at the end would leave two equal tabs.
    QTest::newRow("long names sharing a prefix")
        << QStringList{QStringLiteral("Grade 7 Class of the natural science stream, east wing 1 (3/5)"),
                       QStringLiteral("Grade 7 Class of the natural science stream, east wing 2 (4/6)")}
        << true;
}

void TestCommonWidgets::classSegmentTellsClassesApart()
{
    QFETCH(QStringList, names);
    QFETCH(bool, elided);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* segment = new ClassSegmentWidget(&window);
    segment->setFixedHeight(30);
    row->addWidget(segment);
    row->addStretch();
    for (int i = 0; i < names.size(); ++i)
        segment->SetButtonText(names[i], i);
    window.resize(800, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QPushButton*> buttons = segment->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), names.size());
    QStringList shown;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons[i];
        // The floor of 100 px is what keeps a tab with a short name from becoming a sliver.
        QTRY_VERIFY2(button->width() >= 100, qPrintable(QString::number(button->width())));
        shown << button->text();
        if (elided) {
            // Cut in the middle: the start and the class's own end both stay, the name is the tool tip.
            QVERIFY2(button->text().contains(QChar(0x2026)), qPrintable(button->text()));
            QVERIFY(button->text().startsWith(QStringLiteral("Grade")));
            // The last seven characters are the class number and its count, such as "1 (3/5)", the
            // part that tells the two long names apart.
            QVERIFY2(button->text().endsWith(names[i].right(7)), qPrintable(button->text()));
            QCOMPARE(button->toolTip(), names[i]);
        } else {
            QCOMPARE(button->text(), names[i]);
            QVERIFY(button->toolTip().isEmpty());
        }
    }
    // A set drops duplicates, so an equal size means that no two tabs show the same text.
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), names.size());
    VERIFY_NO_CLIPPED_TEXT(&window);
    // Checking a tab says which class it is.
    QSignalSpy clicked(segment, &ClassSegmentWidget::onButtonClicked);
    // Goes through click() as a user's press would, and the index in the signal must agree with
    // the one the widget reports afterwards.
    buttons.last()->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), names.size() - 1);
    QCOMPARE(segment->SelectedIndex(), names.size() - 1);
}

void TestCommonWidgets::elidedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    const QString school = QStringLiteral("Riverside Secondary School and Sixth Form College of the Valley");
    QTest::newRow("fits one line") << QStringLiteral("Lakeside Academy") << 2 << 1 << false;
    QTest::newRow("wraps whole") << QStringLiteral("Riverside Secondary School and Sixth Form") << 2 << 2 << false;
    QTest::newRow("cut at the end of line two") << school + QStringLiteral(", east and west wings") << 2 << 2 << true;
    QTest::newRow("one line allowed") << school << 1 << 1 << true;
    // With no blank to break at, the word is split inside. It fills both lines and still has to
    // end in an ellipsis.
    QTest::newRow("one word longer than a line")
        << QStringLiteral("Riversidesecondaryschoolandsixthformcollegeofthevalleyandthehillsbeyondtheriverside") << 2 << 2
        << true;
}

void TestCommonWidgets::elidedLines()
{
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    QFont font;
    font.setPixelSize(12);
    const int width = 200;
    // The lines come back as one string with line breaks, already fitted to 200 px, so the caller
    // can paint it without wrapping again.
    const QString shown = ElidedLines(text, font, width, maxLines);
    const QStringList parts = shown.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), lines);
    const QFontMetrics metrics(font);
    // Each line is measured by itself with the same font. The ellipsis counts as part of the last
    // line and must fit too.
    for (const QString& part : parts)
        QVERIFY2(metrics.horizontalAdvance(part) <= width, qPrintable(part));
    QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
    // Read in order, the lines are the text's own start; only its end is ever cut.
    QString joined = parts.join(QString());
    joined.remove(QChar(0x2026));
    QString plain = text;
    // A line break may take the place of a blank, so blanks are removed from both sides before
    // comparing. What is left must be the beginning of the text in its own order.
    plain.remove(QLatin1Char(' '));
    joined.remove(QLatin1Char(' '));
    QVERIFY2(plain.startsWith(joined), qPrintable(shown));
    if (!cut)
        QCOMPARE(joined, plain);
}

void TestCommonWidgets::localizationIdsMode()
{
    // The test environment sets ORVANTA_TEXT_IDS=1.
    QCOMPARE(qgetenv("ORVANTA_TEXT_IDS"), QByteArray("1"));
    // In this mode a number stands for its text, so tests can compare labels without depending on
    // wording. It works for any number, 0 included.
    QCOMPARE(KRLocalization::ShareInstance()->krString(346), QStringLiteral("#346"));
    QCOMPARE(KRLocalization::ShareInstance()->krString(0), QStringLiteral("#0"));

    // The change must take effect on the next lookup, so the variable cannot be read once and
    // remembered.
    qunsetenv("ORVANTA_TEXT_IDS");
    const QString text = KRLocalization::ShareInstance()->krString(346);
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.startsWith(QLatin1Char('#')));
    // An id without a text shows its number rather than nothing.
    QCOMPARE(KRLocalization::ShareInstance()->krString(987654), QStringLiteral("#987654"));
    // This text takes an argument, and the lookup hands it over with its place marker still in it
    // for the caller to fill.
    QVERIFY(KRLocalization::ShareInstance()->krString(345).contains(QLatin1String("%1")));
    // Sets the mode back for the tests that run later in this process, and checks that switching
    // on works as well as switching off.
    qputenv("ORVANTA_TEXT_IDS", "1");
    QCOMPARE(KRLocalization::ShareInstance()->krString(346), QStringLiteral("#346"));
}

void TestCommonWidgets::localizationTable()
{
    // Reads the bundled table directly, beside the class that serves it, so that the two can be
    // compared.
    QFile file(QStringLiteral(":/texts/en.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(doc.isObject(), qPrintable(error.errorString()));
    const QJsonObject table = doc.object();
    QVERIFY(table.size() > 100);
    // Equal counts show that no entry was dropped or merged on loading, for example two keys that
    // read as the same number.
    QCOMPARE(KRLocalization::ShareInstance()->Count(), table.size());
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool ok = false;
        const int id = it.key().toInt(&ok);
        // The keys are strings in JSON but numbers in the program. One that does not convert could
        // never be looked up.
        QVERIFY2(ok && id >= 0, qPrintable(it.key()));
        // A blank text would pass as present and show nothing on the screen.
        QVERIFY2(it.value().isString() && !it.value().toString().trimmed().isEmpty(), qPrintable(it.key()));
        QVERIFY(KRLocalization::ShareInstance()->HasString(id));
    }
    // The texts the login, the sender screen and the home bottom menu show.
    for (int id : {2, 3, 343, 344, 345, 346, 347, 348, 349, 350, 356, 357, 360, 361, 362, 363, 365, 366, 491,
                   498, 499, 500, 501, 504, 505, 506, 507, 508, 509, 635, 637, 638, 872, 902, 918, 1032, 1049,
                   1472, 1473})
        QVERIFY2(table.contains(QString::number(id)), qPrintable(QString::number(id)));
    // Texts that take an argument have it.
    for (int id : {345, 372, 378, 634, 741, 1132, 1235, 1238, 1246, 1247, 1248, 1420})
        QVERIFY2(table.value(QString::number(id)).toString().contains(QLatin1String("%1")), qPrintable(QString::number(id)));
}

// The grades end in a blank of their own because title and grade are simply joined. The expected
// titles therefore have a single space between them.
void TestCommonWidgets::classTitle_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("name says it") << "Year 8 " << "Class B" << "Year 8 Class B";
    // The word is found whatever its case, and the name keeps the case it was written in.
    QTest::newRow("name says it, lower case") << "Grade 5 " << "class 5A" << "Grade 5 class 5A";
    QTest::newRow("name after the word") << "Year 9 " << "B class" << "Year 9 B class";
    QTest::newRow("bare name") << "Year 8 " << "B" << "Year 8 B class";
    // "Classics" begins with the class word but is another word, so the title still needs the word
    // added.
    QTest::newRow("word inside another word") << "Year 10 " << "Classics" << "Year 10 Classics class";
    QTest::newRow("no grade") << "" << "Class 1" << "Class 1";
}

// Runs the same rows twice: with the real texts, where the word may already be in the name, and
// with ids, where it is always added.
void TestCommonWidgets::classTitle()
{
    QFETCH(QString, grade);
    QFETCH(QString, name);
    QFETCH(QString, title);
    // The real class word, which the name may already carry.
    qputenv("ORVANTA_TEXT_IDS", "0");
    // Read while the real texts are on, like the title on the next line. The comparison further
    // down then explains a failure caused by a changed text.
    const QString word = kr::Text(941);
    const QString shown = kr::ClassTitle(grade, name);
    // The mode is set back before anything is compared. A failed comparison leaves the function at
    // once, and the variable would stay changed for the tests that follow.
    qputenv("ORVANTA_TEXT_IDS", "1");
    QCOMPARE(word, QStringLiteral(" class"));
    QCOMPARE(shown, title);
    // With ids for texts the word never hides in a name.
    QCOMPARE(kr::ClassTitle(grade, name), grade + name + QStringLiteral("#941"));
}

void TestCommonWidgets::roundAvatar()
{
    QPixmap square(40, 60);
    square.fill(Qt::red);
    // A size of 0 takes the shorter side of the picture: 40 x 60 becomes a circle 40 across.
    const QPixmap round = CommonTool::roundAvatar(square, 0);
    QCOMPARE(round.size(), QSize(40, 40));
    const QImage image = round.toImage();
    // Two opposite corners must be fully transparent while the centre keeps its colour, so the
    // picture is cut round and not just scaled.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(39, 39)), 0);
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(CommonTool::roundAvatar(square, 24).size(), QSize(24, 24));
    // No picture in gives no picture out, so callers can pass on an avatar that has not arrived.
    QVERIFY(CommonTool::roundAvatar(QPixmap(), 0).isNull());
}

// Scales one-pixel stripes down, the hardest case for a scaler that picks single pixels, and then
// checks that the result is reused.
void TestCommonWidgets::smoothlyScaled()
{
    // Fine stripes averaged down to one grey, not sampled into stripes of their own.
    QImage stripes(480, 270, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QPixmap picture = QPixmap::fromImage(stripes);
    // The size is in logical pixels and the ratio is 2, so the picture has 240 x 136 real ones.
    const QPixmap small = CommonTool::smoothlyScaled(picture, QSize(120, 68), 2.0);
    QCOMPARE(small.size(), QSize(240, 136));
    QCOMPARE(small.devicePixelRatio(), 2.0);
    const QImage shown = small.toImage();
    // Across, 480 columns become 240, so each new one covers a black and a white one and averages
    // about 128. Picking single columns would give 0 or 255, far outside the 40 allowed.
    for (int x = 10; x < 20; ++x)
        QVERIFY2(qAbs(qGray(shown.pixel(x, 60)) - 128) < 40, qPrintable(QString::number(qGray(shown.pixel(x, 60)))));
    // A repaint takes the scaled picture from the cache; one of the right size is left alone.
    QCOMPARE(CommonTool::smoothlyScaled(picture, QSize(120, 68), 2.0).cacheKey(), small.cacheKey());
    // Already the right size at ratio 1, so the same picture comes back. An equal cache key means
    // that no copy with new pixels was made.
    QCOMPARE(CommonTool::smoothlyScaled(picture, QSize(480, 270), 1.0).cacheKey(), picture.cacheKey());
    QVERIFY(CommonTool::smoothlyScaled(QPixmap(), QSize(10, 10), 1.0).isNull());
}

// Walks through the rows of a form: how they are kept in the group, the kinds of field they hold,
// and how tip and error are shown.
void TestCommonWidgets::inputRows()
{
    KRInputGroup group;
    auto* account = new KRInput(QStringLiteral("Account"), QStringLiteral("name"));
    auto* password = new KRInput(QStringLiteral("Password"), QString(), QLineEdit::Password);
    auto* kind = new KRInput(KRInput::KIND_COMBOBOX, QStringLiteral("Security"));
    account->setUserData(0);
    password->setUserData(1);
    group.addInput(account);
    group.addInput(password);
    group.addInput(kind);
    // The account row is added a second time, and the group must still count three.
    group.addInput(account);
    QCOMPARE(group.inputs().size(), 3);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(account->lineEdit()->placeholderText(), QStringLiteral("name"));
    QVERIFY(kind->comboBox());
    QVERIFY(!account->comboBox());
    kind->comboBox()->addItems({QStringLiteral("WPA2"), QStringLiteral("None")});
    // On a combo box row, setting the text picks the entry with that text, and reading it gives
    // the current choice.
    kind->setText(QStringLiteral("None"));
    QCOMPARE(kind->text(), QStringLiteral("None"));

    QSignalSpy changed(account, &KRInput::textChanged);
    account->setText(QStringLiteral("teacher"));
    QCOMPARE(account->text(), QStringLiteral("teacher"));
    QCOMPARE(changed.count(), 1);

    // isVisible() is false for children of a window that has not been shown, so the group is shown
    // before the labels are tested.
    group.show();
    account->setTip(QStringLiteral("tip"));
    auto* note = account->findChild<QLabel*>(QStringLiteral("input-tip"));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("tip"));
    account->setError(QStringLiteral("wrong"));
    QCOMPARE(account->error(), QStringLiteral("wrong"));
    // The error is also set as a property on the field itself, where a style sheet can select it
    // to change the field's look.
    QVERIFY(account->lineEdit()->property("error").toBool());
    auto* errorLabel = account->findChild<QLabel*>(QStringLiteral("input-error"));
    QVERIFY(errorLabel && errorLabel->isVisible());
    QCOMPARE(errorLabel->text(), QStringLiteral("wrong"));
    account->setError(QString());
    QVERIFY(!account->lineEdit()->property("error").toBool());
    // The tip was set before the error and is still there after the error is cleared, so the two
    // are stored apart.
    QCOMPARE(note->text(), QStringLiteral("tip"));

    group.removeInput(password);
    QCOMPARE(group.inputs().size(), 2);
    QVERIFY(!group.inputs().contains(password));
    // Removing a row takes it out of the group without deleting it, so the caller that removed it
    // still has it to delete.
    delete password;
}

// A row that holds any given widget in place of its line edit. It checks who owns that widget
// through setting, replacing and refusing.
void TestCommonWidgets::widgetInputRow()
{
    KRInput row(KRInput::KIND_WIDGET, QStringLiteral("Mode"));
    QCOMPARE(row.kind(), int(KRInput::KIND_WIDGET));
    QVERIFY(!row.widget());
    // The line edit exists in this kind of row too, so callers may use it without a null check. It
    // is only hidden.
    QVERIFY(row.lineEdit());
    QPointer<QComboBox> first = new QComboBox;
    row.setWidget(first);
    QCOMPARE(row.widget(), first.data());
    // The row becomes the parent and with that the owner, which is why the widget is created
    // without a parent here.
    QCOMPARE(first->parentWidget(), &row);
    row.show();
    QVERIFY(first->isVisible());
    QVERIFY(!row.lineEdit()->isVisible());
    row.setError(QStringLiteral("wrong"));
    row.setTip(QStringLiteral("tip"));
    auto* error = row.findChild<QLabel*>(QStringLiteral("input-error"));
    auto* tip = row.findChild<QLabel*>(QStringLiteral("input-tip"));
    QVERIFY(error && error->isVisible() && tip && tip->isVisible());
    auto* second = new QLabel;
    row.setWidget(second);
    QVERIFY(!first);  // the row deletes the widget it held
    QCOMPARE(row.widget(), second);
    KRInput plain(KRInput::KIND_LINEEDIT, QString());
    auto* stray = new QLabel;
    plain.setWidget(stray);  // only a widget row holds one
    QVERIFY(!plain.widget());
    // The refused widget was not taken over, so it still belongs to the caller.
    delete stray;
}

// The three states matter while typing: Intermediate lets the user go on, Invalid blocks the
// keystroke. A text that can still become valid must therefore never be Invalid.
void TestCommonWidgets::validators_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    const int invalid = QValidator::Invalid;
    const int intermediate = QValidator::Intermediate;
    const int acceptable = QValidator::Acceptable;
    QTest::newRow("ip complete") << "ip" << "203.0.113.20" << acceptable;
    QTest::newRow("ip partial") << "ip" << "192.168." << intermediate;
    QTest::newRow("ip empty") << "ip" << "" << intermediate;
    QTest::newRow("ip over 255") << "ip" << "203.0.113.256" << invalid;
    QTest::newRow("ip five parts") << "ip" << "1.2.3.4.5" << invalid;
    QTest::newRow("ip letters") << "ip" << "10.0.a.1" << invalid;
    // A leading zero is refused outright; some programs read such a number as octal.
    QTest::newRow("ip leading zero") << "ip" << "203.0.113.01" << invalid;
    QTest::newRow("wifi short") << "wifi" << "abc" << intermediate;
    QTest::newRow("wifi eight") << "wifi" << "abcdefgh" << acceptable;
    // The limits of a Wi-Fi password: 8 to 63 printable ASCII characters, or exactly 64 hex digits
    // for a raw key. That is why 64 times "f" passes and 64 times "z" does not.
    QTest::newRow("wifi 63") << "wifi" << QString(63, 'a') << acceptable;
    QTest::newRow("wifi 64 hex") << "wifi" << QString(64, 'f') << acceptable;
    QTest::newRow("wifi 64 not hex") << "wifi" << QString(64, 'z') << invalid;
    QTest::newRow("wifi 65") << "wifi" << QString(65, 'f') << invalid;
    QTest::newRow("wifi control") << "wifi" << QStringLiteral("abcdefg\n") << invalid;
    QTest::newRow("wifi non-ASCII") << "wifi" << QString::fromUtf8("abcdefg\u00e9") << invalid;
    QTest::newRow("wifi min 5") << "wifi5" << "abcde" << acceptable;
    QTest::newRow("password 1 to 16, 16") << "pw16" << QString(16, 'a') << acceptable;
    QTest::newRow("password 1 to 16, 17") << "pw16" << QString(17, 'a') << invalid;
    QTest::newRow("password 1 to 16, empty") << "pw16" << "" << intermediate;
}

void TestCommonWidgets::validators()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, state);
    IpAddressValidator ip;
    WifiPasswordValidator wifi;
    WifiPasswordValidator wifi5;
    // The lower limit belongs to the single validator. The two compares after it show that the
    // other one keeps its default of 8.
    wifi5.setMin(5);
    QCOMPARE(wifi.minLength(), 8);
    QCOMPARE(wifi5.minLength(), 5);
    PasswordValidator pw16;
    pw16.setRange(1, 16);
    // The casts bring the branches of the conditional to one common type; pointers to different
    // validator classes would not combine otherwise.
    QValidator* v = kind == "ip" ? static_cast<QValidator*>(&ip)
                    : kind == "wifi" ? static_cast<QValidator*>(&wifi)
                    : kind == "wifi5" ? static_cast<QValidator*>(&wifi5)
                                      : static_cast<QValidator*>(&pw16);
    int pos = 0;
    QCOMPARE(int(v->validate(text, pos)), state);
}

void TestCommonWidgets::popupPlacement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QRect>("expected");
    // Area (0, 0, 1000, 800), popup 200 x 100, 8 pixels from the anchor.
    QTest::newRow("below fits") << QRect(100, 100, 40, 20) << 2 << QRect(19, 127, 200, 100);
    // Below, the popup would start at 769 + 8 = 777 and end past 800, so it goes above instead:
    // 750 - 107 = 643. The 107 are its height of 100 and 7 free pixels, as the distance of 8 is
    // counted from edge pixel to edge pixel.
    QTest::newRow("below flips above") << QRect(100, 750, 40, 20) << 2 << QRect(19, 643, 200, 100);
    QTest::newRow("above fits") << QRect(500, 700, 60, 50) << 0 << QRect(429, 593, 200, 100);
    QTest::newRow("above flips below") << QRect(500, 20, 60, 20) << 0 << QRect(429, 47, 200, 100);
    // Centring would cross the area's edge: the popup moves in only as far as it must, to 8
    // pixels from that edge, so it stays as near centred on its anchor as the area allows.
    QTest::newRow("near the right edge") << QRect(980, 300, 10, 10) << 2 << QRect(792, 317, 200, 100);
    QTest::newRow("a wide button near the right edge") << QRect(880, 700, 70, 50) << 0 << QRect(792, 593, 200, 100);
    QTest::newRow("near the left edge") << QRect(12, 300, 40, 20) << 2 << QRect(8, 327, 200, 100);
    QTest::newRow("room to centre near the right") << QRect(852, 700, 40, 50) << 0 << QRect(771, 593, 200, 100);
    // The anchor's middle is (873 + 913) / 2 = 893, so centring starts the popup at 793 and ends
    // it at 993. The limit is 1000 - 8 = 992, so it moves one pixel left, to 792.
    QTest::newRow("a pixel short of room to centre") << QRect(873, 700, 41, 50) << 0 << QRect(792, 593, 200, 100);
    QTest::newRow("anchor at the area's right edge") << QRect(960, 700, 39, 50) << 0 << QRect(792, 593, 200, 100);
    QTest::newRow("anchor at the area's left edge") << QRect(0, 700, 20, 50) << 0 << QRect(8, 593, 200, 100);
    // Placed to the side, the popup is centred by height: the middle 774 minus 50 gives 724, which
    // would end past the area. It is moved up to 800 - 8 - 100 = 692.
    QTest::newRow("left side, near the bottom") << QRect(900, 760, 20, 30) << 3 << QRect(693, 692, 200, 100);
    QTest::newRow("right side") << QRect(100, 300, 20, 20) << 1 << QRect(127, 259, 200, 100);
    QTest::newRow("right flips left") << QRect(900, 300, 20, 20) << 1 << QRect(693, 259, 200, 100);
}

void TestCommonWidgets::popupPlacement()
{
    QFETCH(QRect, anchor);
    QFETCH(int, direction);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1000, 800);
    // The placing is a plain function of sizes and rectangles, so it can be checked without a
    // window. The directions are 0 above, 1 right, 2 below and 3 left.
    const QRect placed = PopupWidget::PlaceRect(QSize(200, 100), anchor, area, direction);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

// The expected margins share out the room a row leaves over. When wrapping, one pixel is kept back
// on the right, since the view would otherwise move the last item to the next row.
void TestCommonWidgets::centredListViewMargin_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Items 100 wide, 8 apart (and 8 before the first): a row of n takes 8 + 108 n, and a
    // wrapping row keeps a pixel over on its right.
    QTest::newRow("three columns, two rows") << 398 << 6 << true << 33 << 32;
    // Two items take 8 + 2 x 108 = 224 and leave 174 of 398, so the margins are 87 and 86. They
    // are centred as the two they are and not as a row of three columns.
    QTest::newRow("fewer items than columns") << 398 << 2 << true << 87 << 86;
    QTest::newRow("one item wider than the view") << 90 << 1 << true << 0 << 0;
    QTest::newRow("exactly full") << 333 << 3 << true << 0 << 0;
    // Three columns need 332 and the spare pixel, 333 in all. At 332 just two fit, 224 wide, which
    // leaves 108: 54 on the left and 53 on the right.
    QTest::newRow("a pixel short of three columns") << 332 << 3 << true << 54 << 53;
    QTest::newRow("a strip that fits") << 500 << 3 << false << 84 << 84;
    QTest::newRow("a strip that overflows") << 300 << 3 << false << 0 << 0;
    QTest::newRow("no items") << 398 << 0 << true << 0 << 0;
}

void TestCommonWidgets::centredListViewMargin()
{
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(bool, wrap);
    QFETCH(int, left);
    QFETCH(int, right);
    QCOMPARE(CentredListView::SideMargins(width, 100, 8, count, wrap), QMargins(left, 0, right, 0));
}

// Negative margins make the viewport larger than the view, so an item that is too wide can stick
// out on both sides.
void TestCommonWidgets::centredListViewOverhang_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // An item 100 wide, 8 apart: the viewport needs 8 + 100 + 8 (and a pixel over when wrapping);
    // the item's own left edge stands (width - 100) / 2 into the view.
    QTest::newRow("wider than the view") << 80 << true << -18 << -19;
    // (81 - 100) / 2 is cut to -9, and the spacing of 8 makes the left margin -17. The viewport
    // needs 117, so 117 - 81 - 17 = 19 go to the right.
    QTest::newRow("odd overhang") << 81 << true << -17 << -19;
    QTest::newRow("as wide as the view") << 100 << true << -8 << -9;
    QTest::newRow("a strip") << 80 << false << -18 << -18;
    QTest::newRow("fits with its spacing") << 117 << true << 0 << 0;
    QTest::newRow("fits, a strip") << 116 << false << 0 << 0;
}

void TestCommonWidgets::centredListViewOverhang()
{
    QFETCH(int, width);
    QFETCH(bool, wrap);
    QFETCH(int, left);
    QFETCH(int, right);
    QCOMPARE(CentredListView::OverhangMargins(width, 100, 8, wrap), QMargins(left, 0, right, 0));
}

// Shows the overhang on a real view: items 168 wide in a view of 150, first with the option off
// and then on.
void TestCommonWidgets::centredListViewCentresAWideItem()
{
    CentredListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setWrapping(true);
    view.setSpacing(5);
    view.setFrameShape(QFrame::NoFrame);
    // Both bars are kept away so that they take no room and the numbers below depend on the sizes
    // set here alone.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStandardItemModel model;
    for (int i = 0; i < 2; ++i) {
        auto* item = new QStandardItem(QStringLiteral("item"));
        item->setSizeHint(QSize(168, 60));
        model.appendRow(item);
    }
    view.setModel(&model);
    view.resize(150, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // visualRect() is relative to the viewport, and the margins move the viewport itself. Mapping
    // to the view is what makes a shift visible.
    auto left = [&](int row) {
        return view.viewport()->mapTo(&view, view.visualRect(model.index(row, 0)).topLeft()).x();
    };
    // Off, the item starts at the left and is cut on the right only.
    QTRY_COMPARE(left(0), 5);
    // The left edge goes to (150 - 168) / 2 = -9, so 9 px are cut on each side in place of the 5
    // px indent with one side cut.
    view.SetCentreWideItems(true);
    // On, it overhangs both sides by the same amount, and the next item still wraps under it.
    QTRY_COMPARE(left(0), -9);
    QCOMPARE(left(1), -9);
    QVERIFY(view.visualRect(model.index(1, 0)).top() > view.visualRect(model.index(0, 0)).bottom());
    // The viewport is now wide enough for the item, so there must be nothing left to scroll
    // sideways.
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
}

void TestCommonWidgets::centredListViewCentresItsGrid()
{
    CentredListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setWrapping(true);
    view.setSpacing(8);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // as the program's grids
    QStandardItemModel model;
    for (int i = 0; i < 5; ++i) {
        auto* item = new QStandardItem(QStringLiteral("item"));
        item->setSizeHint(QSize(100, 50));
        model.appendRow(item);
    }
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // As much room on the left of the first column as on the right of the last one.
    auto gaps = [&]() {
        // Measures the left gap from the first item and the right gap from the third, the last of
        // a row of three. topRight() is the last pixel inside the item, hence the 1 taken off.
        const QWidget* viewport = view.viewport();
        const int left = viewport->mapTo(&view, view.visualRect(model.index(0, 0)).topLeft()).x() - view.frameWidth();
        const int right = view.width() - view.frameWidth()
                          - viewport->mapTo(&view, view.visualRect(model.index(2, 0)).topRight()).x() - 1;
        return qMakePair(left, right);
    };
    QTRY_COMPARE(gaps().first, gaps().second);
    // The bare spacing is 8, so a larger gap shows that a margin was really added. Two gaps that
    // are equal by chance would not be enough.
    QVERIFY(gaps().first > 8);
    // The fourth item wraps to the first column of the second row.
    QCOMPARE(view.visualRect(model.index(3, 0)).left(), view.visualRect(model.index(0, 0)).left());
    // Wider, all five items share one row; items that grow are measured again.
    view.resize(700, 300);
    // Five items take 8 + 5 x 108 = 548, which fits in 700, so the last one has to stand level
    // with the first.
    QTRY_COMPARE(view.visualRect(model.index(4, 0)).top(), view.visualRect(model.index(0, 0)).top());
    for (int i = 0; i < model.rowCount(); ++i) model.item(i)->setSizeHint(QSize(200, 50));
    view.reset();  // as the write board does after a new thumbnail size
    QTRY_COMPARE(view.visualRect(model.index(2, 0)).width(), 200);
    // At 200 wide, three items take 8 + 3 x 208 = 632 and a fourth does not fit. The third is thus
    // again the last of its row, as the measuring lambda assumes.
    QTRY_COMPARE(gaps().first, gaps().second);
}

void TestCommonWidgets::centredListViewLeavesRoomForABarOnlyWhenOneComes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bar");
    QTest::newRow("one row that fits") << 3 << 400 << 300 << false;
    QTest::newRow("two rows that fit") << 5 << 400 << 300 << false;
    // Three columns make four rows of 12 items, 8 + 4 x 58 = 240 high, which does not fit in 150.
    // This is the one row that needs a bar.
    QTest::newRow("rows taller than the view") << 12 << 400 << 150 << true;
    // Three columns with a bar's room and 4 px over (and the view's frame): the row leaves less
    // room beside it than a bar takes, so it centres only by reaching into the bar's room.
    const int barRoom = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    QTest::newRow("one row narrower than a bar's room") << 3 << 8 + 3 * 108 + 1 + barRoom + 4 + frame << 300 << false;
}

void TestCommonWidgets::centredListViewLeavesRoomForABarOnlyWhenOneComes()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, bar);
    CentredListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setWrapping(true);
    view.setSpacing(8);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QStandardItemModel model;
    for (int i = 0; i < count; ++i) {
        auto* item = new QStandardItem(QStringLiteral("item"));
        item->setSizeHint(QSize(100, 50));
        model.appendRow(item);
    }
    view.setModel(&model);
    view.resize(width, height);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.verticalScrollBar()->isVisible(), bar);
    // The first row stands in the middle of the room the bar leaves: at most the wrapping
    // view's spare pixel more on one side than on the other.
    auto gaps = [&]() {
        const QWidget* viewport = view.viewport();
        int last = 0;
        // Finds the last item of the first row by comparing tops, since the number of columns
        // changes from row to row of the table. It stops at the last item when all share one row.
        while (last + 1 < count
               && view.visualRect(model.index(last + 1, 0)).top() == view.visualRect(model.index(0, 0)).top())
            ++last;
        // The room a bar takes counts only while the bar is shown. Otherwise the row must be
        // centred over the full width.
        const int barWidth = view.verticalScrollBar()->isVisible() ? view.verticalScrollBar()->width() : 0;
        const int left = viewport->mapTo(&view, view.visualRect(model.index(0, 0)).topLeft()).x() - view.frameWidth();
        const int right = view.width() - view.frameWidth() - barWidth
                          - viewport->mapTo(&view, view.visualRect(model.index(last, 0)).topRight()).x() - 1;
        return right - left;
    };
    // The lambda runs anew on each try, as the view may lay its items out again after the bar has
    // come or gone.
    QTRY_VERIFY2(qAbs(gaps()) <= 1, qPrintable(QString::number(gaps())));
}

// A white popup with a rounded grey border, opened above a point in the middle of the screen.
static void OpenRoundedPopup(PopupWidget* popup)
{
    popup->GetContainer()->setStyleSheet(
        QStringLiteral("QWidget#popup-container { background: white; border: 1px solid #DDDDDD; border-radius: 6px; }"));
    auto* content = new QLabel(QStringLiteral("Content"));
    content->setFixedSize(200, 120);
    popup->GetContainer()->AddWidget(content);
    // The anchor and the area are given directly, so the popup's place does not depend on a
    // button. It is placed above the anchor at (300, 300).
    popup->Popup(QRect(300, 300, 40, 20), QRect(0, 0, 1000, 800), PopupWidget::Above);
}

void TestCommonWidgets::popupCornersShowOnlyOpaquePixels()
{
    // A popup's rounded body leaves its window's corners transparent; a screen without a
    // compositor shows such pixels black, so the window's shape leaves them out.
    PopupWidget popup;
    OpenRoundedPopup(&popup);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // The grab has an alpha channel in this format, so a pixel that the body does not cover can be
    // told from a black one.
    const QImage picture = popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // In Qt an empty mask means no mask at all, that is the full rectangle. Without this check the
    // loop below would find no masked pixel and pass.
    QVERIFY(!popup.mask().isEmpty());
    int shownCorners = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only pixels inside the shape are judged. Those outside are not shown, whatever the
            // grab holds there.
            if (popup.mask().contains(QPoint(x, y)))
                QVERIFY2(qAlpha(picture.pixel(x, y)) == 255, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, 0), QPoint(0, picture.height() - 1),
                                QPoint(picture.width() - 1, picture.height() - 1)})
        shownCorners += popup.mask().contains(corner) ? 1 : 0;
    QCOMPARE(shownCorners, 0);
    // The body itself is all there: its edges' middles and its centre.
    for (const QPoint inside : {QPoint(picture.width() / 2, 0), QPoint(0, picture.height() / 2), popup.rect().center()})
        QVERIFY(popup.mask().contains(inside));
}

void TestCommonWidgets::popupCornersBlendWithTheScreenBeneath()
{
    // Over a dark window the rounded body's soft edge is drawn over what was beneath: the window
    // keeps those pixels, none of them black, and the border follows the curve to the shape's edge.
    const QColor dark(0x23, 0x23, 0x23);
    // A dark window of known colour lies behind the popup, larger on all sides, so that any corner
    // pixel taken from beneath has a known shade.
    QWidget behind(nullptr, Qt::FramelessWindowHint);
    behind.setStyleSheet(QStringLiteral("background: #232323;"));
    behind.setGeometry(100, 50, 600, 500);
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));

    PopupWidget popup;
    OpenRoundedPopup(&popup);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // If the popup reached past the dark window, its corners would pick up the desktop and the
    // greys below would mean nothing.
    QVERIFY(behind.geometry().contains(popup.geometry()));
    const QImage picture = popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion shape = popup.mask();
    QVERIFY(!shape.isEmpty());

    const int w = picture.width();
    const int h = picture.height();
    // 16 px is well beyond the radius of 6, so each square holds a whole curve.
    const int box = 16;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QVERIFY(!shape.contains(corner));
    int blended = 0;
    for (const QPoint origin : {QPoint(0, 0), QPoint(w - box, 0), QPoint(0, h - box), QPoint(w - box, h - box)}) {
        for (int y = origin.y(); y < origin.y() + box; ++y) {
            for (int x = origin.x(); x < origin.x() + box; ++x) {
                if (!shape.contains(QPoint(x, y)))
                    continue;
                const QRgb pixel = picture.pixel(x, y);
                const QString at = QStringLiteral("%1,%2 #%3").arg(x).arg(y).arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0'));
                QVERIFY2(qAlpha(pixel) == 255, qPrintable(at));
                // 0x23 is 35, so nothing shown may be darker than 33. A black fringe from
                // transparent pixels would fall below that.
                QVERIFY2(qGray(pixel) >= dark.lightness() - 2, qPrintable(at));
                // Greys between 43 and 213 are neither the dark window nor the border at 221. They
                // can only come from a soft edge mixed with what lay beneath, so at least one must
                // exist.
                if (qGray(pixel) > dark.lightness() + 8 && qGray(pixel) < 0xDD - 8)
                    ++blended;
            }
        }
    }
    QVERIFY2(blended > 0, "the corners' soft edge is cut out");
    // Row by row through the rounded corners, the first and last shown pixels are never the
    // white inside: the border runs round the curve.
    for (int y = 0; y < h; ++y) {
        // The straight middle part of the sides is skipped; only the top and bottom 16 rows run
        // through the corners.
        if (y >= box && y < h - box)
            continue;
        int first = 0;
        while (first < w && !shape.contains(QPoint(first, y)))
            ++first;
        int last = w - 1;
        while (last >= 0 && !shape.contains(QPoint(last, y)))
            --last;
        QVERIFY2(first < last, qPrintable(QString::number(y)));
        // The border's 221 is below the limit of 240 and the white inside at 255 is above it. A
        // white first pixel would be a gap in the border along the curve.
        QVERIFY2(qGray(picture.pixel(first, y)) < 0xF0, qPrintable(QStringLiteral("%1,%2").arg(first).arg(y)));
        QVERIFY2(qGray(picture.pixel(last, y)) < 0xF0, qPrintable(QStringLiteral("%1,%2").arg(last).arg(y)));
    }
}

// The drawn title bar has no help from the window system, so its buttons must follow the window
// flags, at creation and when they change later.
void TestCommonWidgets::baseWidgetHeadFollowsFlags()
{
    BaseWidget window(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    KRHeadView* head = window.HeadView();
    QVERIFY(head);
    QVERIFY(head->IsButtonEnabled(KRHeadView::MinimizeButton));
    QVERIFY(!head->IsButtonEnabled(KRHeadView::MaximizeButton));
    QVERIFY(head->IsButtonEnabled(KRHeadView::CloseButton));
    // Changing the flags after construction must reach the same title bar object, since the
    // pointer to it is kept from before.
    window.setWindowFlags(Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QVERIFY(head->IsButtonEnabled(KRHeadView::MaximizeButton));
    window.setWindowTitle(QStringLiteral("Boxes"));
    QCOMPARE(head->Title(), QStringLiteral("Boxes"));
    // The theme came with the first window.
    QVERIFY(!qApp->styleSheet().isEmpty());

    QSignalSpy closed(&window, &BaseWidget::closed);
    window.show();
    // The drawn button has to do what the system's close button would: hide the window and report
    // it once.
    QTest::mouseClick(head->ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

// The three kinds of window and the shade expected of their title bars. The flags of the dialog
// row are not used, as the message box sets its own.
void TestCommonWidgets::titleBarFamilies_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("dark");
    const int minMax = int(Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    const int closeOnly = int(Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QTest::newRow("window of its own") << false << minMax << true;
    QTest::newRow("picture window") << false << closeOnly << true;
    QTest::newRow("dialog") << true << closeOnly << false;
}

void TestCommonWidgets::titleBarFamilies()
{
    QFETCH(bool, dialog);
    QFETCH(int, flags);
    QFETCH(bool, dark);
    std::unique_ptr<BaseWidget> window;
    if (dialog) window.reset(new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok));
    else window.reset(new BaseWidget(nullptr, Qt::WindowFlags(flags)));
    window->setWindowTitle(QStringLiteral("Family"));
    window->resize(400, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    KRHeadView* head = window->HeadView();
    // The bar between the title and the buttons shows the family's colour; the title reads on it.
    const QImage bar = head->grab().toImage();
    // The middle of the bar lies between the title on the left and the buttons on the right, so
    // the pixel there is plain background.
    const int background = qGray(bar.pixel(bar.width() / 2, bar.height() / 2));
    QCOMPARE(background < 80, dark);
    // The title's colour is read from the label's palette and not from the picture, where smoothed
    // letters would give mixed shades.
    const int title = qGray(head->findChild<QLabel*>(QStringLiteral("head-title"))->palette().color(QPalette::WindowText).rgb());
    // A difference of more than 100 grey levels fits both families, a light title on dark and a
    // dark one on light.
    QVERIFY2(qAbs(title - background) > 100, qPrintable(QStringLiteral("title %1 on %2").arg(title).arg(background)));
}

// A window opened from another one stands centred over it even when the window the user works in
// is another at that moment (a popup closing, or none): the caller names the window below.
void TestCommonWidgets::modalBaseOpensOverTheWindowItIsGiven_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("given: over it") << true;
    QTest::newRow("not given: over the active window") << false;
}

void TestCommonWidgets::modalBaseOpensOverTheWindowItIsGiven()
{
    QFETCH(bool, given);
    QWidget main;
    main.setGeometry(40, 40, 500, 380);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget other;
    // Overlaps the first window but has another centre, so opening over the wrong one moves the
    // result by far more than the 2 px allowed.
    other.setGeometry(420, 300, 300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    // Activation is up to the window system and takes time. Without waiting for it, the row that
    // names no window could still find the first one active.
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    ModalBaseWidget window;
    window.resize(200, 120);
    // Has to be set before show(), because that is when the window picks its place.
    if (given) window.SetWindowBelow(&main);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QWidget& below = given ? main : other;
    // Compares the centres of the outer frames. The sum of both offsets may be 2, which is one
    // pixel of rounding in each direction.
    const QPoint offset = window.frameGeometry().center() - below.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
}

// Checks the loading overlay and then the toast in its three places: plain, over a given area, and
// back in the middle once that area is hidden.
void TestCommonWidgets::modalBaseLoadingAndToast()
{
    ModalBaseWidget window;
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    window.resize(400, 300);
    window.show();
    QVERIFY(window.isVisible());
    window.ShowLoading();
    // The overlay covers the body and not the whole window, so the title bar stays free and the
    // window can still be closed.
    QVERIFY(KRProgressHUD::HUDForWidget(window.body()));
    window.DismissLoading();
    QVERIFY(!KRProgressHUD::HUDForWidget(window.body()));
    window.ShowToast(QStringLiteral("hello"));
    const auto toasts = window.findChildren<KRToast*>();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first()->Text(), QStringLiteral("hello"));

    // With a toast area that shows, the toast stands at its top, centred across it, still the
    // window's toast; with the area hidden, in the middle of the window again.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = new QWidget(window.body());
    area->setGeometry(10, 30, 300, 200);
    area->show();
    window.SetToastArea(area);
    auto centreOf = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).center(); };
    // A toast that was just replaced may still be a child for a moment, so the search takes the
    // visible one. It gives null when none shows, which the callers test first.
    auto shownToast = [&window]() {
        KRToast* found = nullptr;
        for (KRToast* toast : window.findChildren<KRToast*>())
            if (toast->isVisible()) found = toast;
        return found;
    };
    window.ShowToast(QStringLiteral("over the area"));
    QTRY_VERIFY(shownToast() && shownToast()->Text() == QStringLiteral("over the area"));
    // The area only moves the toast; its target is still the window, so the next toast of the
    // window replaces this one.
    QCOMPARE(shownToast()->Target(), &window);
    QVERIFY(qAbs(shownToast()->geometry().center().x() - centreOf(area).x()) <= 1);
    // The top is one page margin below the area's top edge, in screen coordinates like the toast's
    // own geometry.
    QCOMPARE(shownToast()->geometry().top(), area->mapToGlobal(QPoint(0, 0)).y() + KRTheme::PageMargin());
    // The area is still set but no longer visible, which alone must be enough to bring the toast
    // back to the middle.
    area->hide();
    window.ShowToast(QStringLiteral("over the window"));
    QTRY_VERIFY(shownToast() && shownToast()->Text() == QStringLiteral("over the window"));
    QVERIFY((shownToast()->geometry().center() - centreOf(&window)).manhattanLength() <= 2);
}

namespace {
// Builds a planar 4:2:0 picture of one colour: a full brightness plane, then two colour planes of
// half size, rounded up. For 5 x 3 that is 15 + 6 + 6 = 27 bytes.
QByteArray SolidYUV(int w, int h, uchar y, uchar u, uchar v)
{
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    QByteArray data(w * h, char(y));
    data.append(QByteArray(cw * ch, char(u)));
    data.append(QByteArray(cw * ch, char(v)));
    return data;
}
}

// Brightness runs from 16 for black to 235 for white, and 128 means no colour. The expected values
// agree with the BT.601 conversion for that range.
void TestCommonWidgets::yuvColours_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("white") << 235 << 128 << 128 << QColor(255, 255, 255);
    QTest::newRow("black") << 16 << 128 << 128 << QColor(0, 0, 0);
    QTest::newRow("red") << 81 << 90 << 240 << QColor(255, 0, 0);
    QTest::newRow("green") << 145 << 54 << 34 << QColor(0, 255, 0);
    QTest::newRow("blue") << 41 << 240 << 110 << QColor(0, 0, 255);
    // Out-of-range sums are clamped.
    QTest::newRow("all high") << 255 << 255 << 255 << QColor(255, 125, 255);
    // Black level and colour offsets are subtracted first, so red and blue fall below 0 and are
    // clamped, while green gets a positive share from both colour planes and comes to about 135.
    QTest::newRow("all low") << 0 << 0 << 0 << QColor(0, 135, 0);
}

void TestCommonWidgets::yuvColours()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, expected);
    // Odd sizes round the chroma planes up; the last column and row, at the picture's size and
    // scaled to another odd size.
    const QByteArray picture = SolidYUV(5, 3, uchar(y), uchar(u), uchar(v));
    // The plain and the scaling conversion get the same picture. They are separate ways to the
    // same colours, so both are held to one expectation.
    const QImage images[] = {YUVRenderWidget::ConvertYUV420P(picture, 5, 3),
                             YUVRenderWidget::ConvertYUV420PScaled(picture, 5, 3, QRect(0, 0, 5, 3), QSize(9, 7))};
    QCOMPARE(images[0].size(), QSize(5, 3));
    QCOMPARE(images[1].size(), QSize(9, 7));
    for (const QImage& image : images) {
        // The last pixel of an odd size uses the last sample of the rounded-up colour planes.
        // Planes rounded down would shift or overrun exactly here.
        const QColor got = image.pixelColor(image.width() - 1, image.height() - 1);
        QVERIFY2(qAbs(got.red() - expected.red()) <= 3 && qAbs(got.green() - expected.green()) <= 3
                     && qAbs(got.blue() - expected.blue()) <= 3,
                 qPrintable(got.name()));
    }
}

// Follows the widget through its states: no picture, unusable frames, a first frame, rendering off
// and on, and a new stream size.
void TestCommonWidgets::yuvRenderFrames()
{
    YUVRenderWidget render;
    render.resize(320, 180);
    render.show();
    QSignalSpy first(&render, &YUVRenderWidget::firstFrameShown);
    render.SetFrameSize(QSize(16, 8));
    // Setting a value and telling the widget about it are two calls. The second acts on what the
    // first stored, so the order matters.
    render.OnFrameSizeChanged();
    QVERIFY(!render.HasPicture());
    // Data shorter than the size says is dropped, and so are nonsense sizes.
    QByteArray frame = SolidYUV(16, 8, 235, 128, 128);
    // 16 x 8 needs 128 + 32 + 32 = 192 bytes, and this frame has 191. Accepting it would mean
    // reading past its end.
    render.OnRecvYUVFrame(frame.left(frame.size() - 1), 16, 8);
    render.OnRecvYUVFrame(frame, 0, 8);
    // Both sizes are negative, so their product is a positive 128. A check of the product alone
    // would let this frame through.
    render.OnRecvYUVFrame(frame, -16, -8);
    QVERIFY(!render.HasPicture());
    render.OnRecvYUVFrame(frame, 16, 8);
    QVERIFY(render.HasPicture());
    // Counted as soon as the frame is taken in, before the converted picture has been painted.
    QCOMPARE(render.FramesShown(), 1);
    QCOMPARE(first.count(), 1);
    render.OnRecvYUVFrame(frame, 16, 8);
    // The signal tells that a stream has begun to show, so further frames must not repeat it.
    QCOMPARE(first.count(), 1);
    // The picture fills the widget once its renderer has converted it (scaling may round the
    // white a level or two down).
    auto cornerIsWhite = [&render]() {
        const QImage shot = render.grab().toImage();
        const QColor c = shot.pixelColor(shot.width() - 1, shot.height() - 1);
        return c.red() >= 252 && c.green() >= 252 && c.blue() >= 252;
    };
    QTRY_VERIFY(cornerIsWhite());

    // Rendering off drops the picture and ignores frames.
    render.SetIsRender(false);
    render.OnIsRenderChanged();
    // The picture goes at once when rendering is switched off, so no stale image stays on the
    // screen.
    QVERIFY(!render.HasPicture());
    render.OnRecvYUVFrame(frame, 16, 8);
    QVERIFY(!render.HasPicture());
    render.SetIsRender(true);
    render.OnIsRenderChanged();
    render.OnRecvYUVFrame(frame, 16, 8);
    // Switching on again does not bring the old picture back; it takes a new frame.
    QVERIFY(render.HasPicture());
    // A new stream size drops a picture of the old size.
    render.SetFrameSize(QSize(32, 16));
    render.OnFrameSizeChanged();
    QVERIFY(!render.HasPicture());
}

namespace {
// Left half white, right half black.
QByteArray HalvesYUV(int w, int h)
{
    // Starts from a black picture and overwrites the left half of each brightness row with white.
    // The colour planes stay neutral, so the edge between the halves has no tint.
    QByteArray data = SolidYUV(w, h, 16, 128, 128);
    for (int row = 0; row < h; ++row)
        memset(data.data() + row * w, 235, size_t(w / 2));
    return data;
}
}

void TestCommonWidgets::yuvRenderShownPart_data()
{
    QTest::addColumn<QRectF>("part");
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QColor white(255, 255, 255), black(0, 0, 0);
    // The part is given in units where 65536 is the full width or height, so it does not depend on
    // the stream's size. 32768 is the middle.
    QTest::newRow("whole") << QRectF(0, 0, 65536, 65536) << QSize(160, 90) << white << black;
    QTest::newRow("left half") << QRectF(0, 0, 32768, 65536) << QSize(160, 90) << white << white;
    QTest::newRow("right half") << QRectF(32768, 0, 32768, 65536) << QSize(160, 90) << black << black;
    QTest::newRow("enlarged") << QRectF(0, 0, 65536, 65536) << QSize(700, 300) << white << black;
    QTest::newRow("odd width") << QRectF(0, 0, 65536, 65536) << QSize(161, 91) << white << black;
}

// The renderer converts the shown part at the widget's size, again after a resize.
void TestCommonWidgets::yuvRenderShownPart()
{
    QFETCH(QRectF, part);
    QFETCH(QSize, widgetSize);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    YUVRenderWidget render;
    render.resize(320, 180);
    render.show();
    render.SetTransRect(part);
    render.OnRecvYUVFrame(HalvesYUV(64, 32), 64, 32);
    // Waits for the first paint at the old size, so that the resize below really is a second
    // conversion of a picture already shown.
    QTRY_VERIFY(render.FramesPainted() == 1);
    render.resize(widgetSize);
    auto sample = [&render](double x) {
        // Takes the position as a share of the width: 0.1 lies in the left half and 0.9 in the
        // right, whatever the widget's size.
        const QImage shot = render.grab().toImage();
        return shot.pixelColor(int(x * (shot.width() - 1)), shot.height() / 2);
    };
    // Columns away from the middle, where scaling blends the halves.
    QTRY_COMPARE(sample(0.1), left);
    QTRY_COMPARE(sample(0.9), right);
    QCOMPARE(render.FramesPainted(), 1);  // the same picture, drawn at another size
}

void TestCommonWidgets::yuvRenderKeepsAspect_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<QRect>("picture");
    // A white 2:1 picture.
    QTest::newRow("stretched") << false << QSize(200, 200) << QRect(0, 0, 200, 200);
    // A 64 x 32 picture in 200 x 200 is limited by the width: 200 x 100, with 50 px above and
    // below.
    QTest::newRow("bars above and below") << true << QSize(200, 200) << QRect(0, 50, 200, 100);
    // Here the height is the limit: 100 px high gives 200 px across, with 100 px left over on each
    // side.
    QTest::newRow("bars left and right") << true << QSize(400, 100) << QRect(100, 0, 200, 100);
    QTest::newRow("same aspect") << true << QSize(160, 80) << QRect(0, 0, 160, 80);
}

// With the aspect kept the picture sits centred at its own aspect and the rest of the widget is black.
void TestCommonWidgets::yuvRenderKeepsAspect()
{
    QFETCH(bool, keep);
    QFETCH(QSize, widgetSize);
    QFETCH(QRect, picture);
    YUVRenderWidget render;
    render.SetKeepAspect(keep);
    render.resize(widgetSize);
    render.show();
    render.OnRecvYUVFrame(SolidYUV(64, 32, 235, 128, 128), 64, 32);
    // The rectangle follows from the two sizes alone, so it is right before the renderer has
    // converted anything.
    QCOMPARE(render.PictureRect(), picture);
    auto isWhite = [](const QColor& c) { return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250; };
    auto isBlack = [](const QColor& c) { return c.red() <= 5 && c.green() <= 5 && c.blue() <= 5; };
    // Waits for the converted picture at its centre first; the edge samples are then taken from
    // one later grab.
    QTRY_VERIFY(isWhite(render.grab().toImage().pixelColor(picture.center())));
    const QImage shot = render.grab().toImage();
    // Just inside each edge of the picture, and just outside where that is still in the widget.
    const QPoint c = picture.center();
    // Two pixels in from each edge, and below two pixels out, to keep clear of the blending that
    // scaling leaves on the border itself.
    const QPoint inside[] = {{c.x(), picture.top() + 2}, {c.x(), picture.bottom() - 2},
                             {picture.left() + 2, c.y()}, {picture.right() - 2, c.y()}};
    for (const QPoint& p : inside)
        QVERIFY2(isWhite(shot.pixelColor(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    const QPoint outside[] = {{c.x(), picture.top() - 2}, {c.x(), picture.bottom() + 2},
                              {picture.left() - 2, c.y()}, {picture.right() + 2, c.y()}};
    for (const QPoint& p : outside) {
        // With no bars on a side, the point outside lies beyond the widget and has no pixel to
        // read.
        if (shot.rect().contains(p))
            QVERIFY2(isBlack(shot.pixelColor(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
}

// Deleting the widget while its renderer converts a picture leaves nothing behind that runs later.
void TestCommonWidgets::yuvRenderGoesWithConversionInHand()
{
    // A full HD picture takes long enough to convert that the delete below has a chance to fall in
    // the middle of it. Twenty rounds make a hit likely.
    const QByteArray picture = HalvesYUV(1920, 1080);
    for (int i = 0; i < 20; ++i) {
        auto* render = new YUVRenderWidget;
        QPointer<YUVRenderWidget> watch(render);
        render->resize(1280, 720);
        render->show();
        render->OnRecvYUVFrame(picture, 1920, 1080);
        QCoreApplication::processEvents();  // hands the picture to the renderer
        delete render;
        QVERIFY(watch.isNull());
        // Runs whatever was queued during the conversion. A result still addressed to the deleted
        // widget would strike here.
        QCoreApplication::processEvents();
    }
}

void TestCommonWidgets::logoutDialogAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("log out") << "logout" << 1;
    QTest::newRow("stand by") << "standby" << 2;
    QTest::newRow("closed") << "close" << 0;
    QTest::newRow("escape") << "escape" << 0;
}

// Runs the dialog modally and gives each answer once. The four ways lead to three results, because
// closing and Escape both mean no.
void TestCommonWidgets::logoutDialogAnswers()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QWidget window;
    window.show();
    LogoutDlg dialog(&window);
    QSignalSpy accepted(&dialog, &KRMessageBox::accepted);
    // Queued before exec() and bound to the dialog, so it runs inside the dialog's own loop.
    QTimer::singleShot(0, &dialog, [&dialog, how]() {
        if (how == QLatin1String("logout"))
            QTest::mouseClick(dialog.LogoutButton(), Qt::LeftButton);
        else if (how == QLatin1String("standby"))
            QTest::mouseClick(dialog.StandByButton(), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            QTest::mouseClick(dialog.HeadView()->ButtonAt(KRHeadView::CloseButton), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), answer);
    // Standing by also ends the dialog with a non-zero result, but it must not count as accepted,
    // or a listener would log the user out.
    QCOMPARE(accepted.count(), answer == 1 ? 1 : 0);
    QVERIFY(!dialog.isVisible());
}

// Gaining and losing focus each emit one change, with true and then false, and only the loss gives
// the extra signal.
void TestCommonWidgets::lineEditFocus()
{
    // Focus events are sent directly: window activation depends on the platform.
    KRLineEdit edit;
    QSignalSpy changed(&edit, &KRLineEdit::focusChanged);
    QSignalSpy out(&edit, &KRLineEdit::focusOut);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusOut);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QCOMPARE(out.count(), 1);
    // The input rows use it.
    KRInput input(QStringLiteral("t"));
    QVERIFY(qobject_cast<KRLineEdit*>(input.lineEdit()));
}

void TestCommonWidgets::resourceImages()
{
    // The pictures the login, the sender screen, the home window and the source lists ask for.
    const char* const names[] = {
        ":/icon_warning.png", ":/bg_device.png", ":/icon_more_20px_normal.png", ":/icon_more_20px_pressed.png",
        ":/device_using.png", ":/icon_visitor.png", ":/wqlb_student_checkbox_0", ":/wqlb_student_checkbox_2",
        ":/bottom_menu_olcr_begin_checked.png", ":/pip_move_rect.png", ":/player_no_source.png",
        ":/icon_delete_white_normal.png", ":/icon_live_willend.png", ":/surface_hover.png", ":/surface_pressed.png",
        ":/surface_selected.png", ":/surface_offline.png", ":/surfacelist_surface_none.png",
        ":/boardcast_normal.png", ":/boardcast_hover.png", ":/boardcast_pressed.png",
        ":/boardcast_checked_normal.png", ":/boardcast_checked_hover.png", ":/boardcast_checked_pressed.png",
        ":/third_app_hover.png", ":/third_app_pressed.png", ":/disk_file_ppt.png", ":/disk_folder.png",
        ":/disk_next_normal.png", ":/icon_bookmark_normal.png", ":/icon_normal_top.png",
        ":/photos_video_play_small.png"};
    // The names are checked one by one, so a failure says which picture is missing. A missing
    // resource would otherwise just show as an empty place.
    for (const char* name : names)
        QVERIFY2(!QPixmap(QString::fromLatin1(name)).isNull(), name);
    // Layouts that use this picture depend on its size, so a replacement has to keep it.
    QCOMPARE(QPixmap(QStringLiteral(":/bg_device.png")).size(), QSize(264, 154));

    QMovie movie(QStringLiteral(":/login_cast_icon.gif"));
    QVERIFY(movie.isValid());
    // The frame count shows that the whole animation is readable, where isValid() alone would
    // accept a file cut short after its start.
    QCOMPARE(movie.frameCount(), 4);
    QCOMPARE(QImageReader(QStringLiteral(":/login_cast_icon.gif")).size(), QSize(204, 181));

    // Every picture in the bundle decodes, and every url() of a style sheet names one.
    QDirIterator it(QStringLiteral(":/"));
    int pictures = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".png"))) {
            // Decodes the file fully. A picture that exists but is damaged gives a null image and
            // is reported by its path.
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
            ++pictures;
        }
    }
    // Sets a floor, so that a bundle without pictures does not pass because the loop had nothing
    // to do.
    QVERIFY(pictures > 50);
    QDirIterator sheets(QStringLiteral(":/qss"));
    // Catches resource paths inside url() up to the closing bracket. Each one is looked up below,
    // so a renamed picture shows which sheet still uses the old name.
    const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    while (sheets.hasNext()) {
        const QString path = sheets.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = url.globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            QVERIFY2(QFile::exists(target), qPrintable(path + QLatin1String(": ") + target));
        }
    }
}

void TestCommonWidgets::messageBoxDeletedInHandler_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("accepted") << "accepted";
    QTest::newRow("finished") << "finished";
    QTest::newRow("closed") << "closed";
}

// The box is deleted by a direct handler of one of its own signals, so the code that emitted it is
// still running on the deleted object. It must not touch any member after that signal.
void TestCommonWidgets::messageBoxDeletedInHandler()
{
    // Owners should delete through a queued connection; a direct delete must not crash either.
    QFETCH(QString, signal);
    QPointer<KRMessageBox> box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok);
    // Holds a guarded pointer by value, so a handler that ran twice would delete null the second
    // time.
    auto drop = [box]() { delete box.data(); };
    if (signal == QLatin1String("accepted"))
        connect(box, &KRMessageBox::accepted, drop);
    else if (signal == QLatin1String("finished"))
        connect(box, &KRMessageBox::finished, drop);
    else
        connect(box, &KRMessageBox::closed, drop);
    box->open();
    // The click is delivered to a button that dies with its box before the event has been handled
    // to the end.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QVERIFY(box.isNull());
}

void TestCommonWidgets::buttonMenuEntries()
{
    // Declared before the menu and so destroyed after it; the menu holds its address for as long
    // as it lives.
    MenuClicks receiver;
    ButtonMenuPopupWidget menu(3, &receiver);
    QCOMPARE(menu.Count(), 3);
    // The index is out of range, since three entries end at 2. The answer is null, and setting a
    // text past the end is ignored in the same way.
    QVERIFY(!menu.Button(3));
    menu.SetButtonText(1, QStringLiteral("second"));
    menu.SetButtonText(7, QStringLiteral("none"));  // past the last entry: nothing
    QCOMPARE(menu.Button(1)->text(), QStringLiteral("second"));
    menu.Button(1)->click();
    // The receiver gets the menu itself as the sender, so one receiver can serve several menus.
    QCOMPARE(receiver.clicks, (QList<QPair<QWidget*, int>>{qMakePair(static_cast<QWidget*>(&menu), 1)}));
    menu.SetButtonVisible(2, false);
    // Asks isHidden(), as the menu is not on the screen and isVisible() would be false for all its
    // entries.
    QVERIFY(menu.Button(2)->isHidden());
    // The arguments are enabled, checked and then the index, so entry 0 ends up disabled and
    // checked together.
    menu.SetButtonStatus(false, true, 0);
    QVERIFY(!menu.Button(0)->isEnabled());
    QVERIFY(menu.Button(0)->isChecked());
}

// Entries with one picture per state: the icon follows the selected state, and each entry keeps
// its own.
void TestCommonWidgets::customMenuPictures()
{
    MenuClicks receiver;
    CustomMenuPopupWidget menu(2, &receiver);
    // The first picture is for the normal state and the second for the selected one. An empty name
    // leaves that state without an icon.
    menu.SetButtonPictures(0, QStringLiteral(":/wqlb_student_checkbox_0"), QString());
    menu.SetButtonPictures(5, QStringLiteral(":/wqlb_student_checkbox_0"), QString());  // past the last entry
    QVERIFY(!menu.Button(0)->icon().isNull());
    QVERIFY(!menu.IsSelected(0));
    menu.SetSelected(0, true);
    QVERIFY(menu.IsSelected(0));
    QVERIFY(menu.Button(0)->icon().isNull());  // no picture for the selected state
    QVERIFY(!menu.IsSelected(1));
    menu.Button(0)->click();
    // The click is reported with the entry's index, whatever picture or state the entry has at
    // that moment.
    QCOMPARE(receiver.clicks.size(), 1);
    QCOMPARE(receiver.clicks[0].second, 0);
}

// The widgets need a full application object with a display connection, which this main creates
// before the first test runs.
QTEST_MAIN(TestCommonWidgets)
#include "tst_common_widgets.moc"
