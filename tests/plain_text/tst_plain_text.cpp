// Text from a box shown as it stands: the toast, the message box, the TCP tool's answer pane and
// the group page, each given a box text that looks like HTML, show the literal text and never
// read it as rich text (an image of /dev/zero would stall the program and end out of memory); so do
// the tool tips of widgets and of list rows.
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBrowser>

#include "../settings_pages/SettingsFixture.h"
#include "BoxGroups.h"
#include "GroupListItemModel.h"
#include "GroupSettingsWidget.h"
#include "GroupSettingsWidgetController.h"
#include "ItemToolTip.h"
#include "ItemToolTips.h"
#include "KRMessageBox.h"
#include "KRPlainText.h"
#include "TcpTestWidget.h"
#include "TcpTestWidgetController.h"

using namespace settings_test;

namespace {
constexpr int kWaitMs = 10000;

// Shown as written: a label that would read its text as rich text fails, whatever it holds.
void VerifyPlain(QLabel* label, const QString& expected) {
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), expected);
}
}  // namespace

class TestPlainText : public QObject {
    Q_OBJECT
private:
    Box m_box;

private slots:
    void initTestCase() { QVERIFY(m_box.Start(87)); }
    void cleanupTestCase() { m_box.box.reset(); }
    void init() {
        m_box.box->ClearRefusals();
        m_box.Settle();
    }

    void boxTextIsShownAsItStands_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        for (const char* where : {"toast", "message box", "tcp tool", "group page"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, image").arg(where))) << where << "<img src=\"/dev/zero\">";
            QTest::newRow(qPrintable(QStringLiteral("%1, bold").arg(where))) << where << "<b>x</b>";
        }
    }
    void boxTextIsShownAsItStands() {
        QFETCH(QString, where);
        QFETCH(QString, text);
        if (where == "toast") {
            QWidget host;
            host.resize(400, 300);
            host.show();
            showOVToastInWidget(&host, text);
            VerifyPlain(host.findChild<QLabel*>("toast-text"), text);
        } else if (where == "message box") {
            KRMessageBox box;
            box.setMessage(text);
            box.show();
            VerifyPlain(box.findChild<QLabel*>("message-label"), text);
            QCOMPARE(box.message(), text);
        } else if (where == "tcp tool") {
            TcpTestWidgetController controller;
            controller.ShowTool();
            m_box.box->RefuseRequest("RawTestApi", 11, text);
            emit controller.Tool()->send(QStringLiteral("{\"api\":\"RawTestApi\",\"data\":{}}"));
            QTRY_VERIFY_WITH_TIMEOUT(!controller.Tool()->AnswerPane()->toPlainText().isEmpty(), kWaitMs);
            // The pane's own text, without the invisible marks that steer its wrap.
            const QString shown = controller.Tool()->AnswersText();
            // The answer frame as JSON text, the message's quotes escaped.
            QString inJson = text;
            inJson.replace("\"", "\\\"");
            QVERIFY2(shown.contains(inJson), qPrintable(shown));
            QCOMPARE(controller.Tool()->AnswerPane()->document()->blockCount(), 1);
        } else {
            SetGroupHost(m_box.box.get(), text, {"A"});
            m_box.Settle();
            GroupSettingsWidgetController controller;
            auto* page = static_cast<GroupSettingsWidget*>(controller.Widget());
            page->resize(800, 560);
            page->show();
            QTRY_COMPARE_WITH_TIMEOUT(page->GroupStatus(), 1, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(page->TitleLabel()->text(), text, kWaitMs);
            VerifyPlain(page->TitleLabel(), text);
            VerifyPlain(page->PinLabel(), page->PinLabel()->text());
        }
    }

    // Labels of every other page: plain unless the page asked for rich text itself, before any
    // size is taken.
    void everyLabelIsPlainUnlessItAsks() {
        QVERIFY(KRPlainText::IsInstalled());
        QWidget window;
        auto* plain = new QLabel(QStringLiteral("<img src=\"/dev/zero\">"), &window);
        auto* rich = new QLabel(&window);
        rich->setTextFormat(Qt::RichText);
        rich->setText(QStringLiteral("<b>ours</b>"));
        plain->sizeHint();
        QCOMPARE(plain->textFormat(), Qt::PlainText);
        window.show();
        QCOMPARE(plain->textFormat(), Qt::PlainText);
        QCOMPARE(rich->textFormat(), Qt::RichText);
    }

    // Tool tips carry names from the box, the cloud and files: a widget's own tip and a row's tip
    // over a list are shown as written, line breaks kept, never read as rich text.
    void toolTipsShowOutsideTextAsItStands_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        const QStringList texts{QStringLiteral("<b>Room</b> <img src=x>"), QStringLiteral("<img src=\"/dev/zero\">"),
                                QStringLiteral("Room 1\n<i>second line</i>")};
        for (const char* where : {"widget", "child of a widget", "list row", "model's row tip"}) {
            for (int i = 0; i < texts.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(where).arg(i))) << where << texts[i];
        }
    }
    void toolTipsShowOutsideTextAsItStands() {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QWidget window;
        window.resize(300, 200);
        ShownToolTip tip;
        if (where == "list row" || where == "model's row tip") {
            auto* view = new QListView(&window);
            view->resize(window.size());
            auto* model = new QStandardItemModel(view);
            auto* item = new QStandardItem(QStringLiteral("row"));
            model->appendRow(item);
            view->setModel(model);
            // Our rows' filter, or Qt's own way through the delegate.
            if (where == "list row") {
                ShowFullTextAsToolTip(view, [text](const QModelIndex&) { return text; });
            } else {
                item->setToolTip(text);
            }
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            tip = ToolTipOver(view, model->index(0, 0));
        } else {
            auto* button = new QPushButton(QStringLiteral("Room"), &window);
            if (where == "widget") {
                button->setToolTip(text);
            } else {
                window.setToolTip(text);
            }
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            tip = ToolTipAt(button, button->rect().center());
        }
        QVERIFY(tip.shown);
        QCOMPARE(tip.format, Qt::PlainText);
        QCOMPARE(tip.text, text);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
