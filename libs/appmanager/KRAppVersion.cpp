/*
 * Holds the version fields and fills them from a record file, with fallbacks for company and
 * product id. Each setter emits its signal even when the value is unchanged.
 */
#include "KRAppVersion.h"

#include "KRRecordFile.h"

KRAppVersion::KRAppVersion() : KRJsonObjectProtocol(nullptr) {}

QString KRAppVersion::GetVersion() const { return m_shortVersion + QLatin1Char('.') + m_buildVersion; }

void KRAppVersion::SetShortVersion(QString value) {
    m_shortVersion = value;
    emit OnShortVersionChanged();
}

void KRAppVersion::SetBuildVersion(QString value) {
    m_buildVersion = value;
    emit OnBuildVersionChanged();
}

void KRAppVersion::SetCompany(QString value) {
    m_company = value;
    emit OnCompanyChanged();
}

void KRAppVersion::SetProductId(QString value) {
    m_productId = value;
    emit OnProductIdChanged();
}

QMap<QString, QString> KRAppVersion::ReplacedKeyFromPropertyName() {
    // The ProductId property goes by the key "Id" in the file.
    return {{QStringLiteral("ProductId"), QStringLiteral("Id")}};
}

bool KRAppVersion::Load(QString path) {
    if (!LoadRecordOnce(*this, m_path, path)) {
        return false;
    }
    // Fallbacks apply only after a successful load and are written straight to the fields, so no
    // change signal is emitted.
    if (m_company.isEmpty()) {
        m_company = QStringLiteral("tallimer");
    }
    if (m_productId.isEmpty()) {
        m_productId = QStringLiteral("01");
    }
    return true;
}
