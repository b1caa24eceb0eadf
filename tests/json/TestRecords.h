/*
 * Records that the JSON tests fill and write through Qt properties, together with variants that
 * provoke special paths. Record covers scalars, simple lists, a nested Child and a list of them,
 * and a map; its public fields let a test set up state and inspect results without going through
 * JSON. Its key renaming and ignore rules are plain data members, so they are set on an instance
 * before it reads or writes. Unregistered leads to the missing-registration message, and Spy logs
 * text before passing it on to Record.
 */
#pragma once

#include <QJsonArray>
#include <QVariantMap>

#include "KRJsonObjectProtocol.h"

// A small record held by value inside other records.
class Child : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(int Count MEMBER m_count)
public:
    Child() = default;
    // The QObject base has no copy constructor, so it is started new and without a parent. Only
    // name and count are copied; an objectName set on the source is not.
    Child(const Child& other) : KRJsonObjectProtocol(nullptr), m_name(other.m_name), m_count(other.m_count) {}
    Child& operator=(const Child& other) {
        m_name = other.m_name;
        m_count = other.m_count;
        return *this;
    }
    // Compares the JSON fields alone, so two children with different objectName values still count
    // as equal.
    bool operator==(const Child& o) const { return m_name == o.m_name && m_count == o.m_count; }

    QString m_name;
    int m_count = 0;
};
// Lets QVariant carry a Child, which the Nested property needs when it is read or written
// generically.
Q_DECLARE_METATYPE(Child)
Q_DECLARE_METATYPE(QList<Child>)

class Record : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER m_title)
    Q_PROPERTY(int Number MEMBER m_number)
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(double Ratio MEMBER m_ratio)
    Q_PROPERTY(qlonglong Big MEMBER m_big)
    Q_PROPERTY(QString Renamed MEMBER m_renamed)
    Q_PROPERTY(QString Secret MEMBER m_secret)
    Q_PROPERTY(QStringList Tags READ GetTags WRITE SetTags)
    Q_PROPERTY(QList<int> Ints READ GetInts WRITE SetInts)
    Q_PROPERTY(QList<uint> UInts READ GetUInts WRITE SetUInts)
    Q_PROPERTY(QList<long long> Longs READ GetLongs WRITE SetLongs)
    Q_PROPERTY(QList<unsigned long long> ULongs READ GetULongs WRITE SetULongs)
    Q_PROPERTY(QList<bool> Bools READ GetBools WRITE SetBools)
    Q_PROPERTY(QList<double> Doubles READ GetDoubles WRITE SetDoubles)
    Q_PROPERTY(QList<QString> Strings READ GetStrings WRITE SetStrings)
    Q_PROPERTY(QList<int> Unmapped READ GetUnmapped WRITE SetUnmapped)
    Q_PROPERTY(QList<Child> Children READ GetChildren WRITE SetChildren)
    Q_PROPERTY(Child Nested READ GetNested WRITE SetNested)
    Q_PROPERTY(QVariantMap Map MEMBER m_map)
