#pragma once

#include "KRJsonObjectProtocol.h"
#include "krappmanager_export.h"

// Base of the settings record: its properties are read from and written to one JSON file.
class KRAPPMANAGER_EXPORT KRLocalSettings : public KRJsonObjectProtocol {
    Q_OBJECT
public:
    KRLocalSettings();

    // Loads once; true when the file exists (also when its content is not a JSON object).
    virtual bool Load(QString path);
    // Writes the properties as compact JSON, to the loaded file when path is empty. Mode 0600.
    virtual bool Save(QString path);

    QString FilePath() const { return m_path; }

private:
    QString m_path;
    // The loaded file exists but could not be read as a JSON object: keep a copy before it is overwritten.
    bool m_keepBackup = false;
};
