/*
 * Keeps the class items and a single choice among them, held both as the selected role of an item
 * and as m_currentIndex. ClickClass and SetClasses change the two together, so a view painting
 * from the role agrees with code asking for the current index.
 */
#include "OLCRClassItemModel.h"

#include <QSet>
#include <algorithm>

void OLCRClassItemModel::ClickClass(const QModelIndex& index) {
    if (!index.isValid() || index.data(kKindRole).toInt() != kClassKind) return;
    if (index == QModelIndex(m_currentIndex)) {
        setData(index, false, kSelectedRole);
        m_currentIndex = QPersistentModelIndex();
        return;
    }
    // There is no valid index before the first choice or after a deselection, and then no old mark
    // to remove.
    if (m_currentIndex.isValid()) setData(m_currentIndex, false, kSelectedRole);
    m_currentIndex = index;
    setData(index, true, kSelectedRole);
}

void OLCRClassItemModel::SetClasses(const QList<OLCRClass>& classes, const QString& selectedClassId) {
    clear();
    m_currentIndex = QPersistentModelIndex();
    QList<OLCRClass> kept;
    QSet<QString> seen;
    for (const OLCRClass& c : classes) {
        // The first entry with an id is kept and later ones are dropped.
        if (seen.contains(c.GetClassId())) continue;
        seen.insert(c.GetClassId());
        kept.append(c);
    }
    // Runs of one grade in grade order, each run in class order; numbers, not texts ("10" after "9").
    std::stable_sort(kept.begin(), kept.end(), [](const OLCRClass& a, const OLCRClass& b) {
        // Grade and class pairs 2/11, 1/30, 2/7 become 1/30, 2/7, 2/11. An id that is not a number
        // counts as 0, and equal ids keep their incoming order.
        const int gradeA = a.GetGradeId().toInt(nullptr, 10);
        const int gradeB = b.GetGradeId().toInt(nullptr, 10);
        if (gradeA != gradeB) return gradeA < gradeB;
        return a.GetClassId().toInt(nullptr, 10) < b.GetClassId().toInt(nullptr, 10);
    });
    for (const OLCRClass& c : kept) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        item->setData(kClassKind, kKindRole);
        item->setData(QVariant::fromValue(c), kClassRole);
        item->setData(false, kHoverRole);
        const bool selected = !selectedClassId.isEmpty() && c.GetClassId() == selectedClassId;
        item->setData(selected, kSelectedRole);
        appendRow(item);
        // The item has an index only once it is in the model, so this follows appendRow.
        if (selected) m_currentIndex = indexFromItem(item);
    }
}
