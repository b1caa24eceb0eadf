// The cloud space's building blocks.
#include <QPushButton>
#include <QtTest>

#include "CommonTool.h"
#include "DownloadProgressBar.h"
#include "EditCloudFileWidget.h"
#include "KRInput.h"
#include "KRLocalization.h"

class TestCloudSpace : public QObject {
    Q_OBJECT
private slots:
    void nameEditorShowsTheName_data();
    void nameEditorShowsTheName();
    void nameEditorOkNeedsAName();
    void newFolderNameIsLimited();
    void sizeText_data();
    void sizeText();
    void iconPerFileType();
    void recordsShareFileItemData();
    void searchRequestResets();
    void progressBarDoneWidth_data();
    void progressBarDoneWidth();
};

// The name is cut at the first place where a dot and the record's extension occur: "a.pdf.bak.pdf"
// shows "a" and keeps ".pdf.bak.pdf". The match is case-sensitive, so "A.PDF" with "pdf" stays
// whole. An empty extension cuts nothing, which saves the dot in "Unit 3.1", and folders follow
// the same rule as files.
void TestCloudSpace::nameEditorShowsTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kept");  // the extension the field leaves out, which the line under it names
    const QString longName = QStringLiteral("Chapter twelve revision sheet");  // longer than a new name may be
    QTest::newRow("file") << "a.pdf" << "pdf" << false << "a" << ".pdf";
    QTest::newRow("extension twice") << "a.pdf.bak.pdf" << "pdf" << false << "a" << ".pdf.bak.pdf";
    QTest::newRow("extension spelt otherwise") << "A.PDF" << "pdf" << false << "A.PDF" << "";
    QTest::newRow("folder with a dot") << "Unit 3.1" << "" << true << "Unit 3.1" << "";
    QTest::newRow("folder with an extension") << "notes.pdf" << "pdf" << true << "notes" << ".pdf";
    QTest::newRow("long name") << longName + QStringLiteral(".x") << "" << false << longName + QStringLiteral(".x") << "";
    QTest::newRow("long file") << longName + QStringLiteral(".docx") << "docx" << false << longName << ".docx";
}

void TestCloudSpace::nameEditorShowsTheName() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(bool, folder);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    // The real texts, so that the line under the field shows the extension it names.
    qputenv("ORVANTA_TEXT_IDS", "0");
    // The guard switches the text numbers back on however the test ends, since a failing QCOMPARE
    // returns early. Other tests here compare with texts such as "#1612" and need the numbers.
    const auto ids = qScopeGuard([] { qputenv("ORVANTA_TEXT_IDS", "1"); });
    CloudFileItem item;
    item.SetID(QStringLiteral("id1"));
    item.SetName(name);
    item.SetExtension(extension);
    item.SetIsDir(folder);
    EditCloudFileWidget editor;
    editor.SetFileItem(item);
    QCOMPARE(editor.Input()->text(), shown);
    QCOMPARE(editor.GetFileName(), shown);
    // The line under the field is there exactly when something was left out. The next check cannot
    // tell this for an empty "kept", because every string contains the empty one.
    QCOMPARE(editor.Input()->tip().isEmpty(), kept.isEmpty());
    QVERIFY2(editor.Input()->tip().contains(kept), qPrintable(editor.Input()->tip()));
    QCOMPARE(editor.title(), kr::Text(1614));
    // The field starts filled, so Ok is available before anything is typed.
    QVERIFY(editor.button(QMessageBox::Ok)->isEnabled());
    // Ok renames to what is shown, never to a shortened name.
    QVERIFY(editor.Input()->lineEdit()->maxLength() >= shown.size());
    // Ok without a change gives the name back, extension and all.
    QCOMPARE(EditCloudFileWidget::RenamedName(item, editor.GetFileName()), name);
}

void TestCloudSpace::nameEditorOkNeedsAName() {
    EditCloudFileWidget editor;
    // An item without an id or name makes the editor ask for a new folder, with text 1612 as its
    // title in place of the 1614 used for renaming.
    editor.SetFileItem(CloudFileItem());
    QCOMPARE(editor.title(), QStringLiteral("#1612"));
    QPushButton* ok = editor.button(QMessageBox::Ok);
    QVERIFY(!ok->isEnabled());
    // A name of nothing but spaces counts as no name.
    QTest::keyClicks(editor.Input()->lineEdit(), QStringLiteral("   "));
    QCoreApplication::processEvents();  // the check runs queued
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(editor.Input()->lineEdit(), QStringLiteral("Unit 5"));
    // Polled because the queued check needs a turn of the event loop after the typing. Emptying
    // the field again must switch Ok off as well, not just leave it as it was.
    QTRY_VERIFY(ok->isEnabled());
    editor.Input()->lineEdit()->selectAll();
    QTest::keyClick(editor.Input()->lineEdit(), Qt::Key_Backspace);
    QTRY_VERIFY(!ok->isEnabled());
    QCOMPARE(editor.GetFileName(), QString());
}

// Thirty letters are typed one by one, and those beyond the limit are dropped while the first ones
// stay. The limit is for new names; an existing longer name is still shown whole when renaming.
void TestCloudSpace::newFolderNameIsLimited() {
    EditCloudFileWidget editor;
    editor.SetFileItem(CloudFileItem());
    QTest::keyClicks(editor.Input()->lineEdit(), QString(30, QLatin1Char('n')));
    QCOMPARE(editor.GetFileName().size(), EditCloudFileWidget::kMaxNewNameLength);
}

