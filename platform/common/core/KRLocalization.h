#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include "common_export.h"

// The texts the user sees, by numeric text id, from the table ":/texts/en.json".
// With the environment variable ORVANTA_TEXT_IDS=1 every text is "#<id>", so that tests can
// assert on ids instead of wording. An id missing from the table also gives "#<id>".
class COMMON_EXPORT KRLocalization {
public:
    static KRLocalization* ShareInstance();

    QString krString(int id);
    // True when the table has a text for the id.
    bool HasString(int id);
    int Count();

private:
    KRLocalization() = default;
    void LoadIfNeeded();

    QMutex m_mutex;
    bool m_loaded = false;
    QHash<int, QString> m_texts;
};

// The text of a text id: the short form of KRLocalization::ShareInstance()->krString(id) for files
// that show many texts (they say `using kr::Text;`).
namespace kr {
COMMON_EXPORT QString Text(int id);
// A class's title: its grade, its name and the class word, which is left out when the name already
// says it as a word of its own ("Year 8 " and "Class B" give "Year 8 Class B", never "... class").
COMMON_EXPORT QString ClassTitle(const QString& grade, const QString& className);
}
