// libFuzzer harness: JSON text from the fuzzer input through SetPropertyWithJsonObject into the
// test record of TestRecords.h (a property of every kind), checked against invariants that hold
// for any input: every property keeps its declared type, JsonObject() -> SetPropertyWithJsonObject()
// -> JsonObject() and the same through JsonString() change nothing, a second fill with the same
// object changes nothing, and text that is not one JSON object leaves the record as it was.
// Built with clang++ -fsanitize=fuzzer,address,undefined by run_fuzz.sh.
#include <QByteArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "KRJsonReader.h"
#include "TestRecords.h"

namespace {

// Longer texts only repeat what shorter ones reach.
constexpr size_t kMaxInput = 8192;

QByteArray Text(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

void Fail(const char* what, const QJsonObject& input, const QJsonObject& expected = {},
          const QJsonObject& actual = {}) {
    fprintf(stderr, "fuzz_json: %s\ninput:    %s\nexpected: %s\nactual:   %s\n", what, Text(input).constData(),
            Text(expected).constData(), Text(actual).constData());
    abort();
}

// Every property (nested records included) reads back as a value of its declared type.
void CheckTypes(const QObject* record, const QJsonObject& input) {
    const QMetaObject* meta = record->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const QVariant value = prop.read(record);
        if (value.userType() != prop.userType()) {
            Fail(prop.name(), input);
        }
        if (prop.userType() == qMetaTypeId<Child>()) {
            CheckTypes(static_cast<const Child*>(value.constData()), input);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    QJsonParseError error;
    const QJsonDocument doc = KRJsonReader::Parse(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Only valid UTF-8 reaches the string reader unchanged.
        if (QString::fromUtf8(text).toUtf8() == text) {
            Record record;
            const QJsonObject before = record.JsonObject();
            record.SetPropertyWithString(QString::fromUtf8(text));
            if (record.JsonObject() != before) {
                Fail("text that is not a JSON object changed the record", before, before, record.JsonObject());
            }
        }
        return 0;
    }
    const QJsonObject input = doc.object();

    Record first;
    first.SetPropertyWithJsonObject(input);
    CheckTypes(&first, input);
    const QJsonObject written = first.JsonObject();

    Record second;
    second.SetPropertyWithJsonObject(written);
    CheckTypes(&second, input);
    if (second.JsonObject() != written) {
        Fail("JsonObject round trip changed the record", input, written, second.JsonObject());
    }

    Record third;
    third.SetPropertyWithString(first.JsonString());
    if (third.JsonObject() != written) {
        Fail("JsonString round trip changed the record", input, written, third.JsonObject());
    }

    first.SetPropertyWithJsonObject(input);
    if (first.JsonObject() != written) {
        Fail("a second fill with the same object changed the record", input, written, first.JsonObject());
    }
    return 0;
}
