/*
 * Looks texts up by number in a table read from the program's resources on first use. Each lookup
 * takes the mutex and then calls LoadIfNeeded(), so threads share one table and one load. The kr
 * functions are shortcuts over the single instance.
 */
#include "KRLocalization.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
constexpr int kClassWordText = 941;  // the word after a class's grade and name
}

KRLocalization* KRLocalization::ShareInstance()
{
    static KRLocalization instance;
    return &instance;
}

// The caller must hold m_mutex, as this fills m_texts and sets m_loaded without locking.
void KRLocalization::LoadIfNeeded()
{
    if (m_loaded)
        return;
    // Set before reading, so a missing or unreadable table is reported once and not tried again;
    // lookups then give "#<id>".
    m_loaded = true;
    QFile file(QStringLiteral(":/texts/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "KRLocalization: text table missing";
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        qWarning() << "KRLocalization: text table unreadable:" << error.errorString();
        return;
    }
    const QJsonObject table = doc.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool ok = false;
        const int id = it.key().toInt(&ok);
        // Entries whose key is not an integer or whose value is not a string are skipped.
        if (ok && it.value().isString())
            m_texts.insert(id, it.value().toString());
    }
}

QString KRLocalization::krString(int id)
{
    // Decided before the table is touched; HasString() and Count() still answer from the table in
    // this mode.
    if (qEnvironmentVariableIntValue("ORVANTA_TEXT_IDS") == 1)
        return QStringLiteral("#%1").arg(id);
    QMutexLocker lock(&m_mutex);
    LoadIfNeeded();
    auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return QStringLiteral("#%1").arg(id);
    return it.value();
}

bool KRLocalization::HasString(int id)
{
    QMutexLocker lock(&m_mutex);
    LoadIfNeeded();
    return m_texts.contains(id);
}

int KRLocalization::Count()
{
    QMutexLocker lock(&m_mutex);
    LoadIfNeeded();
    return m_texts.size();
}

QString kr::Text(int id)
{
    return KRLocalization::ShareInstance()->krString(id);
}

QString kr::ClassTitle(const QString& grade, const QString& className)
{
    const QString word = Text(kClassWordText);
    // The word is trimmed only for the search; the title gets it with its own spacing.
    const QString bare = word.trimmed();
    // The word boundaries keep a longer word from counting: "Classic" does not contain "class" as
    // a word. Escaping makes the text match literally.
    const QRegularExpression alreadySaid(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(bare)),
                                         QRegularExpression::CaseInsensitiveOption);
    const bool named = !bare.isEmpty() && className.contains(alreadySaid);
    return grade + className + (named ? QString() : word);
}
