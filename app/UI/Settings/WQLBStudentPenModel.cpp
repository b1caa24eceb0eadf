/*
 * Serves a flat list of pens to a table view and keeps each pen's check mark inside the pen
 * itself. Marks change through setData() on column 0, whether one row is toggled or
 * onStateChanged() sets the whole list, and each change ends in UpdateCheckState(), which tells
 * listeners how much of the list is marked. The hovered row is only stored here and colours the
 * background; the view sets it and does the repainting.
 */
#include "WQLBStudentPenModel.h"

#include <QColor>
#include <QSet>

#include "KRLocalization.h"

namespace {
const char kHoverColour[] = "#F1F1F1";
const char kSurfaceColour[] = "#FFFFFF";
const char kTextColour[] = "#333333";
// An int and not an alignment type, so it converts directly to the QVariant returned for the
// alignment role.
const int kAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kOnline = 1;
constexpr int kTextOnline = 790;
constexpr int kTextOffline = 791;
// Header texts of columns 1 to 4 (column 0 holds the check mark).
const int kHeaderTexts[] = {0, 835, 836, 837, 838};
}  // namespace

WQLBStudentPenModel::WQLBStudentPenModel(QObject* parent) : QAbstractItemModel(parent) {}

void WQLBStudentPenModel::SetPens(const QList<WQLBDevice>& pens) {
    // The marked ids are gathered before the list is replaced, since the marks live in the old
    // pens.
    QSet<QString> checked;
    for (const WQLBDevice& pen : m_pens)
        if (pen.GetSelected()) checked.insert(pen.GetUUID());
    beginResetModel();
    // The box keeps at most 100 pens; a longer list is shown only in part.
    m_pens = pens.mid(0, kMaxShownPens);
    // A row number from the old list would highlight an unrelated pen in the new one.
    m_hoveredRow = -1;
    endResetModel();
    for (WQLBDevice& pen : m_pens) {
        // Overwrites whatever mark the new list brought along: only an id that was marked before
        // stays marked, and a new pen starts unmarked.
        pen.SetSelected(checked.contains(pen.GetUUID()));
        pen.OnSelectedChanged();
    }
    UpdateCheckState();
}

void WQLBStudentPenModel::UpdateCheckState() {
    int selected = 0;
    for (const WQLBDevice& pen : m_pens)
        if (pen.GetSelected()) ++selected;
    // With three pens, one or two marks report kSomeChecked and three report kAllChecked.
    if (selected == m_pens.size()) emit stateChanged(kAllChecked);
    else if (selected > 0) emit stateChanged(kSomeChecked);
    else emit stateChanged(kNoneChecked);
}

void WQLBStudentPenModel::onStateChanged(int state) {
    // Any state other than kAllChecked clears the marks. Each row reports separately, so marking
    // three unmarked pens sends kSomeChecked twice and then kAllChecked.
    for (int row = 0; row < m_pens.size(); ++row) setData(index(row, 0), state == kAllChecked, kSelectedRole);
}

QModelIndex WQLBStudentPenModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= m_pens.size() || column < 0 || column >= kColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

// No row has a parent, which together with the zero counts for valid parents makes this a table
// and not a tree.
QModelIndex WQLBStudentPenModel::parent(const QModelIndex&) const { return QModelIndex(); }

int WQLBStudentPenModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_pens.size(); }

int WQLBStudentPenModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant WQLBStudentPenModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_pens.size()) return QVariant();
    const WQLBDevice& pen = m_pens.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                // Row 0 is shown as number 1.
                case 1: return index.row() + 1;
                case 2: return pen.GetName();
                case 3: return pen.GetUUID();
                case 4: return kr::Text(pen.GetState() == kOnline ? kTextOnline : kTextOffline);
                // Column 0 has no text; the delegate paints the check mark there.
                default: return QVariant();
            }
        case Qt::TextAlignmentRole: return kAlignment;
        // Depends on the row alone, so the highlight spans all columns.
        case Qt::BackgroundRole: return QColor(index.row() == m_hoveredRow ? kHoverColour : kSurfaceColour);
        case Qt::ForegroundRole: return QColor(kTextColour);
        case kPenRole: return QVariant::fromValue(pen);
        case kSelectedRole: return pen.GetSelected();
        default: return QVariant();
    }
}

bool WQLBStudentPenModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the mark can be written, and only through column 0; a caller with another cell of the
    // row must first move to that column.
    if (!index.isValid() || role != kSelectedRole || index.column() != 0 || index.row() >= m_pens.size())
        return false;
    WQLBDevice pen = m_pens.at(index.row());
    pen.SetSelected(value.toBool());
    pen.OnSelectedChanged();
    m_pens[index.row()] = pen;
    // Sent before the summary state, so views learn of the new mark first.
    emit dataChanged(index, index, {role});
    UpdateCheckState();
    return true;
}

Qt::ItemFlags WQLBStudentPenModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Not user-checkable: the delegate toggles the mark itself, and that flag would let the
    // standard delegate handle clicks as well.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant WQLBStudentPenModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return QVariant();
    if (role == Qt::TextAlignmentRole) return kAlignment;
    // Section 0 stays blank because the header view paints its own mark there.
    if (role == Qt::DisplayRole) return section == 0 ? QVariant(QString()) : QVariant(kr::Text(kHeaderTexts[section]));
    return QVariant();
}
