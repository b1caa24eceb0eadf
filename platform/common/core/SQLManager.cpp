/*
 * Keeps boxes, their tokens, accounts and cloud users in one SQLite file and encrypts the secret
 * columns with a key stored in a file beside it. Open comes first: it loads or makes the key,
 * creates the tables, adds missing columns and rewrites secrets still in the old format. The
 * methods that read or write rows check IsOpen and give false or an empty result when the database
 * is closed. Secrets pass through Seal on the way in and Unseal on the way out; both work from
 * m_key alone, and the text variants wrap them in Base64.
 */
#include "SQLManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "BoxProof.h"
#include "KRFileManager.h"

namespace {
// In bytes; the key file holds it as 64 hex characters.
constexpr int kKeySize = 32;
// Sealed values of this version start with these bytes; the rest is libsodium's secretbox.
const QByteArray kSealedMark("\x02s", 2);
// The hand-made format of earlier versions, read once and sealed anew: nonce, keyed stream, tag.
constexpr int kOldNonceSize = 16;
constexpr int kOldTagSize = 16;

// Builds the stream from HMAC-SHA256 blocks of 32 bytes over "enc", the nonce and a counter, then
// cuts it to length. For 40 bytes it makes two blocks, 64 bytes, and drops the last 24.
QByteArray OldKeyStream(const QByteArray& key, const QByteArray& nonce, int length) {
    QByteArray out;
    for (quint32 counter = 0; out.size() < length; ++counter) {
        QByteArray block = "enc" + nonce;
        // The counter goes in as its four bytes in memory order; another width or byte order would
        // give another stream and make old values unreadable.
        block.append(reinterpret_cast<const char*>(&counter), sizeof(counter));
        out += QMessageAuthenticationCode::hash(block, key, QCryptographicHash::Sha256);
    }
    out.truncate(length);
    return out;
}

bool OldUnseal(const QByteArray& key, const QByteArray& sealed, QByteArray* plain) {
    // Nonce and tag alone take 32 bytes, so a 5-byte secret is 37 bytes long. Exactly 32 bytes is
    // valid and stands for an empty secret.
    if (sealed.size() < kOldNonceSize + kOldTagSize) return false;
    const QByteArray nonce = sealed.left(kOldNonceSize);
    const QByteArray cipher = sealed.mid(kOldNonceSize, sealed.size() - kOldNonceSize - kOldTagSize);
    const QByteArray tag =
        QMessageAuthenticationCode::hash("tag" + nonce + cipher, key, QCryptographicHash::Sha256).left(kOldTagSize);
    // The tag covers nonce and cipher and is checked before anything is decrypted, so a wrong key
    // or a damaged value returns false and leaves plain untouched.
    if (!BoxProof::Matches(tag, sealed.right(kOldTagSize))) return false;
    const QByteArray stream = OldKeyStream(key, nonce, cipher.size());
    QByteArray out(cipher.size(), Qt::Uninitialized);
    for (int i = 0; i < cipher.size(); ++i) out[i] = static_cast<char>(cipher[i] ^ stream[i]);
    *plain = out;
    return true;
}

void MakePrivate(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

// Qt keeps connections in one registry by name; a random name per instance stops two managers from
// replacing each other's connection.
SQLManager::SQLManager() : m_connection(QStringLiteral("orvanta-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

SQLManager::~SQLManager() { Close(); }

bool SQLManager::IsOpen() const {
    // The false argument keeps database() from opening a closed connection just because its state
    // is asked for.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void SQLManager::Close() {
    if (QSqlDatabase::contains(m_connection)) {
        {
            // This handle must be gone before removeDatabase runs, hence the inner block: Qt warns
            // about a connection still in use when a copy of it exists.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool SQLManager::Open(const QString& folder) {
    Close();
    QDir().mkpath(folder);
    const QString dbPath = QDir(folder).filePath(QStringLiteral("Orvanta.db"));
    const QString keyPath = QDir(folder).filePath(QStringLiteral("Orvanta.key"));

    QFile keyFile(keyPath);
    if (keyFile.exists() && keyFile.open(QIODevice::ReadOnly)) {
        m_key = QByteArray::fromHex(keyFile.readAll().trimmed());
        keyFile.close();
    }
    // Sealed values open only with the key they were sealed under, so the database and its key
    // file belong together and must be moved or copied as a pair.
    if (m_key.size() != kKeySize) {
        m_key = BoxProof::RandomBytes(kKeySize);
        if (!KRFileManager().WriteToFile(m_key.toHex().constData(), keyPath.toStdString(),
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qWarning() << "cannot write the database key";
            return false;
        }
    }
    // Applied to an existing file as well, so a mode that was widened meanwhile is narrowed again
    // at each Open.
    MakePrivate(keyPath);

    // Create the file with owner-only access before SQLite opens it.
    if (!QFile::exists(dbPath)) {
        QFile create(dbPath);
        if (create.open(QIODevice::WriteOnly)) create.close();
    }
    MakePrivate(dbPath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(dbPath);
    if (!db.open()) {
        qWarning() << "cannot open the database:" << db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // No journal files beside the database: they would not get its access mode.
    q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    // One transaction for the schema: a new file is then synced once, not once per table.
    if (!db.transaction()) {
        qWarning() << "cannot start the schema transaction:" << db.lastError().text();
        return false;
    }
    // The chain stops at the first statement that fails, so lastError() below belongs to that one.
    // IF NOT EXISTS leaves an older table as it is, which is why the columns of tokens are checked
    // separately afterwards.
    const bool ok =
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS boxes (hwid TEXT PRIMARY KEY, record TEXT NOT NULL, "
                              "connect_time INTEGER NOT NULL)")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tokens (hwid TEXT PRIMARY KEY, token BLOB, password BLOB, "
                              "address TEXT)")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kl_accounts (name TEXT PRIMARY KEY, password BLOB, "
                              "remember INTEGER NOT NULL, saved INTEGER NOT NULL)")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cloud_users (id TEXT PRIMARY KEY, record TEXT NOT NULL)")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cloud_accounts (name TEXT PRIMARY KEY, password BLOB, "
                              "account_id TEXT, remember INTEGER NOT NULL, deleted INTEGER NOT NULL, "
                              "login_type INTEGER NOT NULL, login_time INTEGER NOT NULL)"));
    if (!ok) {
        qWarning() << "cannot create the tables:" << q.lastError().text();
        db.rollback();
        return false;
    }
    // Databases of earlier versions have no address, station or session secret beside the secrets.
    QStringList columns;
    // Each row of table_info describes one column, with its name at index 1.
    if (q.exec(QStringLiteral("PRAGMA table_info(tokens)"))) {
        while (q.next()) columns << q.value(1).toString();
    }
    // Ends the read, so no statement is still active on tokens when it is altered and the
    // transaction committed.
    q.finish();
    for (const char* column : {"address TEXT", "station TEXT", "secret BLOB"}) {
        const QString definition = QString::fromLatin1(column);
        // The part before the space is the column name: "station TEXT" is looked up as "station".
        // A table just created already has address, so it gains station and secret here.
        if (columns.contains(definition.section(QLatin1Char(' '), 0, 0))) continue;
        if (!q.exec(QStringLiteral("ALTER TABLE tokens ADD COLUMN ") + definition)) {
            qWarning() << "cannot add the token column:" << q.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        qWarning() << "cannot write the tables:" << db.lastError().text();
        return false;
    }
    // Runs after the commit because it reads tokens.secret, which may have been added just above.
    // A failure is only logged: the old values still unseal, and the next Open tries them again.
    if (!SealAnew()) qWarning() << "some secrets of an earlier version were not sealed anew";
    return true;
}

bool SQLManager::SaveConnectedBox(const Device& device) {
    if (!IsOpen() || device.GetHWId().isEmpty()) return false;
    Device copy(device);
    // Set on a copy before it is serialised, so the JSON record and the connect_time column carry
    // the same time.
    copy.SetConnectTime(QDateTime::currentMSecsSinceEpoch());
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO boxes (hwid, record, connect_time) VALUES (?, ?, ?)"));
    q.addBindValue(copy.GetHWId());
    q.addBindValue(copy.JsonString());
    q.addBindValue(copy.GetConnectTime());
    return q.exec();
}

Device SQLManager::GetConnectedBoxByHWID(const QString& hwid) const {
    Device device;
    if (!IsOpen()) return device;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT record, connect_time FROM boxes WHERE hwid = ?"));
    q.addBindValue(hwid);
    if (q.exec() && q.next()) {
        device.SetPropertyWithString(q.value(0).toString());
        // The column is applied after the record and so decides the time, as in GetConnectedBoxes.
        device.SetConnectTime(q.value(1).toLongLong());
    }
    return device;
}

QList<Device> SQLManager::GetConnectedBoxes() const {
    QList<Device> list;
    if (!IsOpen()) return list;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // The time has a column of its own beside the JSON so that SQLite can sort by it.
    if (q.exec(QStringLiteral("SELECT record, connect_time FROM boxes ORDER BY connect_time DESC"))) {
        while (q.next()) {
            Device d;
            d.SetPropertyWithString(q.value(0).toString());
            d.SetConnectTime(q.value(1).toLongLong());
            list.append(d);
        }
    }
    return list;
}

// Replaces the whole row, so a field left empty in token overwrites what was stored; to change one
// value, read the row first and save it complete. Address and station are stored as plain text,
// the other three values sealed.
bool SQLManager::SaveDeviceToken(const TokenMap& token) {
    if (!IsOpen() || token.GetHWId().isEmpty()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO tokens (hwid, token, password, address, station, secret) "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(token.GetHWId());
    q.addBindValue(Seal(token.GetToken()));
    q.addBindValue(Seal(token.GetPassword()));
    q.addBindValue(token.GetAddress());
    q.addBindValue(token.GetStation());
    q.addBindValue(Seal(token.GetSecret()));
    return q.exec();
}

TokenMap SQLManager::GetDeviceToken(const QString& hwid) const {
    TokenMap token;
    token.SetHWId(hwid);
    if (!IsOpen()) return token;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT token, password, address, station, secret FROM tokens WHERE hwid = ?"));
    q.addBindValue(hwid);
    if (q.exec() && q.next()) {
        QString value;
        // Each secret is unsealed by itself: one that fails leaves its field unset, and the rest
        // of the row is still used.
        if (Unseal(q.value(0).toByteArray(), &value)) token.SetToken(value);
        if (Unseal(q.value(1).toByteArray(), &value)) token.SetPassword(value);
        token.SetAddress(q.value(2).toString());
        QString secret;
        // Station and secret count only as a pair. SaveDeviceToken seals an empty secret too, so
        // unsealing can succeed with an empty text; a row from before the column existed has NULL
        // here, which is too short to unseal.
        if (Unseal(q.value(4).toByteArray(), &secret) && !secret.isEmpty()) {
            token.SetStation(q.value(3).toString());
            token.SetSecret(secret);
        }
        if (token.GetAddress().isEmpty()) {
            // A row of an earlier version: the box was saved with the address it was logged in at.
            token.SetAddress(GetConnectedBoxByHWID(hwid).GetIpv4());
        }
    }
    return token;
}

// True means the statement ran, even if no row had this id.
bool SQLManager::RemoveDeviceToken(const QString& hwid) {
    if (!IsOpen()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("DELETE FROM tokens WHERE hwid = ?"));
    q.addBindValue(hwid);
    return q.exec();
}

bool SQLManager::SaveKLLoginAccount(const KLLoginAccount& account) {
    if (!IsOpen() || account.GetName().isEmpty()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO kl_accounts (name, password, remember, saved) VALUES (?, ?, ?, ?)"));
    q.addBindValue(account.GetName());
    // Without the remember flag an empty value goes in, and as the row is replaced, a password
    // saved earlier is gone.
    q.addBindValue(account.GetRemberFlag() ? Seal(account.GetPassword()) : QByteArray());
    q.addBindValue(account.GetRemberFlag() ? 1 : 0);
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return q.exec();
}

QList<KLLoginAccount> SQLManager::GetKLLoginAccounts() const {
    QList<KLLoginAccount> list;
    if (!IsOpen()) return list;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // Two saves in the same millisecond are ordered by rowid; replacing a row gives it a new,
    // highest rowid, so the later save still comes first.
    if (!q.exec(QStringLiteral("SELECT name, password, remember FROM kl_accounts ORDER BY saved DESC, rowid DESC"))) return list;
    while (q.next()) {
        KLLoginAccount account;
        account.SetName(q.value(0).toString());
        account.SetRemberFlag(q.value(2).toInt() == 1);
        QString password;
        if (account.GetRemberFlag() && Unseal(q.value(1).toByteArray(), &password)) account.SetPassword(password);
        list.append(account);
    }
    return list;
}

// Matches on the name alone; the other fields of account are not looked at.
bool SQLManager::DelKLLoginAccount(const KLLoginAccount& account) {
    if (!IsOpen()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("DELETE FROM kl_accounts WHERE name = ?"));
    q.addBindValue(account.GetName());
    return q.exec();
}

// The result is the two-byte mark followed by the encrypted text. The nonce is random, so sealing
// the same secret twice gives different bytes: compare secrets after unsealing, never sealed.
QByteArray SQLManager::Seal(const QString& secret) const {
    return kSealedMark + BoxProof::SealAtRest(m_key, secret.toUtf8());
}

bool SQLManager::Unseal(const QByteArray& sealed, QString* secret, bool* old) const {
    QByteArray plain;
    if (old) *old = false;
    // The mark alone does not settle the format, as an old value begins with its nonce, which may
    // happen to start with the same two bytes. A value that does not open here is therefore still
    // tried as an old one. When both fail, secret is left untouched.
    if (sealed.startsWith(kSealedMark) && BoxProof::OpenAtRest(m_key, sealed.mid(kSealedMark.size()), &plain)) {
        *secret = QString::fromUtf8(plain);
        return true;
    }
    if (!OldUnseal(m_key, sealed, &plain)) return false;
    if (old) *old = true;
    *secret = QString::fromUtf8(plain);
    return true;
}

bool SQLManager::SealAnew() {
    // Every value sealed in the earlier format is read once and written back in this one.
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // The columns that may hold values in the old format. Table and column names cannot be bound
    // as parameters, so they are put into the SQL text from these constants, while the values are
    // bound.
    const struct {
        const char* table;
        const char* key;
        const char* column;
    } places[] = {{"tokens", "hwid", "token"},          {"tokens", "hwid", "password"},
                  {"tokens", "hwid", "secret"},         {"kl_accounts", "name", "password"},
                  {"cloud_accounts", "name", "password"}};
    bool ok = true;
    for (const auto& place : places) {
        QSqlQuery read(db);
        if (!read.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(place.key), QLatin1String(place.column),
                                                                   QLatin1String(place.table)))) {
            continue;
        }
        QList<QPair<QString, QByteArray>> anew;
        while (read.next()) {
            QString secret;
            bool old = false;
            // Picks only values that opened in the old format; NULLs, current values and ones that
            // do not unseal stay as they are. A second run after a complete one thus writes
            // nothing.
            if (!read.value(1).isNull() && Unseal(read.value(1).toByteArray(), &secret, &old) && old) {
                anew.append({read.value(0).toString(), Seal(secret)});
            }
        }
        read.finish();
        // The new values are collected first and written once the read has finished, so the
        // updates do not change a table while it is being walked.
        for (const auto& row : anew) {
            QSqlQuery write(db);
            write.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                              .arg(QLatin1String(place.table), QLatin1String(place.column), QLatin1String(place.key)));
            write.addBindValue(row.second);
            write.addBindValue(row.first);
            // The write stands before ok in the expression: after one failure the remaining rows
            // are still written, and the result stays false.
            ok = write.exec() && ok;
        }
    }
    return ok;
}

// A closed database, an empty id and an unknown id all give the same default user, so the caller
// has to check the returned id.
EduUserModel SQLManager::GetUserDetail(const QString& id) const {
    EduUserModel user;
    if (!IsOpen() || id.isEmpty()) return user;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT record FROM cloud_users WHERE id = ?"));
    q.addBindValue(id);
    if (q.exec() && q.next()) user.SetPropertyWithString(q.value(0).toString());
    return user;
}

// The user is stored whole as JSON under the id; an update replaces the record and does not merge
// fields into it.
bool SQLManager::UpdateUser(const EduUserModel& user) {
    if (!IsOpen() || user.GetId().isEmpty()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO cloud_users (id, record) VALUES (?, ?)"));
    q.addBindValue(user.GetId());
    q.addBindValue(EduUserModel(user).JsonString());
    return q.exec();
}

bool SQLManager::UpdateLoginInfo(const NamePwdInfo& info) {
    if (!IsOpen() || info.GetName().isEmpty()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO cloud_accounts (name, password, account_id, remember, deleted, "
                             "login_type, login_time) VALUES (?, ?, ?, ?, 0, ?, ?)"));
    q.addBindValue(info.GetName());
    // Needs both the flag and a password. With the flag set and the password empty, the row gets
    // remember 1 and a NULL password, which GetLoginAccount skips by its null check.
    const bool keep = info.GetRemberFlag() && !info.GetPassword().isEmpty();
    q.addBindValue(keep ? QVariant(Seal(info.GetPassword())) : QVariant(QVariant::ByteArray));
    q.addBindValue(info.GetAccountId());
    q.addBindValue(info.GetRemberFlag() ? 1 : 0);
    q.addBindValue(info.GetLoginType());
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return q.exec();
}

QList<NamePwdInfo> SQLManager::GetLoginAccount() const {
    QList<NamePwdInfo> list;
    if (!IsOpen()) return list;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // Accounts marked as deleted are returned too, with their flag set; leaving them out is up to
    // the caller.
    if (!q.exec(QStringLiteral("SELECT name, password, account_id, remember, deleted, login_type FROM cloud_accounts "
                               "ORDER BY login_time DESC, rowid DESC"))) {
        return list;
    }
    while (q.next()) {
        NamePwdInfo info;
        info.SetName(q.value(0).toString());
        QString password;
        if (!q.value(1).isNull() && Unseal(q.value(1).toByteArray(), &password)) info.SetPassword(password);
        info.SetAccountId(q.value(2).toString());
        info.SetRemberFlag(q.value(3).toInt() != 0);
        info.SetDeleteFlag(q.value(4).toInt() != 0);
        info.SetLoginType(q.value(5).toInt());
        list.append(info);
    }
    return list;
}

bool SQLManager::UpdateLoginDeleteFlag(const QString& name, bool deleted) {
    if (!IsOpen()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE cloud_accounts SET deleted = ? WHERE name = ?"));
    q.addBindValue(deleted ? 1 : 0);
    q.addBindValue(name);
    // Unlike the other writes, this one is false when no row has the name. Setting a flag to the
    // value it already has still counts as an affected row, so that returns true.
    return q.exec() && q.numRowsAffected() > 0;
}

QString SQLManager::SealText(const QString& secret) const {
    // Seal would turn even an empty secret into a non-empty value, so emptiness is kept by this
    // test.
    if (secret.isEmpty()) return QString();
    return QString::fromLatin1(Seal(secret).toBase64());
}

QString SQLManager::UnsealText(const QString& text) const {
    QString secret;
    // Text from the old format is read as well, but SealAnew covers only the database: such text
    // stays in the old format until its owner saves it again through SealText.
    if (text.isEmpty() || !Unseal(QByteArray::fromBase64(text.toLatin1()), &secret)) return QString();
    return secret;
}
