/*
 * Two Qt records whose fields are exposed as properties, so generic JSON code can fill and write
 * them by name through the meta-object. FuzzRecord holds scalars, simple lists, one FuzzChild by
 * value and a list of them. Its overrides supply what the property declarations alone do not:
 * which types to register and which element type each list holds. Record lists are also converted
 * here, element by element, with each child reading or writing its own JSON object.
 */
#pragma once

#include <QJsonArray>
#include <QList>
#include <QStringList>

#include "KRJsonObjectProtocol.h"

// The records the JSON fuzzer fills: one property of every kind that KRJson maps.
class FuzzChild : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(int Count READ GetCount WRITE SetCount)
    Q_PROPERTY(QList<int> Ints READ GetInts WRITE SetInts)
public:
    Q_INVOKABLE FuzzChild() = default;
    // QObject cannot be copied, so the base is built afresh with no parent and only the record's
    // own fields are taken over. A new field must be added to operator=, or copies made through
    // QVariant and QList lose it.
    FuzzChild(const FuzzChild& other) : KRJsonObjectProtocol(nullptr) { *this = other; }
    FuzzChild& operator=(const FuzzChild& other) {
        m_name = other.m_name;
        m_count = other.m_count;
        m_ints = other.m_ints;
        return *this;
    }
    // The key is the property name, not the member name. It gives the element type that QList<int>
    // does not reveal at run time.
    QMap<QString, QVariant::Type> ObjectTypeInArray() override { return {{"Ints", QVariant::Int}}; }

    QString GetName() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    int GetCount() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    Q_INVOKABLE QList<int> GetInts() const { return m_ints; }
    Q_INVOKABLE void SetInts(QList<int> v) { m_ints = v; }

private:
    QString m_name;
    int m_count = 0;
    QList<int> m_ints;
};
// Needed before a QVariant can hold the record. It must follow the complete class and relies on
// the public default and copy constructors.
Q_DECLARE_METATYPE(FuzzChild)
Q_DECLARE_METATYPE(QList<FuzzChild>)

class FuzzRecord : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(int Int MEMBER m_int)
    Q_PROPERTY(qint64 Long MEMBER m_long)
    Q_PROPERTY(double Real MEMBER m_real)
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(QString Text MEMBER m_text)
    Q_PROPERTY(QStringList Tags READ GetTags WRITE SetTags)
    Q_PROPERTY(QList<int> Ints READ GetInts WRITE SetInts)
    Q_PROPERTY(QList<uint> UInts READ GetUInts WRITE SetUInts)
    Q_PROPERTY(QList<long long> Longs READ GetLongs WRITE SetLongs)
    Q_PROPERTY(QList<unsigned long long> ULongs READ GetULongs WRITE SetULongs)
    Q_PROPERTY(QList<bool> Bools READ GetBools WRITE SetBools)
    Q_PROPERTY(QList<double> Reals READ GetReals WRITE SetReals)
    Q_PROPERTY(QList<QString> Strings READ GetStrings WRITE SetStrings)
    Q_PROPERTY(FuzzChild Child READ GetChild WRITE SetChild)
    Q_PROPERTY(QList<FuzzChild> Children READ GetChildren WRITE SetChildren)
public:
    // The strings match the type names spelled in Q_PROPERTY, since Qt looks those types up by
    // name at run time.
    void RegisterMetaType() override {
        qRegisterMetaType<FuzzChild>("FuzzChild");
        qRegisterMetaType<QList<FuzzChild>>("QList<FuzzChild>");
    }
    // Children is marked UserType because its elements are records, not plain values. Tags has no
    // entry; it is a QStringList, whose element type is fixed.
    QMap<QString, QVariant::Type> ObjectTypeInArray() override {
        return {{"Ints", QVariant::Int},          {"UInts", QVariant::UInt},       {"Longs", QVariant::LongLong},
                {"ULongs", QVariant::ULongLong},  {"Bools", QVariant::Bool},       {"Reals", QVariant::Double},
                {"Strings", QVariant::String},    {"Children", QVariant::UserType}};
    }

    Q_INVOKABLE QStringList GetTags() const { return m_tags; }
    void SetTags(const QStringList& v) { m_tags = v; }
    Q_INVOKABLE QList<int> GetInts() const { return m_ints; }
    Q_INVOKABLE void SetInts(QList<int> v) { m_ints = v; }
    Q_INVOKABLE QList<uint> GetUInts() const { return m_uints; }
    Q_INVOKABLE void SetUInts(QList<uint> v) { m_uints = v; }
    Q_INVOKABLE QList<long long> GetLongs() const { return m_longs; }
    Q_INVOKABLE void SetLongs(QList<long long> v) { m_longs = v; }
    Q_INVOKABLE QList<unsigned long long> GetULongs() const { return m_ulongs; }
    Q_INVOKABLE void SetULongs(QList<unsigned long long> v) { m_ulongs = v; }
    Q_INVOKABLE QList<bool> GetBools() const { return m_bools; }
    Q_INVOKABLE void SetBools(QList<bool> v) { m_bools = v; }
    Q_INVOKABLE QList<double> GetReals() const { return m_reals; }
    Q_INVOKABLE void SetReals(QList<double> v) { m_reals = v; }
    Q_INVOKABLE QList<QString> GetStrings() const { return m_strings; }
    Q_INVOKABLE void SetStrings(QList<QString> v) { m_strings = v; }
    FuzzChild GetChild() const { return m_child; }
    void SetChild(const FuzzChild& v) { m_child = v; }
    QList<FuzzChild> GetChildren() const { return m_children; }
    void SetChildren(const QList<FuzzChild>& v) { m_children = v; }
    // Keeps list order, one object per child. The loop binds mutable references, which avoids
    // copying each record but keeps this method from being const.
    Q_INVOKABLE QJsonArray GetChildrenJsonArray() {
        QJsonArray array;
        for (FuzzChild& c : m_children) array.append(c.JsonObject());
        return array;
    }
    // Replaces the list instead of adding to it, so filling twice with the same array gives the
    // same children.
    Q_INVOKABLE void SetChildrenWithJsonArray(QJsonArray array) {
        m_children.clear();
        for (const QJsonValue& v : array) {
            FuzzChild c;
            // An element that is not an object becomes an empty object here, so [5,{"Name":"a"}]
            // still yields two children and positions are kept.
            c.SetPropertyWithJsonObject(v.toObject());
            m_children.append(c);
        }
    }

private:
    int m_int = 0;
    qint64 m_long = 0;
    double m_real = 0;
    bool m_flag = false;
    QString m_text;
    QStringList m_tags;
    QList<int> m_ints;
    QList<uint> m_uints;
    QList<long long> m_longs;
    QList<unsigned long long> m_ulongs;
    QList<bool> m_bools;
    QList<double> m_reals;
    QList<QString> m_strings;
    FuzzChild m_child;
    QList<FuzzChild> m_children;
};
