#include "KRQssReader.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

namespace {
const char* const kThemeFile = "theme.qss";
}

KRQssReader* KRQssReader::ShareInstance()
{
    static KRQssReader instance;
    return &instance;
}

QString KRQssReader::ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString KRQssReader::GetThemeStyleSheet()
{
    QMutexLocker lock(&m_mutex);
    auto it = m_cache.constFind(QString::fromLatin1(kThemeFile));
    if (it != m_cache.constEnd())
        return it.value();
    const QString text = ReadResource(QStringLiteral(":/qss/") + QLatin1String(kThemeFile));
    m_cache.insert(QString::fromLatin1(kThemeFile), text);
    return text;
}

QString KRQssReader::GetStyleSheetStringWithFileName(QString fileName)
{
    // Only plain file names: a name with a folder part is not one of ours.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return QString();
    QMutexLocker lock(&m_mutex);
    auto it = m_cache.constFind(fileName);
    if (it != m_cache.constEnd())
        return it.value();
    QFile file(QStringLiteral(":/qss/") + fileName);
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    else
        qDebug() << "KRQssReader: no style sheet named" << fileName;
    m_cache.insert(fileName, text);
    return text;
}
