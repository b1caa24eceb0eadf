#pragma once

#include <QList>
#include <QStandardItem>

#include "CommonApi.h"
#include "KRLocalization.h"
#include "SourceRoles.h"

// The sectioned lists of the group pages: a header row carries a default item named by its title.
inline QStandardItem* SectionHeaderRow(int titleId) {
    SurfaceItem title;
    title.SetName(kr::Text(titleId));
    auto* row = new QStandardItem;
    row->setData(0, SourceRole::RowKind);
    row->setData(QVariant::fromValue(title), SourceRole::Surface);
    return row;
}

// The box's group list split, in order, into the items of one type and all others.
inline void SplitByType(const QList<SurfaceItem>& items, int type, QList<SurfaceItem>* ofType, QList<SurfaceItem>* others) {
    for (const SurfaceItem& item : items) (item.GetType() == type ? ofType : others)->append(item);
}