// Units change at 1024, so 1023 is still "B". 1536 / 1024 gives "1.5 KB", 734003200 / 1048576
// gives exactly "700 MB", and a fraction of zero is not written. Negative sizes read as nothing,
// and past TB the number just grows.
void TestCloudSpace::sizeText_data() {
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0LL << "0 B";
    QTest::newRow("negative") << -5LL << "0 B";
    QTest::newRow("bytes") << 1023LL << "1023 B";
    QTest::newRow("one KB") << 1024LL << "1 KB";
    QTest::newRow("one and a half KB") << 1536LL << "1.5 KB";
    QTest::newRow("over 100 of a unit") << 150LL * 1024 << "150 KB";
    QTest::newRow("MB") << 734003200LL << "700 MB";
    // The LL suffix makes the product 64-bit; 5 * 1024 * 1024 * 1024 does not fit a 32-bit int.
    QTest::newRow("GB") << 5LL * 1024 * 1024 * 1024 << "5 GB";
    QTest::newRow("beyond TB stays TB") << 2048LL * 1024 * 1024 * 1024 * 1024 << "2048 TB";
}

void TestCloudSpace::sizeText() {
    QFETCH(qlonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(CommonTool::CalculateSize(bytes), text);
}

// Walks the types as a run of numbers, so a type added between the two ends is tested too and
// needs a picture of its own. QImage compares pixels, which also catches one picture used for two
// types.
void TestCloudSpace::iconPerFileType() {
    QList<QImage> seen;
    for (int type = CommonTool::kCloudFolder; type <= CommonTool::kCloudOther; ++type) {
        const QImage icon = CommonTool::GetCloudFileIconByType(type).toImage();
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(type)));
        QVERIFY2(!seen.contains(icon), qPrintable(QString::number(type)));
        seen << icon;
    }
    // An unknown type falls back to the picture of the last one, kCloudOther.
    QCOMPARE(CommonTool::GetCloudFileIconByType(99).toImage(), seen.last());
}

void TestCloudSpace::recordsShareFileItemData() {
    CloudDownloadModel download;
    download.SetPropertyWithJsonObject(QJsonObject{{"ID", "d1"}, {"Name", "a.mp4"}, {"Type", 2}, {"Status", 5}});
    QCOMPARE(download.GetID(), QStringLiteral("d1"));
    QCOMPARE(download.GetName(), QStringLiteral("a.mp4"));
    QCOMPARE(download.GetType(), 2);
    // Status 5 is the value that counts as finished.
    QVERIFY(download.IsFinished());
    const CloudDownloadModel copy = download;
    QCOMPARE(copy.GetID(), QStringLiteral("d1"));
    QCOMPARE(download.JsonObject().value(QStringLiteral("Name")).toString(), QStringLiteral("a.mp4"));
    // Writes through the base class and reads through the derived one, to prove that both see one
    // and the same Type and no second copy of it exists.
    FileItemData* base = &download;
    base->SetType(3);
    base->OnTypeChanged();
    QCOMPARE(download.GetType(), 3);

    CloudFileItem item;
    item.SetPropertyWithJsonObject(QJsonObject{{"ID", "f1"}, {"Name", "Unit 3.1"}, {"IsDir", true}, {"IsFixed", 1}});
    // Items travel through models and signals inside a QVariant, so the type must be known to Qt
    // under its plain name and come out with its fields intact.
    const QVariant held = QVariant::fromValue(item);
    QCOMPARE(QMetaType::type("CloudFileItem"), held.userType());
    QCOMPARE(held.value<CloudFileItem>().GetName(), QStringLiteral("Unit 3.1"));
    QVERIFY(held.value<CloudFileItem>().IsFixedItem());
}

// A request object can be used again after ResetRequest, so nothing of the previous query may
// stay: the key and the size are cleared, and so is a filter such as "only images" before "only
// videos" is set.
void TestCloudSpace::searchRequestResets() {
    PageSearchAllManager search;
    search.SetKey(QStringLiteral("unit"));
    search.SetSize(10000);
    search.ResetRequest();
    QCOMPARE(search.GetKey(), QString());
    QCOMPARE(search.GetSize(), 0);
    PageQueryFileManager files;
    files.SetOnlyImage(true);
    files.ResetRequest();
    files.SetOnlyVideo(true);
    QVERIFY(!files.GetOnlyImage());
    QVERIFY(files.GetOnlyVideo());
}

// The done part is the given width times value / maximum, so 130 * 50 / 100 = 65. A maximum of 0
// must give 0 and not a division by zero.
void TestCloudSpace::progressBarDoneWidth_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::newRow("half") << 100 << 50 << 65;
    QTest::newRow("full") << 100 << 100 << 130;
    QTest::newRow("empty range") << 0 << 0 << 0;
    QTest::newRow("nothing yet") << 100 << 0 << 0;
}

void TestCloudSpace::progressBarDoneWidth() {
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, width);
    DownloadProgressBar bar;
    // The range comes before the value, because QProgressBar ignores a value outside its current
    // range.
    bar.setRange(0, maximum);
    bar.setValue(value);
    QCOMPARE(bar.DoneWidth(130), width);
    QVERIFY(!bar.isTextVisible());
}

QTEST_MAIN(TestCloudSpace)
#include "tst_cloud_space.moc"
