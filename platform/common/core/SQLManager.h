#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "api_cloud.h"
#include "api_login.h"
#include "api_schoolplatform.h"
#include "common_export.h"

// The local database (SQLite through Qt Sql, file mode 0600): the boxes logged in to and the session
// ids and passwords saved for them. Secrets are stored encrypted with a per-install key kept in a
// separate file of mode 0600; they never appear in clear text in the database.
class COMMON_EXPORT SQLManager {
public:
    SQLManager();
    ~SQLManager();
    SQLManager(const SQLManager&) = delete;
    SQLManager& operator=(const SQLManager&) = delete;

    // Opens (or creates) the database in folder; the key file sits beside it.
    bool Open(const QString& folder);
    bool IsOpen() const;
    void Close();

    // Saves the box with the present time as its connect time.
    bool SaveConnectedBox(const Device& device);
    // The stored box, or an empty record (empty hardware id) when there is none.
    Device GetConnectedBoxByHWID(const QString& hwid) const;
    QList<Device> GetConnectedBoxes() const;

    // The secrets saved for a box, with the address they were obtained from (rows of earlier
    // versions: the address the box was saved with).
    bool SaveDeviceToken(const TokenMap& token);
    TokenMap GetDeviceToken(const QString& hwid) const;
    bool RemoveDeviceToken(const QString& hwid);

    // The school platform's accounts saved on this computer, the latest first. The password is kept
    // (sealed) only when the account's remember flag is set; saving without it drops a stored one.
    bool SaveKLLoginAccount(const KLLoginAccount& account);
    QList<KLLoginAccount> GetKLLoginAccounts() const;
    bool DelKLLoginAccount(const KLLoginAccount& account);
    // Cloud users by id (the record as the cloud sent it, its picture as Base64 text).
    EduUserModel GetUserDetail(const QString& id) const;
    bool UpdateUser(const EduUserModel& user);
    // Saved cloud accounts by name. A password is kept (sealed) only when the remember flag is
    // set; otherwise the row keeps name and flag and an earlier password is dropped. Saving an
    // account clears its delete flag.
    bool UpdateLoginInfo(const NamePwdInfo& info);
    // Every saved account, the latest login first, with its password unsealed.
    QList<NamePwdInfo> GetLoginAccount() const;
    bool UpdateLoginDeleteFlag(const QString& name, bool deleted);

    // Encryption of one secret with the install key (libsodium's secretbox, random nonce). Values
    // sealed by earlier versions still unseal (old is then set); Open seals them anew.
    QByteArray Seal(const QString& secret) const;
    bool Unseal(const QByteArray& sealed, QString* secret, bool* old = nullptr) const;
    // The same as Base64 text (for the settings file); an empty secret stays empty, and text that
    // does not unseal reads as empty.
    QString SealText(const QString& secret) const;
    QString UnsealText(const QString& text) const;

private:
    bool SealAnew();

    QString m_connection;
    QByteArray m_key;
};
