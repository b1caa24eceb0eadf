/*
 * Gives a simulated box an administrator password: three request handlers report, check and change
 * it. The state lives in an AdminPasswordSim, a child object of the box that the free functions
 * look up by name. The password is kept only as a random salt and a digest derived from it; an
 * empty digest means switched off, and the handlers, Matches and Enabled all go by that.
 */
#include "BoxAdminPassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "BoxSimulator.h"

namespace {
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr int kIterations = 10000;
// A password longer than this is wrong without being hashed (the program's own limit is 16).
constexpr int kMaxPasswordBytes = 256;

QByteArray Derive(const QByteArray& password, const QByteArray& salt) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, kIterations, kDigestBytes);
}

// Goes through all bytes without stopping at the first difference, so the time taken does not tell
// how many leading bytes agree.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i) diff |= uchar(a[i]) ^ uchar(b[i]);
    return diff == 0;
}

class AdminPasswordSim : public QObject {
public:
    // The box is the parent and deletes this object; the handlers capture this and use its current
    // state at each request.
    explicit AdminPasswordSim(BoxSimulator* box) : QObject(box) {
        setObjectName(QStringLiteral("admin-password-sim"));
        box->SetHandler(QStringLiteral("GetAdminPasswordConfig"), [this](const QJsonObject&) {
            BoxSimulator::Reply r;
            r.data = {{"Enable", !m_digest.isEmpty()}, {"Tip", m_tip}};
            return r;
        });
        box->SetHandler(QStringLiteral("CheckAdminPassword"), [this](const QJsonObject& data) {
            BoxSimulator::Reply r;
            if (!Matches(data.value(QStringLiteral("Password")).toString())) {
                r.result = kWrongAdminPassword;
                r.message = QStringLiteral("Wrong administrator password");
                r.data = {{"Tip", m_tip}};
            }
            return r;
        });
        box->SetHandler(QStringLiteral("ChangeAdminPassword"), [this](const QJsonObject& data) { return Change(data); });
    }

    // Switches the password on (the old one checked when there is one), changes it or switches it off.
    BoxSimulator::Reply Change(const QJsonObject& data) {
        const bool enable = data.value(QStringLiteral("Enable")).toBool();
        const QString oldPassword = data.value(QStringLiteral("OldPassword")).toString();
        const QString newPassword = data.value(QStringLiteral("NewPassword")).toString();
        const QString tip = data.value(QStringLiteral("Tip")).toString();
        BoxSimulator::Reply r;
        // The old password is needed for a change and for switching off alike; while the password
        // is off, OldPassword is not looked at.
        if (Enabled() && !Matches(oldPassword)) {
            r.result = kWrongAdminPassword;
            r.message = QStringLiteral("Wrong administrator password");
            r.data = {{"Tip", m_tip}};
            return r;
        }
        if (!enable) {
            // Switching off what is already off is refused with the same result code as a wrong
            // password; only the message differs.
            if (!Enabled()) {
                r.result = kWrongAdminPassword;
                r.message = QStringLiteral("The administrator password is off");
                return r;
            }
            Set(QString(), QString());
        } else {
            // An empty password must stop here, since Set would take it as switching off. The
            // limit counts UTF-8 bytes, as in Matches: 100 characters of three bytes each make 300
            // and are refused.
            if (newPassword.isEmpty() || newPassword.toUtf8().size() > kMaxPasswordBytes) {
                r.result = kWrongAdminPassword;
                r.message = QStringLiteral("The new password cannot be taken");
                return r;
            }
            Set(newPassword, tip);
        }
        r.data = {{"Enable", Enabled()}, {"Tip", m_tip}};
        return r;
    }

    // An empty password switches the check off and drops the tip with it.
    void Set(const QString& password, const QString& tip) {
        m_tip = password.isEmpty() ? QString() : tip;
        if (password.isEmpty()) {
            m_salt.clear();
            m_digest.clear();
            return;
        }
        // Each call draws a new salt, so setting the same password again gives another digest.
        m_salt.resize(kSaltBytes);
        for (int i = 0; i < kSaltBytes; ++i) m_salt[i] = char(QRandomGenerator::system()->bounded(256));
        m_digest = Derive(password.toUtf8(), m_salt);
    }

    bool Matches(const QString& password) const {
        // Switched off: nothing to check against, so nothing passes.
        if (m_digest.isEmpty()) return false;
        const QByteArray bytes = password.toUtf8();
        if (bytes.size() > kMaxPasswordBytes) return false;
        // Only the same salt gives the same digest, so the stored one is used here.
        return SameBytes(Derive(bytes, m_salt), m_digest);
    }

    bool Enabled() const { return !m_digest.isEmpty(); }
    // 48 bytes while switched on, the 16 of the salt first and then the 32 of the digest; empty
    // while off.
    QByteArray Store() const { return m_salt + m_digest; }

private:
    QByteArray m_salt;
    QByteArray m_digest;
    QString m_tip;
};

// The class has no Q_OBJECT, so findChild cannot tell it from other QObjects: the object name
// alone picks it out, and no other direct child of the box may carry it. Null before
// InstallAdminPasswordBehaviour has run.
AdminPasswordSim* Sim(BoxSimulator* box) {
    return box->findChild<AdminPasswordSim*>(QStringLiteral("admin-password-sim"), Qt::FindDirectChildrenOnly);
}
}  // namespace

// With a null pointer or an empty string the password starts switched off. The caller's string is
// emptied once the digest has been made.
void InstallAdminPasswordBehaviour(BoxSimulator* box, QString* password, const QString& tip) {
    auto* sim = new AdminPasswordSim(box);
    if (password) {
        sim->Set(*password, tip);
        password->clear();
    }
}

void SetAdminPassword(BoxSimulator* box, const QString& password, const QString& tip) {
    // Does nothing on a box without the behaviour installed; the two functions below then answer
    // false and an empty array.
    if (AdminPasswordSim* sim = Sim(box)) sim->Set(password, tip);
}

bool AdminPasswordEnabled(BoxSimulator* box) {
    AdminPasswordSim* sim = Sim(box);
    return sim && sim->Enabled();
}

QByteArray AdminPasswordStore(BoxSimulator* box) {
    AdminPasswordSim* sim = Sim(box);
    return sim ? sim->Store() : QByteArray();
}
