#pragma once

// Records of the send dialog's rows, for the tests and the pictures.
#include <QList>

#include "SendFileMemberInfo.h"

namespace sharetest {

// A group's record: its status, result code and one progress per file.
inline SendFileMemberInfo Member(int status, int code, const QList<int>& progress) {
    SendFileMemberInfo info;
    info.SetStatus(status);
    info.SetCode(code);
    QList<SendFileProgress> files;
    for (int p : progress) {
        SendFileProgress file;
        file.SetProgress(p);
        files << file;
    }
    info.SetFileList(files);
    return info;
}

}  // namespace sharetest
