#pragma once

#include <QStandardItemModel>

#include "SendFileMemberInfo.h"

// One row per target group: its uuid (display role), its name and its SendFileMemberInfo.
class SendGroupFileModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int NameRole = Qt::UserRole + 1;
    static constexpr int MemberRole = Qt::UserRole + 2;
    using QStandardItemModel::QStandardItemModel;

    SendFileMemberInfo MemberAt(int row) const;
};
