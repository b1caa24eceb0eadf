/*
 * Maps the Qt properties of a QObject subclass to and from JSON, using its meta-object at run
 * time. File and text input ends in SetPropertyWithJsonObject, which passes objects and arrays to
 * the SetPropertyValue overloads; JsonObject walks the same properties in the other direction.
 * Typed lists travel through methods found by name, such as GetItems and SetItems for a property
 * Items, and nested records through their own mapping methods. Tables supplied by the class give
 * key names, list element types and exclusions. Input that does not parse, or lacks a key, leaves
 * the properties concerned unchanged.
 */
#include "KRJsonObjectProtocol.h"

#include "KRJsonReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QMessageLogger>
#include <QMetaObject>
#include <QTextStream>
#include <limits>

namespace {

// Per-mapping snapshot of the class tables, so that the virtuals are asked once per call.
struct Tables {
    // Property name to JSON key; a name without an entry is its own key.
    QMap<QString, QString> replaced;
    // Looked up by property name, not by the replaced JSON key.
    QMap<QString, QVariant::Type> arrayTypes;
    QStringList ignored;
};

QString KeyFor(const Tables& t, const QString& name) { return t.replaced.value(name, name); }

// Takes the key after replacement, so a renamed property is ignored by its JSON name. objectName
// comes from QObject itself and would otherwise appear in every record.
bool Skipped(const Tables& t, const QString& key) {
    return key == QLatin1String("objectName") || t.ignored.contains(key);
}

// invokeMethod finds a method by a signature built from type names, so this text takes part in the
// lookup. Null means that there is no simple list type, which includes UserType.
const char* ListTypeName(int elementType) {
    switch (elementType) {
        case QVariant::Bool: return "QList<bool>";
        case QVariant::Int: return "QList<int>";
        case QVariant::UInt: return "QList<unsigned int>";
        case QVariant::LongLong: return "QList<long long>";
        case QVariant::ULongLong: return "QList<unsigned long long>";
        case QVariant::Double: return "QList<double>";
        case QVariant::String: return "QList<QString>";
        default: return nullptr;
    }
}

bool IsSimpleJsonType(int type) {
    switch (type) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Long:
        case QMetaType::Float:
        case QMetaType::QString: return true;
        default: return false;
    }
}

// Whole 64-bit values. A number that Qt holds as an integer arrives exactly; one held as a double
// (fractions, and magnitudes past 2^63) is truncated and clamped to the type's range, so that
// every input maps to one value and that value writes back unchanged. Non-numbers give 0.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

qint64 ToInt64(const QJsonValue& v) {
    const QVariant var = v.toVariant();
    if (var.userType() == QMetaType::LongLong) {
        return var.toLongLong();
    }
    const double d = v.toDouble();
    // Negated so that NaN enters this branch too and gives 0. Exactly -2^63 also lands here, and
    // the minimum is its true value.
    if (!(d > -kTwoTo63)) {
        return d < 0 ? std::numeric_limits<qint64>::min() : 0;  // also NaN
    }
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. For example, 2.9 gives 2 and 1e300 gives 9223372036854775807.
    return d >= kTwoTo63 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(d);
}

quint64 ToUInt64(const QJsonValue& v) {
    const QVariant var = v.toVariant();
    if (var.userType() == QMetaType::LongLong) {
        const qint64 n = var.toLongLong();
        // Without the test, -5 would wrap to 18446744073709551611.
        return n < 0 ? 0 : static_cast<quint64>(n);
    }
    const double d = v.toDouble();
    if (!(d > 0)) {
        return 0;  // also NaN
    }
    return d >= kTwoTo64 ? std::numeric_limits<quint64>::max() : static_cast<quint64>(d);
}

// The inverse: exact while the value fits a JSON integer, a double above that.
QJsonValue FromUInt64(quint64 v) {
    // The largest quint64, 18446744073709551615, rounds up to 2^64 as a double; ToUInt64 clamps
    // that to the same maximum, so the value survives the round trip.
    if (v <= quint64(std::numeric_limits<qint64>::max())) {
        return QJsonValue(static_cast<qint64>(v));
    }
    return QJsonValue(static_cast<double>(v));
}

// A user type that may be a record held by value. Lists and other templates, and pointers, are
// not: treating their storage as a record would call into memory that holds no QObject (a JSON
// object sent where a list belongs must not get that far).
bool IsRecordTypeName(const char* typeName) {
    const QByteArray name(typeName);
    return !name.contains('<') && !name.contains('*');
}

