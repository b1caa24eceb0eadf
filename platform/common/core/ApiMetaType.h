#pragma once

#include <QMetaType>

// Q_DECLARE_METATYPE puts the id function, and with it every template that registering the type
// instantiates, into each file that includes the declaration. The API headers declare hundreds of
// records, so they only declare the function here; the record's own source file defines it once
// (API_DEFINE_METATYPE), with the same body as Qt's macro. moc sees Qt's own macro.
#ifdef Q_MOC_RUN
#define API_DECLARE_METATYPE(EXPORT, TYPE) Q_DECLARE_METATYPE(TYPE)
#else
#define API_DECLARE_METATYPE(EXPORT, TYPE)      \
    QT_BEGIN_NAMESPACE                          \
    template <>                                 \
    struct QMetaTypeId<TYPE> {                  \
        enum { Defined = 1 };                   \
        EXPORT static int qt_metatype_id();     \
    };                                          \
    QT_END_NAMESPACE
#endif

#define API_DEFINE_METATYPE(TYPE)                                                                      \
    QT_BEGIN_NAMESPACE                                                                                 \
    int QMetaTypeId<TYPE>::qt_metatype_id() {                                                          \
        static QBasicAtomicInt metatype_id = Q_BASIC_ATOMIC_INITIALIZER(0);                            \
        if (const int id = metatype_id.loadAcquire())                                                  \
            return id;                                                                                 \
        const int newId = qRegisterMetaType<TYPE>(#TYPE, reinterpret_cast<TYPE*>(quintptr(-1)));       \
        metatype_id.storeRelease(newId);                                                               \
        return newId;                                                                                  \
    }                                                                                                  \
    QT_END_NAMESPACE
