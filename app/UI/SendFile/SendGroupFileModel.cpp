/*
 * Reads a row's member info back, or a default-constructed one without an item.
 */
#include "SendGroupFileModel.h"

SendFileMemberInfo SendGroupFileModel::MemberAt(int row) const {
    const QStandardItem* row_item = item(row);
    return row_item ? row_item->data(MemberRole).value<SendFileMemberInfo>() : SendFileMemberInfo();
}