// Converts the array element by element and calls the setter by name; the result is false when no
// such invokable method exists. AutoConnection calls directly when the object lives in the current
// thread, while the local list still exists. Otherwise Qt queues a copy, which needs the list type
// to be registered.
template <typename T, typename Conv>
bool InvokeListSetter(QObject* obj, const QByteArray& method, const char* typeName, const QJsonArray& array,
                      Conv conv) {
    QList<T> list;
    list.reserve(array.size());
    for (const QJsonValue& v : array) {
        list.append(conv(v));
    }
    return QMetaObject::invokeMethod(obj, method.constData(), Qt::AutoConnection,
                                     QGenericArgument(typeName, &list));
}

// The connection is direct because a queued call cannot deliver a return value. When the call
// fails, out is left as it was.
template <typename T, typename Conv>
bool InvokeListGetter(QObject* obj, const QByteArray& method, const char* typeName, QJsonArray* out,
                      Conv conv) {
    QList<T> list;
    if (!QMetaObject::invokeMethod(obj, method.constData(), Qt::DirectConnection,
                                   QGenericReturnArgument(typeName, &list))) {
        return false;
    }
    for (const T& v : list) {
        out->append(conv(v));
    }
    return true;
}

}  // namespace

KRJsonObjectProtocol::KRJsonObjectProtocol(QObject* parent) : QObject(parent) {}

KRJsonObjectProtocol::~KRJsonObjectProtocol() = default;

// Both mapping directions call this first, ahead of the QMetaType::type lookups, which return
// UnknownType for a name that is not registered. A subclass's registrations therefore belong here.
void KRJsonObjectProtocol::RegisterMetaType() {}

void KRJsonObjectProtocol::SetPropertyWithFile(std::string path) {
    SetPropertyWithFile(QString::fromStdString(path));
}

// A file that cannot be opened changes no property, and the caller gets no result to tell it so.
void KRJsonObjectProtocol::SetPropertyWithFile(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageLogger().debug("open file failed");
        return;
    }
    QTextStream stream(&file);
    // Without this, QTextStream would decode by the system locale, and non-ASCII text could change
    // on the way in.
    stream.setCodec("UTF-8");
    SetPropertyWithString(stream.readAll());
}

void KRJsonObjectProtocol::SetPropertyWithString(std::string json) {
    SetPropertyWithString(QString::fromStdString(json));
}

void KRJsonObjectProtocol::SetPropertyWithString(QString json) {
    QJsonParseError error;
    const QJsonDocument doc = KRJsonReader::Parse(json.toUtf8(), &error);
    // A top-level array is valid JSON but has no keys to match, so it is dropped like a parse
    // error.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return;
    }
    SetPropertyWithJsonObject(doc.object());
}

QMap<QString, QString> KRJsonObjectProtocol::ReplacedKeyFromPropertyName() { return {}; }

// Gives the element type of each QList property. A list property without an entry is left out when
// writing and ignored when reading; QStringList needs none.
QMap<QString, QVariant::Type> KRJsonObjectProtocol::ObjectTypeInArray() { return {}; }

QMap<QString, QString> KRJsonObjectProtocol::CustomizedObjectName() { return {}; }

// Entries are JSON keys: if a property is renamed by ReplacedKeyFromPropertyName, the new name
// belongs here.
QStringList KRJsonObjectProtocol::IgnoredPropertyNames() { return {}; }

QString KRJsonObjectProtocol::JsonString() {
    return QString::fromUtf8(QJsonDocument(JsonObject()).toJson(QJsonDocument::Compact));
}

