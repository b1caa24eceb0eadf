/*
 * Qt Test cases that pin how JSON text, objects and files move into a Record and back out. Most
 * cases fill a record, inspect its public fields, then write it and check keys and values. Others
 * preset fields with marker values and show that refused or mismatched input leaves them alone.
 * Around every case a message handler collects debug output in a global list, so tests can also
 * require a certain message or none. Functions ending in _data supply the rows for the test of the
 * same name.
 */
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "KRJsonReader.h"
#include "TestRecords.h"

using KeyMap = QMap<QString, QString>;

namespace {
// Uses Qt's own parser, not KRJsonReader. Malformed text gives an empty object without any error,
// so literals passed here must be valid.
QJsonObject Parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Shared by the handler and the tests. The handler is a plain function with no instance to write
// to, hence the globals.
QStringList g_debugLines;
QtMessageHandler g_previous = nullptr;
// Keeps debug lines only; warnings and other messages are dropped, not forwarded to the previous
// handler.
void Capture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtDebugMsg) {
        g_debugLines << msg;
        QVERIFY2(ctx.file == nullptr, "library debug lines carry no file context");
    }
}
}  // namespace

class TestJson : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no case sees lines from
    // an earlier one.
    void init() {
        g_debugLines.clear();
        g_previous = qInstallMessageHandler(Capture);
    }
    // Puts the former handler back, so that Qt Test's own reporting works again between cases.
    void cleanup() { qInstallMessageHandler(g_previous); }

    void scalarsRoundTrip() {
        Record r;
        // Big is 2^33 + 5, too large for 32 bits, so a path that narrows to int would show up.
        r.SetPropertyWithJsonObject(Parse(R"({"Title":"Room","Number":7,"Flag":true,"Ratio":0.5,"Big":8589934597})"));
        QCOMPARE(r.m_title, QString("Room"));
        QCOMPARE(r.m_number, 7);
        QCOMPARE(r.m_flag, true);
        QCOMPARE(r.m_ratio, 0.5);
        QCOMPARE(r.m_big, 8589934597LL);
        const QJsonObject out = r.JsonObject();
        QCOMPARE(out.value("Title").toString(), QString("Room"));
        QCOMPARE(out.value("Number").toInt(), 7);
        QCOMPARE(out.value("Big").toVariant().toLongLong(), 8589934597LL);
        // QObject brings its own objectName property; by default it must not leak into the output.
        QVERIFY(!out.contains("objectName"));
        // Keys come out sorted, compact, with whole numbers.
        QVERIFY(r.JsonString().startsWith(R"({"Big":8589934597,"Children":[],"Flag":true,)"));
    }

    void keyRules_data() {
        QTest::addColumn<KeyMap>("replaced");
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expectRenamed");   // value of m_renamed after reading
        QTest::addColumn<QString>("expectKeyOut");    // key under which it is written ("" = absent)
        QTest::addColumn<QString>("expectObjName");   // objectName after reading
        using M = KeyMap;
        QTest::newRow("own name") << M{} << QStringList{} << R"({"Renamed":"a"})" << "a" << "Renamed" << "";
        // Both keys are present, and only "other" counts: the result is "b", and "x" under the
        // original name is ignored.
        QTest::newRow("replaced key read and written")
            << M{{"Renamed", "other"}} << QStringList{} << R"({"other":"b","Renamed":"x"})" << "b" << "other" << "";
        QTest::newRow("ignoring the property name does not ignore a replaced key")
            << M{{"Renamed", "other"}} << QStringList{"Renamed"} << R"({"other":"c"})" << "c" << "other" << "";
        // Ignoring works on the JSON key. Renamed maps to "other", "other" is ignored, so it is
        // neither read nor written.
        QTest::newRow("ignoring the replaced key") << M{{"Renamed", "other"}} << QStringList{"other"}
                                                   << R"({"other":"d"})" << "" << "" << "";
        QTest::newRow("ignored case-sensitively")
            << M{} << QStringList{"renamed"} << R"({"Renamed":"e"})" << "e" << "Renamed" << "";
        // Neither m_renamed nor the QObject name receives "f", and nothing is written for the
        // property.
        QTest::newRow("property mapped to objectName is never mapped")
            << M{{"Renamed", "objectName"}} << QStringList{} << R"({"objectName":"f"})" << "" << "" << "";
        // Renaming objectName opts it in: "g" lands in objectName(), while Renamed keeps its own
        // key.
        QTest::newRow("objectName replaced becomes a member")
            << M{{"objectName", "name"}} << QStringList{} << R"({"name":"g"})" << "" << "Renamed" << "g";
    }
    void keyRules() {
        // The KeyMap alias is needed because the macro would split QMap<QString, QString> at its
        // comma.
        QFETCH(KeyMap, replaced);
        QFETCH(QStringList, ignored);
        QFETCH(QString, input);
        QFETCH(QString, expectRenamed);
        QFETCH(QString, expectKeyOut);
        QFETCH(QString, expectObjName);
        Record r;
        // The rules must be in place before reading, since the record's overrides return these
        // fields.
        r.replaced = replaced;
        r.ignored = ignored;
        r.SetPropertyWithString(input);
        QCOMPARE(r.m_renamed, expectRenamed);
        QCOMPARE(r.objectName(), expectObjName);
        // A new value tells the written text apart from what was read, and makes the property
        // non-empty in rows that read nothing.
        r.m_renamed = "out";
        const QJsonObject out = r.JsonObject();
        // Checks both possible keys, so a property that should be absent cannot hide under the
        // other name.
        if (expectKeyOut.isEmpty()) {
            QVERIFY(!out.contains("Renamed") && !out.contains("other"));
        } else {
            QCOMPARE(out.value(expectKeyOut).toString(), QString("out"));
            QCOMPARE(out.keys().count(expectKeyOut), 1);
        }
        if (!expectObjName.isEmpty()) {
            QCOMPARE(out.value("name").toString(), expectObjName);
        }
    }

    void simpleLists() {
        Record r;
        // The numbers sit at type edges: 4294967301 is 2^32 + 5 and would become 5 if cut to 32
        // bits, and 4294967295 is the largest uint.
        r.SetPropertyWithString(QStringLiteral(
            R"({"Ints":[1,-2,3],"Bools":[true,false],"Doubles":[1.5],"Strings":["a","b"],)"
            R"("Longs":[4294967301,-4294967301],"UInts":[4294967295],"ULongs":[9007199254740993],)"
            R"("Unmapped":[9],"Tags":["x",5,"y"]})"));
        QCOMPARE(r.m_ints, (QList<int>{1, -2, 3}));
        QCOMPARE(r.m_bools, (QList<bool>{true, false}));
        QCOMPARE(r.m_doubles, (QList<double>{1.5}));
        QCOMPARE(r.m_strings, (QList<QString>{"a", "b"}));
        // 64-bit values arrive whole.
        QCOMPARE(r.m_longs, (QList<long long>{4294967301LL, -4294967301LL}));
        QCOMPARE(r.m_uints, (QList<uint>{4294967295u}));
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. The check accepts the exact
        // value as well as the rounded 2^53.
        QVERIFY(r.m_ulongs.size() == 1 && r.m_ulongs[0] >= 9007199254740992ULL);
        QVERIFY(r.m_unmapped.isEmpty());  // no element type: not read
        // The number 5 is not a string and turns into an empty one. It keeps its place, so later
        // tags do not shift.
        QCOMPARE(r.m_tags, (QStringList{"x", "", "y"}));

        // Set directly, because reading left it empty; otherwise its absence below could be put
        // down to the list being empty.
        r.m_unmapped = {1};
        const QJsonObject out = r.JsonObject();
        QCOMPARE(out.value("Ints").toArray(), QJsonArray({1, -2, 3}));
        QCOMPARE(out.value("Strings").toArray(), QJsonArray({"a", "b"}));
        QCOMPARE(out.value("Longs").toArray().at(0).toVariant().toLongLong(), 4294967301LL);
        QCOMPARE(out.value("Longs").toArray().at(1).toVariant().toLongLong(), -4294967301LL);
        QCOMPARE(out.value("UInts").toArray().at(0).toVariant().toLongLong(), 4294967295LL);
        QCOMPARE(out.value("Tags").toArray(), QJsonArray({"x", "", "y"}));
        QVERIFY(!out.contains("Unmapped"));  // no element type: not written
        // Written text keeps whole values too.
        QVERIFY(r.JsonString().contains("[4294967301,-4294967301]"));
        QVERIFY(r.JsonString().contains("[4294967295]"));
    }

    // Every number maps to one 64-bit value (negatives and overflow clamped, fractions cut) that
    // writes back unchanged.
    void sixtyFourBitListsClamp_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("expected");
        const quint64 uMax = std::numeric_limits<quint64>::max();
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("unsigned, negative") << "ULongs" << "[-10000000000,-1]" << QVariantList{0ULL, 0ULL};
        QTest::newRow("unsigned, past 2^64") << "ULongs" << "[18446744073709551615,1e30]" << QVariantList{uMax, uMax};
        // 10^19 lies between 2^63 and 2^64, so it survives only if the value never passes through
        // a signed 64-bit type.
        QTest::newRow("unsigned, above 2^63") << "ULongs" << "[10000000000000000000]"
                                              << QVariantList{10000000000000000000ULL};
        QTest::newRow("unsigned, fraction") << "ULongs" << "[0.5,2.75]" << QVariantList{0ULL, 2ULL};
        QTest::newRow("signed, past the range") << "Longs" << "[1e30,-1e30]" << QVariantList{max, min};
        // Cutting goes toward zero: -0.5 becomes 0, not -1, and 2.75 becomes 2.
        QTest::newRow("signed, fraction") << "Longs" << "[-0.5,2.75]" << QVariantList{0LL, 2LL};
    }
    void sixtyFourBitListsClamp() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QVariantList, expected);
        Record r;
        r.SetPropertyWithString(QStringLiteral("{\"%1\":%2}").arg(field, text));
        // A row fills just one of the two lists, so joining them gives that list whichever field
        // was named.
        QVariantList stored;
        for (unsigned long long v : r.m_ulongs) stored << v;
        for (long long v : r.m_longs) stored << v;
        QCOMPARE(stored, expected);
        const QJsonObject written = r.JsonObject();
        // Reads the written object into a new record, so values left over in the first cannot mask
        // a loss.
        Record again;
        again.SetPropertyWithJsonObject(written);
        QCOMPARE(again.m_ulongs, r.m_ulongs);
        QCOMPARE(again.m_longs, r.m_longs);
        QCOMPARE(again.JsonObject(), written);
    }

    // An object that names a member twice is refused as a whole (Qt's parser would leak the first).
    void repeatedMembers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        // The offset is that of the second name's opening quote: the brace is 0, "Title" takes 1
        // to 7, the colon 8, "a" 9 to 11, the comma 12, so the repeat starts at 13.
        QTest::newRow("top level") << R"({"Title":"a","Title":"b"})" << 13;
        QTest::newRow("escaped name") << "{\"Title\":\"a\",\"Tit\\u006ce\":\"b\"}" << 13;
        QTest::newRow("nested record") << R"({"Title":"b","Nested":{"Name":"a","Count":1,"Name":"c"}})" << 44;
        QTest::newRow("record in a list") << R"({"Title":"b","Children":[{"Count":1},{"Count":2,"Count":3}]})" << 48;
        // Each object has its own set of names; -1 means no repeat was found.
        QTest::newRow("same name in sibling objects") << R"({"Title":"b","Children":[{"Count":1},{"Count":2}]})"
                                                      << -1;
        QTest::newRow("name as a value") << R"({"Secret":"Title","Renamed":["Title"],"Title":"b"})" << -1;
        // The escaped quote belongs to the first name, so it differs from T. A scan that stopped
        // at that quote would misjudge the names.
        QTest::newRow("quote in a name") << "{\"T\\\"\":1,\"T\":2,\"Title\":\"b\"}" << -1;
    }
    void repeatedMembers() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QCOMPARE(KRJsonReader::RepeatedMemberOffset(text.toUtf8()), offset);
        QJsonParseError error;
        const QJsonDocument doc = KRJsonReader::Parse(text.toUtf8(), &error);
        // A repeat anywhere, even deep inside, costs the whole document, not just the object that
        // holds it.
        QCOMPARE(doc.isObject(), offset < 0);
        Record r;
        // The marker shows refusal: rows with a repeat must leave "keep", while accepted rows all
        // carry the title "b".
        r.m_title = "keep";
        r.SetPropertyWithString(text);
        QCOMPARE(r.m_title, QString(offset < 0 ? "b" : "keep"));
        if (offset >= 0) {
            QCOMPARE(error.error, QJsonParseError::IllegalValue);
            QCOMPARE(error.offset, offset);
        }
    }

    void emptyLists() {
        Record r;
        QJsonObject out = r.JsonObject();
        // Empty simple lists are left out of the output, but an empty record list is written as an
        // empty array.
        QVERIFY(!out.contains("Ints"));
        QVERIFY(!out.contains("Tags"));
        QVERIFY(out.contains("Children"));
        QCOMPARE(out.value("Children").toArray().size(), 0);
    }

    void recordsNestedAndListed() {
        Record r;
        r.SetPropertyWithString(QStringLiteral(
            R"({"Children":[{"Name":"a","Count":1},{"Name":"b","Count":2}],"Nested":{"Name":"n","Count":3}})"));
        QCOMPARE(r.m_children.size(), 2);
        QCOMPARE(r.m_children[1].m_name, QString("b"));
        QCOMPARE(r.m_nested.m_name, QString("n"));
        QCOMPARE(r.m_nested.m_count, 3);
        const QJsonObject out = r.JsonObject();
        QCOMPARE(out.value("Nested").toObject().value("Count").toInt(), 3);
        QCOMPARE(out.value("Children").toArray().at(0).toObject().value("Name").toString(), QString("a"));
    }

    void nullVersusMissing() {
        Record r;
        r.m_title = "keep";
        r.m_number = 5;
        // Null resets a property to its default, so 5 becomes 0, while the title, which the text
        // does not mention, stays.
        r.SetPropertyWithString(QStringLiteral(R"({"Number":null})"));
        QCOMPARE(r.m_title, QString("keep"));
        QCOMPARE(r.m_number, 0);
    }

    void ignoredInput_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("array") << R"([{"Title":"x"}])";
        // The closing brace is missing, so even the complete Title member before the end must not
        // be applied.
        QTest::newRow("malformed") << R"({"Title":"x")";
        QTest::newRow("empty") << "";
        QTest::newRow("scalar") << "42";
    }
    void ignoredInput() {
        QFETCH(QString, text);
        Record r;
        r.m_title = "keep";
        r.SetPropertyWithString(text);
        // Runs the std::string overload on the same text, as both entry points must refuse it.
        r.SetPropertyWithString(text.toStdString());
        QCOMPARE(r.m_title, QString("keep"));
        // Refusal is silent: bad text produces no debug line.
        QVERIFY(g_debugLines.isEmpty());
    }

    // A JSON object where a list belongs is ignored (it once went to the list's storage as if it
    // were a record, and crashed).
    void objectForListIgnored_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("numbers") << "Ints";
        QTest::newRow("64-bit numbers") << "Longs";
        QTest::newRow("strings") << "Strings";
        QTest::newRow("records") << "Children";
        QTest::newRow("unmapped") << "Unmapped";
    }
    void objectForListIgnored() {
        QFETCH(QString, field);
        Record r;
        // Every list that a row may name starts non-empty, so clearing it by mistake would be
        // noticed.
        r.m_ints = {1};
        r.m_longs = {2};
        r.m_strings = {"s"};
        r.m_children = {Child()};
        r.m_unmapped = {3};
        const QJsonObject before = r.JsonObject();
        r.SetPropertyWithJsonObject(QJsonObject{{field, QJsonObject{{"a", 1}}}});
        QCOMPARE(r.JsonObject(), before);
        // Unmapped never appears in the written object, so the comparison above cannot see it
        // change.
        QCOMPARE(r.m_unmapped, QList<int>{3});
    }

    void objectForNonRecordIgnored() {
        Record r;
        r.m_map = {{"k", 1}};
        r.SetPropertyWithString(QStringLiteral(R"({"Map":{"a":2},"Title":{"x":1}})"));
        QCOMPARE(r.m_map, (QVariantMap{{"k", 1}}));
        QCOMPARE(r.m_title, QString());
        // The map holds an entry at this point, so its absence is not a matter of being empty.
        QVERIFY(!r.JsonObject().contains("Map"));
    }

    void debugLines() {
        Record r;
        r.SetPropertyWithFile(QStringLiteral("/nonexistent/record.json"));
        // Compares the whole list, so the failed open must log exactly this one line.
        QCOMPARE(g_debugLines, QStringList{"open file failed"});
        // Without this the line from the file case would still be in the list and the next exact
        // comparison would fail.
        g_debugLines.clear();
        Unregistered u;
        u.SetPropertyWithString(QStringLiteral(R"({"Items":[{"a":1}]})"));
        QCOMPARE(g_debugLines,
                 QStringList{"\n[Help] you need use function >>qRegisterMetaType<< to Register QList<xxx>"});
    }

    void fileGoesThroughVirtualReader() {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"Title":"Klassenraum ü"})").toUtf8());
        // Closing flushes the buffered bytes; the record opens the file separately and must find
        // the full text.
        f.close();
        Spy s;
        s.SetPropertyWithFile(path.toStdString());
        // One entry proves that the file's text went through the overridden reader, and only once.
        QCOMPARE(s.seen.size(), 1);
        // The ü takes two bytes in UTF-8, so decoding the file as Latin-1 would give a different
        // title.
        QCOMPARE(s.m_title, QStringLiteral("Klassenraum ü"));
        s.SetPropertyWithString(std::string(R"({"Number":3})"));
        // The std::string overload reaches the same override, which adds a second entry.
        QCOMPARE(s.seen.size(), 2);
        QCOMPARE(s.m_number, 3);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it
// supplies the meta-object code for the Q_OBJECT class defined in this source.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
