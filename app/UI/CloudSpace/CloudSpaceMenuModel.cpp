/*
 * Fills the cloud space menu from one table, whose order is the order of the rows. Each row
 * carries its localized text and its type but no badge count; RowOf leads from a type back to its
 * row.
 */
#include "CloudSpaceMenuModel.h"

#include "KRLocalization.h"

namespace {
struct Entry {
    CloudMenuItemType type;
    int textId;
};
constexpr Entry kEntries[] = {{CloudMenu::kAllFiles, 1593},  {CloudMenu::kPictures, 1594},
                              {CloudMenu::kVideos, 1595},    {CloudMenu::kAudio, 1596},
                              {CloudMenu::kDocuments, 1597}, {CloudMenu::kTransferList, 1598}};
}  // namespace

CloudSpaceMenuModel::CloudSpaceMenuModel(QObject* parent) : QStandardItemModel(parent) {
    for (const Entry& entry : kEntries) {
        auto* item = new QStandardItem(KRLocalization::ShareInstance()->krString(entry.textId));
        item->setData(entry.type, kTypeRole);
        appendRow(item);
    }
}

int CloudSpaceMenuModel::RowOf(CloudMenuItemType type) const {
    // Asks for one hit at most, starting from the first row.
    const QModelIndexList found = match(index(0, 0), kTypeRole, type, 1, Qt::MatchExactly);
    return found.isEmpty() ? -1 : found.first().row();
}
