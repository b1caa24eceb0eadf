/*
 * Checks generated classes by sending JSON through them, and checks the generator by running it on
 * tables with a mistake in them. The record tests fill an object with SetPropertyWithJsonObject,
 * then read it through getters or JsonObject and copy it. The cloud test sends a real HTTP request
 * to a small server inside the same process, so both sides advance only while the event loop
 * spins. The refusal test starts Python as a child process and reads its exit code and error text.
 * PYTHON3 and GEN_API_SCRIPT have to be defined by the build.
 */
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <QTcpServer>
#include <QTcpSocket>

#include "EduCloudLoginApiResponse.h"
#include "HttpApiManager.h"
#include "UserModifyPwdApiManager.h"

#include "ClassModelSyncData.h"
#include "Device.h"
#include "GenLists.h"
#include "GenTexts.h"
#include "TextBound.h"
#include "OLCRRoom.h"
#include "TestNet.h"

// Records made by cmake/gen_api.py from gentest.json, and the tables the generator refuses.
class TestApiGen : public QObject {
    Q_OBJECT
private slots:
    // Qt Test does not run a slot ending in _data as a test: it calls it first to fill a table,
    // then runs the slot of the same name once for each row. QFETCH finds a column by name and
    // type, so both have to match addColumn.
    void listRoundTrip_data();
    void listRoundTrip();
    void scalarsAndNested();
    void outsideTextsBounded_data();
    void outsideTextsBounded();
    void classroomRecordsNest();
    void handWrittenComparisons();
    void refusedTables_data();
    void refusedTables();
    void cloudAnswersAndToken_data();
    void cloudAnswersAndToken();
};

void TestApiGen::listRoundTrip_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonArray>("values");
    // 2147483647 is the largest 32-bit int, so this row covers the upper end of the range.
    QTest::newRow("int") << "Ints" << QJsonArray{1, -2, 2147483647};
    QTest::newRow("uint") << "UInts" << QJsonArray{0, 7};
    QTest::newRow("bool") << "Bools" << QJsonArray{true, false};
    QTest::newRow("QString") << "Strings" << QJsonArray{"a", "b c"};
    // 4294967301 is 2^32 + 5: a value squeezed through 32 bits anywhere on the way would come back
    // as 5.
    QTest::newRow("qlonglong") << "Longs" << QJsonArray{-5, qint64(4294967301)};
    QTest::newRow("qulonglong") << "ULongs" << QJsonArray{2, 42};
    // Both numbers are exact in binary, so the round trip can be compared without a tolerance.
    QTest::newRow("double") << "Doubles" << QJsonArray{0.5, -2.25};
    // The second item has Size 0 on purpose: a writer that left out zero members would return a
    // different object and fail the comparison.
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
    // The explicit check prints the whole written object on failure, which shows whether the key
    // is missing or spelt differently.
    QVERIFY2(written.contains(field), qPrintable(QString::fromUtf8(QJsonDocument(written).toJson())));
    QCOMPARE(written.value(field).toArray(), values);

    GenLists copy;
    // Assigned to an existing object rather than initialised from record, so that operator= is
    // tested and not the copy constructor.
    copy = record;
    QCOMPARE(copy.JsonObject(), written);
}

// Big and Huge lie above 2^32, at 2^32 + 5 and 2^32 + 6, so a 32-bit step would show up as 5 and
// 6. JSON numbers are doubles, which hold integers of this size exactly.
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
    // Longs was not in the JSON, and a list field that is not mentioned has to stay empty.
    QCOMPARE(record.GetLongs(), QList<long long>());
}

// Texts that a record declares as names or texts are cut as they are read, whatever their length;
// other fields (ids) keep every character.
void TestApiGen::outsideTextsBounded_data() {
    // length is the size of the text sent in; title and body are the sizes expected back from a
    // field declared as a name and from one declared as a text.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("body");
    // The rows rely on the name bound being smaller than the text bound: a text one character past
    // the name bound is cut in Title but has to come through whole in Body.
    const int name = text_bound::kMaxNameLength;
    const int text = text_bound::kMaxTextLength;
    QTest::newRow("short") << 10 << 10 << 10;
    QTest::newRow("a name's bound") << name << name << name;
    QTest::newRow("one past a name's bound") << name + 1 << name << name + 1;
    QTest::newRow("one past a text's bound") << text + 1 << name << text;
    QTest::newRow("5 MB") << 5 * 1024 * 1024 << name << text;
}

