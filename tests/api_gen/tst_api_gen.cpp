#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ClassModelSyncData.h"
#include "Device.h"
#include "GenLists.h"
#include "OLCRRoom.h"
#include "TestNet.h"

// Records made by cmake/gen_api.py from gentest.json, and the tables the generator refuses.
class TestApiGen : public QObject {
    Q_OBJECT
private slots:
    void listRoundTrip_data();
    void listRoundTrip();
    void scalarsAndNested();
    void classroomRecordsNest();
    void handWrittenComparisons();
    void refusedTables_data();
    void refusedTables();
};

void TestApiGen::listRoundTrip_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonArray>("values");
    QTest::newRow("int") << "Ints" << QJsonArray{1, -2, 2147483647};
    QTest::newRow("uint") << "UInts" << QJsonArray{0, 7};
    QTest::newRow("bool") << "Bools" << QJsonArray{true, false};
    QTest::newRow("QString") << "Strings" << QJsonArray{"a", "b c"};
    QTest::newRow("qlonglong") << "Longs" << QJsonArray{-5, qint64(4294967301)};
    QTest::newRow("qulonglong") << "ULongs" << QJsonArray{2, 42};
    QTest::newRow("double") << "Doubles" << QJsonArray{0.5, -2.25};
    QTest::newRow("record") << "Items"
                            << QJsonArray{QJsonObject{{"Name", "x"}, {"Size", 1}}, QJsonObject{{"Name", "y"}, {"Size", 0}}};
}

// Each list kind is read through its setter and written through its getter.
void TestApiGen::listRoundTrip() {
    QFETCH(QString, field);
    QFETCH(QJsonArray, values);
    GenLists record;
    record.SetPropertyWithJsonObject(QJsonObject{{field, values}});
    const QJsonObject written = record.JsonObject();
    QVERIFY2(written.contains(field), qPrintable(QString::fromUtf8(QJsonDocument(written).toJson())));
    QCOMPARE(written.value(field).toArray(), values);

    GenLists copy;
    copy = record;
    QCOMPARE(copy.JsonObject(), written);
}

void TestApiGen::scalarsAndNested() {
    GenLists record;
    record.SetPropertyWithJsonObject(QJsonObject{{"Tags", QJsonArray{"t"}},
                                                 {"Big", 4294967301.0},
                                                 {"Huge", 4294967302.0},
                                                 {"Item", QJsonObject{{"Name", "n"}, {"Size", 3}}}});
    QCOMPARE(record.GetTags(), QStringList{"t"});
    QCOMPARE(record.GetBig(), Q_INT64_C(4294967301));
    QCOMPARE(record.GetHuge(), Q_UINT64_C(4294967302));
    QCOMPARE(record.GetItem().GetName(), QStringLiteral("n"));
    QCOMPARE(record.GetItem().GetSize(), 3);
    QCOMPARE(record.GetLongs(), QList<long long>());
}

// Common's classroom records: a room holds classrooms that hold classes, two list levels deep.
void TestApiGen::classroomRecordsNest() {
    OLCRRoom room;
    room.SetPropertyWithJsonObject(QJsonObject{
        {"SlaveClasses", QJsonArray{QJsonObject{{"EduUuid", "u1"},
                                                {"ClassList", QJsonArray{QJsonObject{{"ClassId", "c1"}}}}}}}});
    QCOMPARE(room.GetSlaveClasses().size(), 1);
    QCOMPARE(room.GetSlaveClasses()[0].GetEduUuid(), QStringLiteral("u1"));
    QCOMPARE(room.GetSlaveClasses()[0].GetClassList().size(), 1);
    QCOMPARE(room.GetSlaveClasses()[0].GetClassList()[0].GetClassId(), QStringLiteral("c1"));
    OLCRRoom copy;
    copy.SetPropertyWithJsonObject(room.JsonObject());
    QCOMPARE(copy.JsonObject(), room.JsonObject());
}

// The operators that records/ adds to generated records.
void TestApiGen::handWrittenComparisons() {
    ClassModelSyncData a, b;
    a.SetClassId("c");
    QVERIFY(a != b);
    b.SetClassId("c");
    QVERIFY(a == b);
    QVERIFY(QList<ClassModelSyncData>{a} == QList<ClassModelSyncData>{b});

    Device one, two;
    one.SetHWId("H");
    two.SetHWId("H");
    two.SetLocalIpv4(testnet::Loopback());  // where it was heard does not count
    QVERIFY(one == two);
    two.SetFriendName("Room 2");
    QVERIFY(one != two);
}

void TestApiGen::refusedTables_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown kind") << QByteArray(R"({"managers": {"PingManager": {"kind": "gett"}}})")
                                  << "PingManager has the unknown kind \"gett\"";
    QTest::newRow("notify kind, plain name") << QByteArray(R"({"managers": {"PingManager": {"kind": "notify"}}})")
                                             << "ends in NotifyManager";
    QTest::newRow("notify name, other kind")
        << QByteArray(R"({"managers": {"PingNotifyManager": {"kind": "get"}}})") << "ends in NotifyManager";
    QTest::newRow("list of string lists")
        << QByteArray(R"({"records": {"R": {"fields": {"A": "[QStringList]"}}}})") << "a list of QStringList";
    QTest::newRow("unknown type") << QByteArray(R"({"records": {"R": {"fields": {"A": "[qint64]"}}}})")
                                  << "unknown type [qint64]";
    QTest::newRow("unknown key") << QByteArray(R"({"managers": {"PingManager": {"push": ["Ping"]}}})")
                                 << "unknown key push";
    QTest::newRow("unknown section") << QByteArray(R"({"record": {}})") << "unknown section record";
    QTest::newRow("not a manager name") << QByteArray(R"({"managers": {"Ping": {}}})") << "must end in Manager";
}

void TestApiGen::refusedTables() {
    QFETCH(QByteArray, table);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("bad.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    QProcess gen;
    gen.start(PYTHON3, {GEN_API_SCRIPT, dir.filePath("out"), file.fileName()});
    // Python starting on a busy machine can take longer than any fixed bound; ctest's time-out ends a hang.
    QVERIFY(gen.waitForFinished(-1));
    QCOMPARE(gen.exitCode(), 1);
    const QString stderrText = QString::fromUtf8(gen.readAllStandardError());
    QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
    QVERIFY(!QFile::exists(dir.filePath("out/api_bad.h")));
}

QTEST_GUILESS_MAIN(TestApiGen)
#include "tst_api_gen.moc"
