#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// A photo or screenshot to share: where it is and what it is called. The photo areas add to it.
struct PhotoModel {
    QString Path;
    QString Name;
    int Type = 0;
};

Q_DECLARE_METATYPE(PhotoModel)
Q_DECLARE_METATYPE(QList<PhotoModel>)
