#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include "krfoundation_export.h"

// Style sheets by file name, read from the resource bundle (":/qss/<name>"). The base theme
// ("theme.qss") is the application's style sheet (see KRFrameLessWidget); the other sheets hold
// only what their window adds to it.
class KRFOUNDATION_EXPORT KRQssReader {
public:
    static KRQssReader* ShareInstance();

    // The sheet of that file name ("home_widget.qss"); empty for an unknown name.
    QString GetStyleSheetStringWithFileName(QString fileName);

    // The base theme.
    QString GetThemeStyleSheet();

private:
    KRQssReader() = default;
    QString ReadResource(const QString& path);

    QMutex m_mutex;
    QHash<QString, QString> m_cache;
};