void TestApiGen::outsideTextsBounded() {
    QFETCH(int, length);
    QFETCH(int, title);
    QFETCH(int, body);
    const QString long_(length, QLatin1Char('x'));
    GenTexts record;
    // The long text stands first in Lines and last in Items, next to a short one. This shows that
    // each element is cut on its own and that its neighbour and the order are kept.
    record.SetPropertyWithJsonObject(QJsonObject{
        {"Title", long_}, {"Body", long_}, {"Lines", QJsonArray{long_, "a"}}, {"Items", QJsonArray{"b", long_}},
        {"Id", long_}});
    QCOMPARE(record.GetTitle().size(), title);
    QCOMPARE(record.GetBody().size(), body);
    QCOMPARE(record.GetLines().size(), 2);
    QCOMPARE(record.GetLines().first().size(), body);
    QCOMPARE(record.GetLines().last(), QStringLiteral("a"));
    QCOMPARE(record.GetItems().size(), 2);
    QCOMPARE(record.GetItems().first(), QStringLiteral("b"));
    QCOMPARE(record.GetItems().last().size(), body);
    QCOMPARE(record.GetId().size(), length);
    // A cut title ends in an ellipsis that counts towards the bound. One character past the bound,
    // the title comes back at exactly the bound with the ellipsis as its last character; a title
    // that just fits has none.
    QCOMPARE(record.GetTitle().endsWith(QChar(0x2026)), title < length);
    GenTexts copy;
    copy = record;
    QCOMPARE(copy.GetBody(), record.GetBody());
    // The program's own setter calls are bounded too.
    copy.SetTitle(long_);
    QCOMPARE(copy.GetTitle().size(), title);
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
    // The second room is built from the first one's own output, so a key that is written under one
    // name and read under another would be lost here.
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
    // QList compares its elements with their operator==, so this also proves that the added
    // operator is found from inside Qt's template.
    QVERIFY(QList<ClassModelSyncData>{a} == QList<ClassModelSyncData>{b});

    Device one, two;
    one.SetHWId("H");
    two.SetHWId("H");
    two.SetLocalIpv4(testnet::Loopback());  // where it was heard does not count
    QVERIFY(one == two);
    // Only the name changes here, so the inequality below shows that the name counts in the
    // comparison while the address does not.
    two.SetFriendName("Room 2");
    QVERIFY(one != two);
}

// Each row is a complete table with one mistake, and error is a fragment that the script's message
// has to contain. The fragment names the mistake, so a table refused for another reason still
// fails the test.
void TestApiGen::refusedTables_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown kind") << QByteArray(R"({"managers": {"PingManager": {"kind": "gett"}}})")
                                  << "PingManager has the unknown kind \"gett\"";
    // This row and the next check the rule in both directions: the kind notify needs a name ending
    // in NotifyManager, and such a name needs that kind.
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
    QTest::newRow("unknown cloud base")
        << QByteArray(R"({"cloud": {"PingApiManager": {"path": "/p", "base": "ApiManager"}}})") << "unknown base ApiManager";
    QTest::newRow("token request without token")
        << QByteArray(R"({"cloud": {"PingApiManager": {"path": "/p", "base": "EduCloudTokenApiManager"}}})")
        << "needs the field LoginToken";
    QTest::newRow("name of another type")
        << QByteArray(R"({"records": {"R": {"names": ["A"], "fields": {"A": "int"}}}})") << "the names entry A is not a field of type QString";
    QTest::newRow("name of no field")
        << QByteArray(R"({"records": {"R": {"names": ["B"], "fields": {"A": "QString"}}}})") << "the names entry B is not a field";
    QTest::newRow("name and text at once")
        << QByteArray(R"({"records": {"R": {"names": ["A"], "texts": ["A"], "fields": {"A": "QString"}}}})")
        << "both a name and a text";
    QTest::newRow("data not a record")
        << QByteArray(R"({"responses": {"PingApiResponse": {"base": "HttpApiResponse", "data": "Nope"}}})")
        << "data must be a record";
}

