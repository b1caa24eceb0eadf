/*
 * Exercises the TCP test tool against a box that logs the requests it receives. The box and the
 * temporary directory serve the whole class, while each test gets its own controller and window.
 * StartRun() enters the requests, presses Start and stops the clock; each OnTick() called by a
 * test then sends the next request, ends the run or, when looping, starts it over. Requests are
 * checked in the box's log and answers in the pane, both with waits, since they arrive through the
 * event loop. Other tests cover layout, pasting, export, the script and opening the tool from the
 * manager.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <algorithm>

#include "../settings_pages/SettingsFixture.h"
#include "AboutDlg.h"
#include "PlainTextEdit.h"
#include "TcpTestWidget.h"
#include "TcpTestWidgetController.h"

using namespace settings_test;

namespace {
// An upper limit, not a delay: the QTRY macros poll and go on as soon as the condition holds.
constexpr int kWaitMs = 10000;

// Compact output keeps a request on one line, which matters because blank lines separate requests
// in the editor. Request("n", "1") gives {"api":"RawTestApi","data":{"n":"1"}}.
QString Request(const QString& field, const QString& value) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"api", "RawTestApi"}, {"data", QJsonObject{{field, value}}}}).toJson(QJsonDocument::Compact));
}

// The editor's paste path, reached directly.
struct PasteProbe : PlainTextEdit {
    using PlainTextEdit::insertFromMimeData;
};
}  // namespace

class TestTcpTestTool : public QObject {
    Q_OBJECT
private:
    Box m_box;
    QTemporaryDir m_dir;
    // Set only while a test runs: init() makes it and cleanup() drops it, so Tool() may be called
    // only in between.
    std::unique_ptr<TcpTestWidgetController> m_c;

    TcpTestWidget* Tool() { return m_c->Tool(); }
    QList<QJsonObject> Sent() { return m_box.Logged("RawTestApi"); }
    QStringList Answers() {
        const QString text = Tool()->AnswersText();
        // Splitting an empty string would give a list holding one empty string, so an empty pane
        // would count as one answer without this case.
        return text.isEmpty() ? QStringList() : text.split('\n');
    }
    // Starts a run of these requests with the clock held, so that each tick is the test's.
    void StartRun(const QString& requests) {
        Tool()->RequestEditor()->setPlainText(requests);
        QTest::mouseClick(Tool()->StartButton(), Qt::LeftButton);
        QVERIFY(Tool()->Clock()->isActive());
        // Only the timer stops. The run itself goes on, so the test decides when each request goes
        // out by calling OnTick().
        Tool()->Clock()->stop();
    }
    QString Path(const QString& name) { return m_dir.filePath(name); }
    // Reaches buttons by their exact caption and returns the first match, or null when there is
    // none.
    QPushButton* Button(const QString& text) {
        for (QPushButton* b : Tool()->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_box.Start(83));
    }
    void cleanupTestCase() {
        // The controller goes before the box it talks to. After a test, cleanup() has normally
        // dropped it already.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        m_c = std::make_unique<TcpTestWidgetController>();
        m_c->ShowTool();
        // The default path names a file on the desktop. With it cleared, the end of a run writes
        // nothing and asks nothing; tests about exporting set a path of their own.
        Tool()->ExportPath()->clear();
        // Tests count the logged requests from zero and search the log for messages, so traffic
        // left from an earlier test or from opening the tool must be finished and cleared first.
        m_box.Settle();
        shell::ClearLog();
    }
    void cleanup() { m_c.reset(); }

    void builtAsAsked() {
        QCOMPARE(Tool()->title(), QString("TCP test tool"));
        QCOMPARE(Tool()->widget()->size(), QSize(800, 600));
        // A second controller is needed because init() has already cleared the export path of the
        // shared one, and the defaults are what is checked here.
        std::unique_ptr<TcpTestWidgetController> fresh = std::make_unique<TcpTestWidgetController>();
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QCOMPARE(fresh->Tool()->RequestPath()->text(), desktop + "/SavedRequest.json");
        QCOMPARE(fresh->Tool()->ExportPath()->text(), desktop + "/untitled.txt");
        QCOMPARE(fresh->Tool()->ScriptPath()->text(), desktop + "/test.sh");
        QCOMPARE(fresh->Tool()->Interval()->value(), 1);
    }

    // The path fields end on one line and their buttons stand in columns; the interval names its
    // unit; an answer wraps to the pane (no sideways scrolling), between members, keeping each
    // value whole ("Europe/London", "(UTC+00:00) London"), and breaks a member only when it is
    // longer than a line.
    void laidOutInColumns() {
        QTRY_VERIFY(Tool()->isVisible());
        QWidget* content = Tool()->widget();
        // Both helpers map into the content widget's coordinates, since x() alone is relative to
        // each widget's own parent and couldn't be compared between them.
        const auto right = [content](QWidget* w) { return w->mapTo(content, QPoint(w->width(), 0)).x(); };
        const auto left = [content](QWidget* w) { return w->mapTo(content, QPoint(0, 0)).x(); };
        QCOMPARE(right(Tool()->ExportPath()), right(Tool()->RequestPath()));
        QCOMPARE(right(Tool()->ScriptPath()), right(Tool()->RequestPath()));
        const QList<QPushButton*> change = {Button("Change"), Button("Export")};
        QVERIFY(change.at(0) && change.at(1));
        for (QPushButton* b : Tool()->findChildren<QPushButton*>()) {
            if (b->text() == "Change" || b->text() == "Export") QCOMPARE(left(b), left(change.at(0)));
        }
        QVERIFY(right(Button("Reload")) <= content->width());
        // One margin all round: the panes end as far from the dialog's bottom and right edges as
        // they start from its left edge.
        const QRect editorRect(Tool()->RequestEditor()->mapTo(Tool(), QPoint(0, 0)), Tool()->RequestEditor()->size());
        const QRect answerRect(Tool()->AnswerPane()->mapTo(Tool(), QPoint(0, 0)), Tool()->AnswerPane()->size());
        QVERIFY(editorRect.left() > 0);
        // QRect::bottom() is top + height - 1, hence the extra 1. In a dialog 600 high, a pane
        // starting at 10 with height 580 has bottom() 589, and 600 - 1 - 589 leaves a margin of
        // 10.
        QCOMPARE(Tool()->height() - 1 - editorRect.bottom(), editorRect.left());
        QCOMPARE(Tool()->height() - 1 - answerRect.bottom(), editorRect.left());
        QCOMPARE(Tool()->width() - 1 - answerRect.right(), editorRect.left());
        QVERIFY(!Tool()->Interval()->suffix().trimmed().isEmpty());
        QCOMPARE(Tool()->Interval()->value(), 1);

        // The same answer shifted one character further each time, so that every value comes to
        // stand at a line's end in some of them.
        const QString answer = QStringLiteral("\"TimeZones\":[{\"Id\":\"Europe/London\",\"Name\":\"(UTC+00:00) London\"},"
                                              "{\"Id\":\"Asia/Shanghai\",\"Name\":\"(UTC+08:00) Shanghai\"}]},\"result\":0}");
        const QStringList values = {"\"Europe/London\"", "\"(UTC+00:00) London\"", "\"Asia/Shanghai\"",
                                    "\"(UTC+08:00) Shanghai\""};
        QStringList answers;
        for (int shift = 0; shift < 40; ++shift)
            answers << QStringLiteral("{\"data\":{\"pad\":\"") + QString(shift, QLatin1Char('x')) + QStringLiteral("\",") + answer;
        // At 300 characters without a break it can't fit on one line of the pane, so this is the
        // case where a member has to be broken.
        const QString longValue = QString(300, QLatin1Char('x'));
        answers << QStringLiteral("{\"data\":\"") + longValue + QStringLiteral("\"}");
        for (const QString& a : answers) Tool()->AppendAnswer(a);
        // AnswersText() must give back the appended strings exactly, whatever the pane's document
        // holds to control its line breaks.
        QCOMPARE(Tool()->AnswersText(), answers.join('\n'));
        QTextBrowser* pane = Tool()->AnswerPane();
        pane->document()->documentLayout()->documentSize();  // lays the text out
        QTRY_VERIFY(!pane->horizontalScrollBar()->isVisible());
        QCOMPARE(pane->horizontalScrollBar()->maximum(), 0);
        // The pane's text may carry characters that steer wrapping: U+200B allows a break, U+2060
        // forbids one, and U+00A0 is a space that doesn't break. Dropping the first two and
        // turning the third into a plain space makes a line comparable with the expected values.
        const auto visible = [](QString line) {
            line.remove(QChar(0x200B));
            line.remove(QChar(0x2060));
            line.replace(QChar(0x00A0), QLatin1Char(' '));
            return line;
        };
        // Stops short of the last block, which is the 300-character answer: it holds none of the
        // values and is checked after the loop.
        for (QTextBlock block = pane->document()->begin(); block != pane->document()->lastBlock(); block = block.next()) {
            QTextLayout* layout = block.layout();
            QVERIFY(layout->lineCount() > 1);  // each answer is wider than the pane
            QStringList lines;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                QVERIFY(line.naturalTextWidth() <= pane->viewport()->width());
                // textStart() counts from the start of the block, so it indexes block.text()
                // directly. The raw text is cut first and cleaned afterwards, because cleaning
                // shortens it and would shift the positions.
                lines << visible(block.text().mid(line.textStart(), line.textLength()));
            }
            for (const QString& value : values) {
                // A value is whole if a single line contains it. Were "(UTC+00:00)" to end one
                // line and "London" to begin the next, no line would hold the full text and the
                // check would fail.
                const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(value); });
                QVERIFY2(whole, qPrintable(value + " is split: " + lines.join(" | ")));
            }
        }
        // The long value fills whole lines: it is broken inside only because no line can hold it.
        QVERIFY(pane->document()->lastBlock().layout()->lineCount() > 1);

        // A copy from the pane is the answers as the box sent them.
        pane->selectAll();
        pane->copy();
        // The comparison is exact, so a wrapping character left in the copied text, or a changed
        // separator between answers, fails it.
        QCOMPARE(QGuiApplication::clipboard()->text(), answers.join('\n'));
    }

    void oneShotRunSendsEachRequestTrimmed() {
        const QString first = Request("n", "1");
        const QString second = Request("n", "2");
        QSignalSpy sent(Tool(), &TcpTestWidget::send);
        // Blank lines separate the requests. The spaces around the second must not be sent, and
        // the blank lines at the end must not count as a third request, as the "1/2" below shows.
        StartRun(first + "\n\n  " + second + "  \n\n");
        QCOMPARE(Tool()->StartButton()->text(), QString("Stop"));
        // The interval field holds 1, in seconds, and the clock counts in milliseconds.
        QCOMPARE(Tool()->Clock()->interval(), 1000);

        Tool()->OnTick();
        QCOMPARE(Tool()->ProgressLabel()->text(), QString("Progress: 1/2"));
        QTRY_COMPARE_WITH_TIMEOUT(Sent().size(), 1, kWaitMs);
        QCOMPARE(Sent().at(0).value("n").toString(), QString("1"));
        Tool()->OnTick();
        QCOMPARE(Tool()->ProgressLabel()->text(), QString("Progress: 2/2"));
        QTRY_COMPARE_WITH_TIMEOUT(Sent().size(), 2, kWaitMs);
        QCOMPARE(Sent().at(1).value("n").toString(), QString("2"));
        // Compared as text, because the parsed value above would be the same with spaces around
        // the request.
        QCOMPARE(sent.at(1).at(0).toString(), second);

        // One paragraph per answer, each the box's answer frame.
        QTRY_COMPARE_WITH_TIMEOUT(Answers().size(), 2, kWaitMs);
        // Two blocks for two answers, so the gap measured below must come from paragraph spacing
        // and not from an empty paragraph.
        QCOMPARE(Tool()->AnswerPane()->document()->blockCount(), 2);
        // A blank line's height stands between two answers, as between two requests.
        QTextDocument* doc = Tool()->AnswerPane()->document();
        const QRectF firstAnswer = doc->documentLayout()->blockBoundingRect(doc->firstBlock());
        const QRectF secondAnswer = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
        const qreal gap = secondAnswer.top() - firstAnswer.bottom();
        // One pixel of tolerance, so that rounding in the layout doesn't fail the check.
        QVERIFY2(gap >= QFontMetricsF(doc->defaultFont()).lineSpacing() - 1, qPrintable(QString::number(gap)));
        for (const QString& answer : Answers())
            QCOMPARE(QJsonDocument::fromJson(answer.toUtf8()).object().value("type").toString(), QString("answer"));

        // Both requests are out, so this tick finds nothing left and ends the run.
        Tool()->OnTick();
        QVERIFY(!Tool()->Clock()->isActive());
        QCOMPARE(Tool()->StartButton()->text(), QString("Start"));
        QVERIFY(!Tool()->StartButton()->isChecked());
        // Still two after Start and three ticks: neither pressing Start nor the ending tick sends
        // anything.
        QCOMPARE(sent.size(), 2);
        // No export path: nothing is asked, the stop only notes it.
        QVERIFY(shell::LogContains("export file path is empty"));
    }

    void loopSendStartsAgainUntrimmed() {
        const QString first = Request("n", "1");
        // The leading space has to survive: with loop sending on, a request goes out as typed,
        // unlike in a one-shot run.
        const QString second = " " + Request("n", "2");
        Tool()->LoopSend()->setChecked(true);
        QSignalSpy sent(Tool(), &TcpTestWidget::send);
        StartRun(first + "\n\n" + second + "\n\n");
        Tool()->OnTick();
        Tool()->OnTick();
        QCOMPARE(sent.at(1).at(0).toString(), second);
        // Both answers must be in before the next tick clears the pane. One arriving later would
        // land in the new round and spoil the count of 1 below.
        QTRY_COMPARE_WITH_TIMEOUT(Answers().size(), 2, kWaitMs);
        // The third tick wraps round: it empties the pane, sends the first request again and sets
        // the progress back to 1/2.
        Tool()->OnTick();
        // Checked before events are processed again, so the third answer can't have arrived yet.
        QVERIFY(Answers().isEmpty());
        QCOMPARE(sent.at(2).at(0).toString(), first);
        QCOMPARE(Tool()->ProgressLabel()->text(), QString("Progress: 1/2"));
        QTRY_COMPARE_WITH_TIMEOUT(Sent().size(), 3, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Answers().size(), 1, kWaitMs);
    }

    void richPasteGivesPlainText() {
        PasteProbe editor;
        QMimeData rich;
        rich.setHtml("<b>bold</b> <i>words</i>");
        // The clipboard data offers both forms, so the editor has a real choice and must take the
        // plain one.
        rich.setText("bold words");
        editor.insertFromMimeData(&rich);
        QCOMPARE(editor.toPlainText(), QString("bold words"));
        QTextCursor cursor(editor.document());
        // A cursor's charFormat() describes the character before it. Position 1 therefore reads
        // the "b" of "bold", which would have the bold weight if the HTML had been inserted.
        cursor.setPosition(1);
        QVERIFY(cursor.charFormat().fontWeight() != QFont::Bold);
    }

    void textOutsideLatin1SurvivesSendingAndExport() {
        // The umlaut and sharp s exist in Latin-1 but the two Chinese characters don't, so a
        // Latin-1 conversion at any step from file to editor, box, pane and export would lose
        // them.
        const QString greeting = QString::fromUtf8("Gr\u00fc\u00dfe \u4f60\u597d");
        QFile requests(Path("requests.json"));
        QVERIFY(requests.open(QIODevice::WriteOnly));
        requests.write((Request("greeting", greeting) + "\n\n").toUtf8());
        requests.close();
        Tool()->RequestPath()->setText(requests.fileName());
        QTest::mouseClick(Button("Reload"), Qt::LeftButton);
        QVERIFY(Tool()->RequestEditor()->toPlainText().contains(greeting));
        Tool()->ExportPath()->setText(Path("answers.txt"));

        StartRun(Tool()->RequestEditor()->toPlainText());
        Tool()->OnTick();
        QTRY_COMPARE_WITH_TIMEOUT(Sent().size(), 1, kWaitMs);
        QCOMPARE(Sent().first().value("greeting").toString(), greeting);
        QTRY_COMPARE_WITH_TIMEOUT(Answers().size(), 1, kWaitMs);
        QVERIFY(Answers().first().contains(greeting));
        Tool()->OnTick();  // the end of the run exports
        QFile exported(Path("answers.txt"));
        // Read without waiting: the export has to be on disk when OnTick() returns.
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(exported.readAll()).contains(greeting));
        QCOMPARE(ToastText(Tool()), QString("save success"));
    }

    void failedExportShowsNoSuccess() {
        Tool()->AnswerPane()->append("some answer");
        // On Linux this device can be opened for writing, but the data is refused as if the disk
        // were full. The export thus fails while writing and not while opening.
        Tool()->ExportPath()->setText("/dev/full");
        Tool()->OnExportClicked();
        // It exists: replaced only once agreed.
        QVERIFY(Tool()->ReplaceQuestion());
        Tool()->ReplaceQuestion()->accept();
        QVERIFY(ToastText(Tool()).isEmpty());
        QVERIFY(shell::LogContains("cannot write the export file"));
    }

    // An export file that exists is replaced only once the user agrees; the save dialog's own
    // choice counts as agreeing (it asks itself).
    void existingExportIsReplacedOnlyWhenAsked_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }
    void existingExportIsReplacedOnlyWhenAsked() {
        QFETCH(bool, agree);
        QFile earlier(Path("earlier.txt"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier answers");
        earlier.close();
        Tool()->ExportPath()->setText(earlier.fileName());
        Tool()->AppendAnswer("new answer");
        // A run's stop exports too: it asks the same way.
        StartRun(Request("n", "1"));
        // No tick was made, so no request went out and the pane is empty when the stop exports it.
        Tool()->StopRun();
        KRMessageBox* question = Tool()->ReplaceQuestion();
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QVERIFY(question->message().contains(earlier.fileName()));
        // While the question is still open, the earlier content must be untouched; the file may
        // not be truncated ahead of the answer.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier answers"));
        earlier.close();
        if (agree) question->accept();
        else question->reject();
        // The question goes away through the event loop after it is answered, so its absence is
        // waited for.
        QTRY_VERIFY(!Tool()->ReplaceQuestion());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll().isEmpty(), agree);  // the run cleared the pane: its answers are none
        earlier.close();
        QCOMPARE(ToastText(Tool()), agree ? QString("save success") : QString());
    }

    // Without a request file there is no run, so nothing is written over the export file.
    void missingRequestFileWritesNothing() {
        QFile earlier(Path("kept.txt"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("kept");
        earlier.close();
        Tool()->ExportPath()->setText(earlier.fileName());
        // Takes away both sources of requests: the text in the editor here and the file on the
        // next line.
        Tool()->RequestEditor()->clear();
        Tool()->RequestPath()->setText(Path("absent.json"));
        QTest::mouseClick(Tool()->StartButton(), Qt::LeftButton);
        QVERIFY(!Tool()->Clock()->isActive());
        QCOMPARE(Tool()->StartButton()->text(), QString("Start"));
        QVERIFY(!Tool()->StartButton()->isChecked());
        QCOMPARE(ToastText(Tool()), QString("send file is not exists"));
        // A question here would mean that the refused start had gone on to the export that ends a
        // run.
        QVERIFY(!Tool()->ReplaceQuestion());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("kept"));
    }

    void missingRequestFileUnchecksStart() {
        Tool()->RequestPath()->setText(Path("no such file.json"));
        // The button is checkable and the click itself checks it, so a refused start has to
        // uncheck it again.
        QTest::mouseClick(Tool()->StartButton(), Qt::LeftButton);
        QCOMPARE(ToastText(Tool()), QString("send file is not exists"));
        QVERIFY(!Tool()->StartButton()->isChecked());
        Tool()->Clock()->stop();
    }

    void scriptRunsWithItsPathAsOneArgument() {
        const QString folder = Path("scripts & tools");
        QVERIFY(QDir().mkpath(folder));
        // Through a command line, the "&" would end the first command and start "touch second".
        const QString script = folder + "/run me&touch second";
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script finds its own folder through $0, so the marker lands beside it whatever the
        // current directory is. The file is given no execute permission, so it must be run by
        // handing its path to a shell.
        file.write("touch \"$(dirname \"$0\")/marker\"\n");
        file.close();
        // A "touch second" split off from the path would write into the current directory. Setting
        // that to the test's own folder puts the stray file where the check below looks.
        QDir::setCurrent(m_dir.path());
        Tool()->ScriptPath()->setText(script);
        Tool()->RunScriptCheck()->setChecked(true);
        StartRun(Request("n", "1"));
        Tool()->StopRun();
        QCOMPARE(ToastText(Tool()), QString("start run script"));
        // The script runs as a separate process, so its marker is waited for. The checks for
        // "second" come after it, when a split command would have had its chance to run.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/marker"), kWaitMs);
        QVERIFY(!QFile::exists(Path("second")));
        QVERIFY(!QFile::exists(folder + "/second"));
    }

    void emptyScriptPathIsNoted() {
        Tool()->ScriptPath()->clear();
        Tool()->RunScriptCheck()->setChecked(true);
        // StartRun() expects the run to begin, so the empty script path doesn't prevent a start;
        // it is reported only when the run stops.
        StartRun(Request("n", "1"));
        Tool()->StopRun();
        QCOMPARE(ToastText(Tool()), QString("script path is not exist"));
    }

    void managerOpensTheTool() {
        OVManager* manager = OVManager::ShareInstance();
        DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
        LoginInfo info = data->GetLoginInfo();
        info.SetSessionId("session");
        // GetLoginInfo() is read into a local copy, so the session id takes effect only once the
        // copy is written back.
        data->UpdateLoginInfo(info);
        manager->ShowAbout();
        // Emits the about window's signal directly in place of a click. The manager then makes a
        // controller of its own; m_c plays no part in this test.
        emit manager->About()->showApiTest();
        QTRY_VERIFY_WITH_TIMEOUT(manager->TcpTestController(), kWaitMs);
        QTRY_VERIFY(manager->TcpTestController()->Widget()->isVisible());
        QCOMPARE(static_cast<KRMessageBox*>(manager->TcpTestController()->Widget())->title(), QString("TCP test tool"));
    }
};

QTEST_MAIN(TestTcpTestTool)
#include "tst_tcp_test_tool.moc"
