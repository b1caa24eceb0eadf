/*
 * Fills a record from a file at most once, with the remembered path serving as the mark that
 * loading has happened.
 */
#include "KRRecordFile.h"

#include "KRFileManager.h"
#include "KRJsonObjectProtocol.h"

bool LoadRecordOnce(KRJsonObjectProtocol& record, QString& rememberedPath, const QString& path) {
    if (!rememberedPath.isEmpty()) {
        return false;
    }
    rememberedPath = path;
    if (!KRFileManager().IsFileExist(path.toStdString())) {
        rememberedPath.clear();
        return false;
    }
    record.SetPropertyWithFile(path);
    return true;
}