public:
    // Registers under the same spelling as the Q_PROPERTY types, because the lookup by name needs
    // an exact match.
    void RegisterMetaType() override {
        qRegisterMetaType<Child>("Child");
        qRegisterMetaType<QList<Child>>("QList<Child>");
    }
    // Maps property name to JSON key: {"Renamed","other"} makes Renamed travel under "other".
    QMap<QString, QString> ReplacedKeyFromPropertyName() override { return replaced; }
    // Entries are compared with the JSON key after renaming, and case matters, as the key rule
    // tests show.
    QStringList IgnoredPropertyNames() override { return ignored; }
    // Unmapped is left out on purpose: a list with no element type is neither read nor written,
    // and the tests depend on that. Adding it here would break them.
    QMap<QString, QVariant::Type> ObjectTypeInArray() override {
        return {{"Ints", QVariant::Int},       {"UInts", QVariant::UInt},
                {"Longs", QVariant::LongLong}, {"ULongs", QVariant::ULongLong},
                {"Bools", QVariant::Bool},     {"Doubles", QVariant::Double},
                {"Strings", QVariant::String}, {"Children", QVariant::UserType}};
    }

    Q_INVOKABLE QStringList GetTags() { return m_tags; }
    void SetTags(const QStringList& v) { m_tags = v; }
    Q_INVOKABLE QList<int> GetInts() { return m_ints; }
    Q_INVOKABLE void SetInts(QList<int> v) { m_ints = v; }
    Q_INVOKABLE QList<uint> GetUInts() { return m_uints; }
    Q_INVOKABLE void SetUInts(QList<uint> v) { m_uints = v; }
    Q_INVOKABLE QList<long long> GetLongs() { return m_longs; }
    Q_INVOKABLE void SetLongs(QList<long long> v) { m_longs = v; }
    Q_INVOKABLE QList<unsigned long long> GetULongs() { return m_ulongs; }
    Q_INVOKABLE void SetULongs(QList<unsigned long long> v) { m_ulongs = v; }
    Q_INVOKABLE QList<bool> GetBools() { return m_bools; }
    Q_INVOKABLE void SetBools(QList<bool> v) { m_bools = v; }
    Q_INVOKABLE QList<double> GetDoubles() { return m_doubles; }
    Q_INVOKABLE void SetDoubles(QList<double> v) { m_doubles = v; }
    Q_INVOKABLE QList<QString> GetStrings() { return m_strings; }
    Q_INVOKABLE void SetStrings(QList<QString> v) { m_strings = v; }
    Q_INVOKABLE QList<int> GetUnmapped() { return m_unmapped; }
    Q_INVOKABLE void SetUnmapped(QList<int> v) { m_unmapped = v; }

    QList<Child> GetChildren() const { return m_children; }
    void SetChildren(const QList<Child>& v) { m_children = v; }
    // Each child writes itself, and the array follows list order. An empty list gives an empty
    // array.
    Q_INVOKABLE QJsonArray GetChildrenJsonArray() {
        QJsonArray a;
        for (Child& c : m_children) a.append(c.JsonObject());
        return a;
    }
    // Clears first, so the array replaces the old children.
    Q_INVOKABLE void SetChildrenWithJsonArray(QJsonArray a) {
        m_children.clear();
        for (const QJsonValue& v : a) {
            // A new Child per element, so a member missing from one object shows its default and
            // not the previous element's value.
            Child c;
            c.SetPropertyWithJsonObject(v.toObject());
            m_children.append(c);
        }
    }
    Child GetNested() const { return m_nested; }
    void SetNested(const Child& c) { m_nested = c; }

    QMap<QString, QString> replaced;
    QStringList ignored;

    QString m_title;
    // Scalars start at fixed values so that two new records write identical JSON, which
    // comparisons between separate instances rely on.
    int m_number = 0;
    bool m_flag = false;
    double m_ratio = 0;
    qlonglong m_big = 0;
    QString m_renamed;
    QString m_secret;
    QStringList m_tags;
    QList<int> m_ints;
    QList<uint> m_uints;
    QList<long long> m_longs;
    QList<unsigned long long> m_ulongs;
    QList<bool> m_bools;
    QList<double> m_doubles;
    QList<QString> m_strings;
    QList<int> m_unmapped;
    QList<Child> m_children;
    Child m_nested;
    // An object given for Map is not stored, and Map is not written either; a test holds both.
    QVariantMap m_map;
};

// A record list whose list type is never registered.
struct Plain {
    int a = 0;
};
class Unregistered : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QList<Plain> Items READ GetItems)
public:
    // UserType announces Items as a record list although Plain is no QObject and nothing registers
    // QList<Plain>.
    QMap<QString, QVariant::Type> ObjectTypeInArray() override { return {{"Items", QVariant::UserType}}; }
    QList<Plain> GetItems() const { return m_items; }
    QList<Plain> m_items;
};

// Sees every text that reaches it, from strings and from files.
class Spy : public Record {
    Q_OBJECT
public:
    using KRJsonObjectProtocol::SetPropertyWithString;
    // Overrides the QString overload, the one that file contents and std::string input both end up
    // in.
    void SetPropertyWithString(QString json) override {
        seen << json;
        // The qualified call is essential: an unqualified one would come back to this override
        // without end.
        Record::SetPropertyWithString(json);
    }
    QStringList seen;
};
