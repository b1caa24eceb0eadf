#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The classroom records that the central manager passes through to the classroom manager. They
// carry what the classroom flow needs of them so far; the online classroom fills them out.
struct OLCRClass {
    QString Id;
    QString Name;
};

struct OLCRAttendClass {
    QString Id;
    QString Name;
    QList<OLCRClass> ClassList;
};

struct ClassModelSyncData {
    QString ClassId;
    QString CourseId;
    bool operator==(const ClassModelSyncData& other) const {
        return ClassId == other.ClassId && CourseId == other.CourseId;
    }
};

struct OLCRGetClassStatusData {
    int Status = 0;
};

struct OLCRRoom {
    QString Id;
    QList<OLCRAttendClass> SlaveClassList;
};

Q_DECLARE_METATYPE(OLCRAttendClass)