// A cloud answer read as one record, copied whole; a token request sends its token as a bearer
// header only, and every coded answer reaches the success signal while an HTTP error keeps its status.
void TestApiGen::cloudAnswersAndToken_data() {
    // status is the HTTP status sent by the server, code is the number in the JSON body, and
    // succeeded says which of the two signals is expected.
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("code 0") << QByteArray("200 OK") << 0 << true;
    QTest::newRow("refusal code") << QByteArray("200 OK") << 1281 << true;
    QTest::newRow("HTTP 401") << QByteArray("401 Unauthorized") << 401 << false;
}

void TestApiGen::cloudAnswersAndToken() {
    QFETCH(QByteArray, status);
    QFETCH(int, code);
    QFETCH(bool, succeeded);
    QTcpServer server;
    // Port 0 lets the system pick a free port, so parallel test runs do not collide. serverPort()
    // reads it back for the base address.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            received += socket->readAll();
            const int end = received.indexOf("\r\n\r\n");
            // TCP may deliver the request in pieces, so the server waits until it has the blank
            // line after the headers and a closing brace from the JSON body. Answering earlier
            // could leave received without the part that is checked below.
            if (end < 0 || !received.contains("}")) return;
            const QByteArray body = QStringLiteral("{\"code\":%1,\"message\":\"m\",\"data\":{}}").arg(code).toUtf8();
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Data already written is still sent before the socket closes, so the answer is not
            // cut short.
            socket->disconnectFromHost();
        });
    });
    // The base address is set through a static call rather than on the request, so it has to be in
    // place before LoadData.
    HttpApiManager::SetBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    UserModifyPwdApiManager request;
    request.SetLoginToken(QStringLiteral("tok-123"));
    request.SetPassword(QStringLiteral("old"));
    // Both spies have to exist before LoadData, or an early signal would go uncounted.
    QSignalSpy ok(&request, &HttpApiManager::callApiSucceed);
    QSignalSpy failed(&request, &HttpApiManager::callApiFailed);
    request.LoadData();
    // Waiting for either signal ends the wait at once on the wrong outcome too; the comparison
    // further down then says which one came.
    QTRY_VERIFY(ok.size() + failed.size() == 1);
    QVERIFY(received.contains("Authorization: Bearer tok-123"));
    // The token is expected in the headers, so the search for a leak is limited to what follows
    // the blank line.
    const QByteArray body = received.mid(received.indexOf("\r\n\r\n"));
    QVERIFY(!body.contains("tok-123"));
    QVERIFY(body.contains("\"Password\":\"old\""));
    QCOMPARE(ok.size(), succeeded ? 1 : 0);
    if (!succeeded) QCOMPARE(failed.first().first().toInt(), code);

    EduCloudLoginApiResponse answer;
    answer.SetAnswer(QJsonObject{{"code", 0}, {"data", QJsonObject{{"Token", "t"}, {"LoginType", 2},
                                                                   {"Children", QJsonArray{QJsonObject{{"Id", "c-1"}}}}}}});
    // Built with the copy constructor, so the getters below show that the nested record and its
    // list of children were copied along.
    const EduCloudLoginApiResponse copy(answer);
    QCOMPARE(copy.GetData().GetToken(), QStringLiteral("t"));
    QCOMPARE(copy.GetData().GetLoginType(), 2);
    QCOMPARE(copy.GetData().GetChildren().size(), 1);
}

void TestApiGen::refusedTables() {
    QFETCH(QByteArray, table);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("bad.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(table);
    // Closing flushes the buffered table to disk before the script opens it.
    file.close();
    QProcess gen;
    gen.start(PYTHON3, {GEN_API_SCRIPT, dir.filePath("out"), file.fileName()});
    // Python starting on a busy machine can take longer than any fixed bound; ctest's time-out ends a hang.
    QVERIFY(gen.waitForFinished(-1));
    // Python also exits with 1 on an uncaught exception, so the code alone does not prove a
    // refusal; the message check below does.
    QCOMPARE(gen.exitCode(), 1);
    const QString stderrText = QString::fromUtf8(gen.readAllStandardError());
    QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
    // A refused table must not leave a header behind that a later build could pick up.
    QVERIFY(!QFile::exists(dir.filePath("out/api_bad.h")));
}

// Creates a QCoreApplication, which gives the sockets and the child process their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestApiGen)
#include "tst_api_gen.moc"
