/*
 * Declares the base through which a record class loads its Qt properties from JSON text, a file or
 * a JSON object, and turns itself back into JSON. A subclass adapts the mapping by overriding the
 * virtual methods. The private helpers take property or key names and QMetaProperty handles, so
 * the mapping works on what moc records about the subclass.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <string>

#include "krjson_export.h"

// Base of every JSON-backed record: maps the Qt properties of the concrete class
// to the members of a JSON object and back.
class KRJSON_EXPORT KRJsonObjectProtocol : public QObject {
    Q_OBJECT
public:
    explicit KRJsonObjectProtocol(QObject* parent = nullptr);
    ~KRJsonObjectProtocol() override;

    virtual void RegisterMetaType();
    // The std::string and QString overloads are separate virtuals: a subclass that overrides one
    // hides the other from callers using the subclass type.
    virtual void SetPropertyWithFile(std::string path);
    virtual void SetPropertyWithFile(QString path);
    virtual void SetPropertyWithString(std::string json);
    virtual void SetPropertyWithString(QString json);
    virtual QMap<QString, QString> ReplacedKeyFromPropertyName();
    virtual QMap<QString, QVariant::Type> ObjectTypeInArray();
    virtual QMap<QString, QString> CustomizedObjectName();
    virtual QStringList IgnoredPropertyNames();
    virtual QString JsonString();

    Q_INVOKABLE QJsonObject JsonObject();
    Q_INVOKABLE void SetPropertyWithJsonObject(QJsonObject jsonObj);

private:
    QString GetKeyFromPropertyName(QString name);
    QVariant::Type GetObjectTypeInArrayFromPropertyName(QString name);
    QString GetCustomizedObjectNameFromPropertyName(QString name);
    bool IsIgnoredProperty(QString key);
    void SetPropertyValue(QJsonObject& jsonObj, QMetaProperty& property);
    void SetPropertyValue(QJsonArray& jsonArray, QMetaProperty& property);
};