// Builds the object from the current property values. Null values, empty lists of simple types and
// empty nested records are omitted, and reading such an object back leaves those properties as
// they are rather than emptying them.
QJsonObject KRJsonObjectProtocol::JsonObject() {
    RegisterMetaType();
    const Tables tables{ReplacedKeyFromPropertyName(), ObjectTypeInArray(), IgnoredPropertyNames()};
    QJsonObject result;
    // metaObject is virtual, so this is the most derived class's table, and the count includes
    // inherited properties.
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const QString name = QString::fromLatin1(prop.name());
        const QString key = KeyFor(tables, name);
        if (Skipped(tables, key)) {
            continue;
        }
        const int type = prop.userType();
        if (IsSimpleJsonType(type)) {
            const QJsonValue v = QJsonValue::fromVariant(prop.read(this));
            if (!v.isNull() && !v.isUndefined()) {
                result.insert(key, v);
            }
            continue;
        }
        if (type == QMetaType::QStringList) {
            QStringList list;
            // The name is used with its case unchanged: Tags asks for GetTags, but tags asks for
            // Gettags. If the method is not invokable under that name, the key is omitted.
            const QByteArray getter = "Get" + name.toUtf8();
            if (QMetaObject::invokeMethod(this, getter.constData(), Qt::DirectConnection,
                                          Q_RETURN_ARG(QStringList, list)) &&
                !list.isEmpty()) {
                result.insert(key, QJsonArray::fromStringList(list));
            }
            continue;
        }
        // Only types outside QVariant's built-in set go on from here; a QVariantMap property, for
        // example, is not written.
        if (prop.type() != QVariant::UserType) {
            continue;
        }
        if (QByteArray(prop.typeName()).contains("QList<")) {
            const int element = tables.arrayTypes.value(name, QVariant::Invalid);
            const QByteArray base = "Get" + name.toUtf8();
            QJsonArray array;
            bool ok = false;
            switch (element) {
                case QVariant::Bool:
                    ok = InvokeListGetter<bool>(this, base, ListTypeName(element), &array,
                                                [](bool v) { return QJsonValue(v); });
                    break;
                case QVariant::Int:
                    ok = InvokeListGetter<int>(this, base, ListTypeName(element), &array,
                                               [](int v) { return QJsonValue(v); });
                    break;
                case QVariant::UInt:
                    // Widened to 64 bits because int could not hold a value such as 4000000000.
                    ok = InvokeListGetter<uint>(this, base, ListTypeName(element), &array,
                                                [](uint v) { return QJsonValue(static_cast<qint64>(v)); });
                    break;
                case QVariant::LongLong:
                    ok = InvokeListGetter<qlonglong>(this, base, ListTypeName(element), &array,
                                                     [](qlonglong v) { return QJsonValue(v); });
                    break;
                case QVariant::ULongLong:
                    ok = InvokeListGetter<qulonglong>(this, base, ListTypeName(element), &array, FromUInt64);
                    break;
                case QVariant::Double:
                    ok = InvokeListGetter<double>(this, base, ListTypeName(element), &array,
                                                  [](double v) { return QJsonValue(v); });
                    break;
                case QVariant::String:
                    ok = InvokeListGetter<QString>(this, base, ListTypeName(element), &array,
                                                   [](const QString& v) { return QJsonValue(v); });
                    break;
                case QVariant::UserType: {
                    // The element class is unknown here, so the record converts its own list, for
                    // example in GetItemsJsonArray. The continue below bypasses the shared check
                    // for emptiness, so an empty record list is written as an empty array.
                    const QByteArray getter = base + "JsonArray";
                    if (QMetaObject::invokeMethod(this, getter.constData(), Qt::DirectConnection,
                                                  Q_RETURN_ARG(QJsonArray, array))) {
                        result.insert(key, array);
                    }
                    continue;
                }
                default: continue;
            }
            if (ok && !array.isEmpty()) {
                result.insert(key, array);
            }
            continue;
        }
        // A nested record held by value inside the property's variant.
        QVariant value = prop.read(this);
        void* data = value.data();
        // The type name is tested before the data is treated as a QObject; a list's storage must
        // not reach the cast below.
        if (!data || !IsRecordTypeName(prop.typeName()) || QMetaType::type(prop.typeName()) == QMetaType::UnknownType) {
            continue;
        }
        QJsonObject nested;
        // The cast from void* adjusts no address, so a record type must have its QObject part at
        // the very start, as its first base. JsonObject is called by name and has to be invokable
        // on that type.
        if (QMetaObject::invokeMethod(static_cast<QObject*>(data), "JsonObject", Qt::DirectConnection,
                                      Q_RETURN_ARG(QJsonObject, nested)) &&
            !nested.isEmpty()) {
            result.insert(key, nested);
        }
    }
    return result;
}

// Walks the class's properties rather than the JSON members, so unknown keys are ignored. The kind
// of each member then selects the way it is stored.
void KRJsonObjectProtocol::SetPropertyWithJsonObject(QJsonObject jsonObj) {
    RegisterMetaType();
    // The element types stay empty because the array overload of SetPropertyValue looks them up
    // itself.
    const Tables tables{ReplacedKeyFromPropertyName(), {}, IgnoredPropertyNames()};
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        QMetaProperty prop = meta->property(i);
        const QString key = KeyFor(tables, QString::fromLatin1(prop.name()));
        if (Skipped(tables, key)) {
            continue;
        }
        const auto it = jsonObj.constFind(key);
        // An absent key keeps the present value, unlike an explicit null, which is handled below.
        if (it == jsonObj.constEnd()) {
            continue;
        }
        const QJsonValue member = it.value();
        if (member.isObject()) {
            QJsonObject obj = member.toObject();
            SetPropertyValue(obj, prop);
        } else if (member.isArray()) {
            QJsonArray array = member.toArray();
            SetPropertyValue(array, prop);
        } else if (member.isNull()) {
            // An invalid variant: the property gets its type's default value.
            setProperty(prop.name(), QVariant());
        } else {
            // setProperty converts where QVariant can, so the string "42" sets an int property to
            // 42.
            setProperty(prop.name(), member.toVariant());
        }
    }
}

