// The cloud space's building blocks.
#include <QPushButton>
#include <QtTest>

#include "EditCloudFileWidget.h"
#include "KRInput.h"

class TestCloudSpace : public QObject {
    Q_OBJECT
private slots:
    void nameEditorShowsTheName_data();
    void nameEditorShowsTheName();
    void nameEditorOkNeedsAName();
    void newFolderNameIsLimited();
};

void TestCloudSpace::nameEditorShowsTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("shown");
    const QString longName = QStringLiteral("Chapter twelve revision sheet");  // longer than a new name may be
    QTest::newRow("file") << "a.pdf" << "pdf" << false << "a";
    QTest::newRow("only the trailing extension") << "a.pdf.bak.pdf" << "pdf" << false << "a.pdf.bak";
    QTest::newRow("extension spelt otherwise") << "A.PDF" << "pdf" << false << "A.PDF";
    QTest::newRow("folder with a dot") << "Unit 3.1" << "" << true << "Unit 3.1";
    QTest::newRow("folder named like a file") << "notes.pdf" << "pdf" << true << "notes.pdf";
    QTest::newRow("long name") << longName + QStringLiteral(".x") << "" << false << longName + QStringLiteral(".x");
    QTest::newRow("long file") << longName + QStringLiteral(".docx") << "docx" << false << longName;
}

void TestCloudSpace::nameEditorShowsTheName() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(bool, folder);
    QFETCH(QString, shown);
    CloudFileItem item;
    item.SetID(QStringLiteral("id1"));
    item.SetName(name);
    item.SetExtension(extension);
    item.SetIsDir(folder);
    EditCloudFileWidget editor;
    editor.SetFileItem(item);
    QCOMPARE(editor.Input()->text(), shown);
    QCOMPARE(editor.GetFileName(), shown);
    QCOMPARE(editor.title(), QStringLiteral("#1614"));
    QVERIFY(editor.button(QMessageBox::Ok)->isEnabled());
    // Ok renames to what is shown, never to a shortened name.
    QVERIFY(editor.Input()->lineEdit()->maxLength() >= shown.size());
}

void TestCloudSpace::nameEditorOkNeedsAName() {
    EditCloudFileWidget editor;
    editor.SetFileItem(CloudFileItem());
    QCOMPARE(editor.title(), QStringLiteral("#1612"));
    QPushButton* ok = editor.button(QMessageBox::Ok);
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(editor.Input()->lineEdit(), QStringLiteral("   "));
    QCoreApplication::processEvents();  // the check runs queued
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(editor.Input()->lineEdit(), QStringLiteral("Unit 5"));
    QTRY_VERIFY(ok->isEnabled());
    editor.Input()->lineEdit()->selectAll();
    QTest::keyClick(editor.Input()->lineEdit(), Qt::Key_Backspace);
    QTRY_VERIFY(!ok->isEnabled());
    QCOMPARE(editor.GetFileName(), QString());
}

void TestCloudSpace::newFolderNameIsLimited() {
    EditCloudFileWidget editor;
    editor.SetFileItem(CloudFileItem());
    QTest::keyClicks(editor.Input()->lineEdit(), QString(30, QLatin1Char('n')));
    QCOMPARE(editor.GetFileName().size(), EditCloudFileWidget::kMaxNewNameLength);
}

QTEST_MAIN(TestCloudSpace)
#include "tst_cloud_space.moc"
