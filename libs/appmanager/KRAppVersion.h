/*
 * Declares the version record as a JSON object whose Qt properties are the stored fields.
 * KRAppManager creates it and calls the private Load, then hands it out for reading. Values can
 * also be changed through the setters, which notify listeners.
 */
#pragma once

#include "KRJsonObjectProtocol.h"
#include "krappmanager_export.h"

class KRAppManager;

// The program's version file: {"ShortVersion", "BuildVersion", "Company", "Id"}.
class KRAPPMANAGER_EXPORT KRAppVersion : public KRJsonObjectProtocol {
    Q_OBJECT
    Q_PROPERTY(QString ShortVersion READ GetShortVersion WRITE SetShortVersion NOTIFY OnShortVersionChanged)
    Q_PROPERTY(QString BuildVersion READ GetBuildVersion WRITE SetBuildVersion NOTIFY OnBuildVersionChanged)
    Q_PROPERTY(QString Company READ GetCompany WRITE SetCompany NOTIFY OnCompanyChanged)
    Q_PROPERTY(QString ProductId READ GetProductId WRITE SetProductId NOTIFY OnProductIdChanged)
public:
    KRAppVersion();

    // Joins the two parts with a dot: short version "1.2" and build "34" give "1.2.34".
    QString GetVersion() const;

    Q_INVOKABLE QString GetShortVersion() const { return m_shortVersion; }
    Q_INVOKABLE QString GetShortVersion() { return m_shortVersion; }
    Q_INVOKABLE QString GetBuildVersion() const { return m_buildVersion; }
    Q_INVOKABLE QString GetBuildVersion() { return m_buildVersion; }
    Q_INVOKABLE QString GetCompany() const { return m_company; }
    Q_INVOKABLE QString GetCompany() { return m_company; }
    Q_INVOKABLE QString GetProductId() const { return m_productId; }
    Q_INVOKABLE QString GetProductId() { return m_productId; }

    void SetShortVersion(QString value);
    void SetBuildVersion(QString value);
    void SetCompany(QString value);
    void SetProductId(QString value);

    QMap<QString, QString> ReplacedKeyFromPropertyName() override;

signals:
    void OnShortVersionChanged();
    void OnBuildVersionChanged();
    void OnCompanyChanged();
    void OnProductIdChanged();

private:
    // Load is private, so this friendship is what lets KRAppManager::CanRun call it.
    friend class KRAppManager;
    bool Load(QString path);

    QString m_path;
    // With the build default below, GetVersion returns "0.0.0" until something sets the fields.
    QString m_shortVersion = QStringLiteral("0.0");
    QString m_buildVersion = QStringLiteral("0");
    // Company and product id start empty, which Load takes as the sign that the file gave no
    // value.
    QString m_company;
    QString m_productId;
};