QString KRJsonObjectProtocol::GetKeyFromPropertyName(QString name) {
    return ReplacedKeyFromPropertyName().value(name, name);
}

QVariant::Type KRJsonObjectProtocol::GetObjectTypeInArrayFromPropertyName(QString name) {
    return ObjectTypeInArray().value(name, QVariant::Invalid);
}

// Has no fallback to the name: without an entry the result is an empty string.
QString KRJsonObjectProtocol::GetCustomizedObjectNameFromPropertyName(QString name) {
    return CustomizedObjectName().value(name);
}

// Expects the JSON key and, unlike Skipped, does not count objectName.
bool KRJsonObjectProtocol::IsIgnoredProperty(QString key) { return IgnoredPropertyNames().contains(key); }

// Replaces the nested record instead of merging into it: a new instance is filled and assigned, so
// keys missing from the JSON get the type's defaults, not the values held before. An object sent
// for a list, pointer or built-in type is ignored.
void KRJsonObjectProtocol::SetPropertyValue(QJsonObject& jsonObj, QMetaProperty& property) {
    if (property.type() != QVariant::UserType || !IsRecordTypeName(property.typeName())) {
        return;
    }
    const int id = QMetaType::type(property.typeName());
    if (id == QMetaType::UnknownType) {
        return;
    }
    void* instance = QMetaType::create(id, nullptr);
    if (!instance) {
        return;
    }
    // The instance was just created in this thread, so AutoConnection runs the call at once and
    // the fields are filled before the copy below is made.
    QMetaObject::invokeMethod(static_cast<QObject*>(instance), "SetPropertyWithJsonObject", Qt::AutoConnection,
                              Q_ARG(QJsonObject, jsonObj));
    setProperty(property.name(), QVariant(id, instance));
    // The QVariant holds its own copy, so the instance from QMetaType::create has to be destroyed
    // here with the same id.
    QMetaType::destroy(id, instance);
}

// Converts the array according to the declared element type and passes it to a setter found by
// name. String lists are the exception and are stored directly as a property.
void KRJsonObjectProtocol::SetPropertyValue(QJsonArray& jsonArray, QMetaProperty& property) {
    const QString name = QString::fromLatin1(property.name());
    if (property.userType() == QMetaType::QStringList) {
        QStringList list;
        list.reserve(jsonArray.size());
        for (const QJsonValue& v : jsonArray) {
            // An element that is not a string becomes an empty one, so the list keeps its length:
            // ["a", 1] gives "a" and "".
            list.append(v.toString());
        }
        setProperty(property.name(), list);
        return;
    }
    const int element = GetObjectTypeInArrayFromPropertyName(name);
    const QByteArray setter = "Set" + name.toUtf8();
    const char* listType = ListTypeName(element);
    switch (element) {
        case QVariant::Bool:
            InvokeListSetter<bool>(this, setter, listType, jsonArray, [](const QJsonValue& v) { return v.toBool(); });
            break;
        case QVariant::Int:
            // toInt gives 0 for a fraction, so 2.5 becomes 0 here, whereas the 64-bit conversions
            // truncate it to 2.
            InvokeListSetter<int>(this, setter, listType, jsonArray, [](const QJsonValue& v) { return v.toInt(); });
            break;
        case QVariant::UInt:
            // Goes through 64 bits because toInt cannot represent the upper half of the uint
            // range, such as 4000000000.
            InvokeListSetter<uint>(this, setter, listType, jsonArray,
                                   [](const QJsonValue& v) { return static_cast<uint>(ToInt64(v)); });
            break;
        case QVariant::LongLong:
            InvokeListSetter<qlonglong>(this, setter, listType, jsonArray, ToInt64);
            break;
        case QVariant::ULongLong:
            InvokeListSetter<qulonglong>(this, setter, listType, jsonArray, ToUInt64);
            break;
        case QVariant::Double:
            InvokeListSetter<double>(this, setter, listType, jsonArray,
                                     [](const QJsonValue& v) { return v.toDouble(); });
            break;
        case QVariant::String:
            InvokeListSetter<QString>(this, setter, listType, jsonArray,
                                      [](const QJsonValue& v) { return v.toString(); });
            break;
        case QVariant::UserType:
            if (QMetaType::type(property.typeName()) == QMetaType::UnknownType) {
                QMessageLogger().debug("\n[Help] you need use function >>qRegisterMetaType<< to Register QList<xxx>");
                return;
            }
            // The counterpart of the JsonArray getter: the record builds its own elements, for
            // example in SetItemsWithJsonArray.
            QMetaObject::invokeMethod(this, (setter + "WithJsonArray").constData(), Qt::AutoConnection,
                                      Q_ARG(QJsonArray, jsonArray));
            break;
        default: break;
    }
}
