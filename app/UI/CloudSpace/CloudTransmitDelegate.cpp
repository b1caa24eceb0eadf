/*
 * Paints the rows of the transfer list and finds out what a click hit. Painting and clicking share
 * the geometry from RecordLayoutOf and HeaderLayoutOf, so a click lands on what was drawn.
 * TransferOf first turns the model's download or upload record into one common form, which the
 * layout, text and progress helpers work from. Clicks leave as signals; the model isn't changed
 * here.
 */
#include "CloudTransmitDelegate.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "CloudTransmitModel.h"
#include "CommonTool.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "KRUnitText.h"

namespace {
constexpr int kIcon = 40;
constexpr int kAction = 30;
constexpr int kMargin = 10;
constexpr int kBarHeight = 8;
constexpr int kLineHeight = 20;
constexpr int kSpeedWidth = 80;
constexpr int kOperationWidth = 100;

// Painting and the measuring of the header title both use this font; if they differed, the title
// would no longer fit its rectangle.
QFont RowFont() {
    QFont font;
    font.setPixelSize(CloudTransmitDelegate::kFontPixels);
    return font;
}

using kr::Text;

bool IsHeader(const QModelIndex& index) {
    return index.data(CloudTransmitModel::kKindRole).toInt() == CloudTransmitModel::kHeaderRow;
}
}  // namespace

// A variant that holds neither type gives a default Transfer: empty texts, zero sizes and status
// 0, which counts as running.
CloudTransmitDelegate::Transfer CloudTransmitDelegate::TransferOf(const QVariant& record) {
    Transfer t;
    if (record.canConvert<CloudDownloadModel>()) {
        const CloudDownloadModel d = record.value<CloudDownloadModel>();
        t = {d.GetName(), d.GetPath(), d.GetType(), d.GetSize(), d.GetTransferred(), d.GetSpeed(), d.GetStatus()};
    } else if (record.canConvert<CloudUploadModel>()) {
        const CloudUploadModel u = record.value<CloudUploadModel>();
        t = {u.GetName(), u.GetPath(), u.GetFileType(), u.GetSize(), u.GetTransferred(), u.GetSpeed(), u.GetStatus()};
    }
    return t;
}

// QRect::right() and bottom() are the last pixel inside, one less than left + width. For a 400 x
// 60 row at 0,0 the icon covers x 10 to 49, the name starts at 59 with width 400 - 49 - 60 = 291,
// and the action starts at 349 + 10 = 359. While running, the bar is at y 29 and the info line at
// y 36, ending at 55, inside the row.
CloudTransmitDelegate::RecordLayout CloudTransmitDelegate::RecordLayoutOf(const QRect& r, bool running) {
    RecordLayout l;
    l.icon = QRect(r.left() + kMargin, r.top() + (r.height() - kIcon) / 2, kIcon, kIcon);
    l.name = QRect(l.icon.right() + kMargin, l.icon.top(), r.width() - l.icon.right() - 60, l.icon.height() / 2);
    l.action = QRect(l.name.right() + kMargin, r.top() + (r.height() - kAction) / 2, kAction, kAction);
    if (running) {
        l.bar = QRect(l.name.left(), l.name.bottom(), l.name.width(), kBarHeight);
        l.info = QRect(l.name.left(), l.bar.bottom(), l.name.width() - 100, kLineHeight);
        l.speed = QRect(l.info.right() + kMargin, l.bar.bottom(), kSpeedWidth, kLineHeight);
    } else {
        // A finished row has no bar, so the info line moves up to the name; bar and speed stay
        // null rectangles.
        l.info = QRect(l.name.left(), l.name.bottom(), l.name.width() - 100, kLineHeight);
    }
    return l;
}

CloudTransmitDelegate::HeaderLayout CloudTransmitDelegate::HeaderLayoutOf(const QRect& r,
                                                                          const CloudTransmitDataModel& group) {
    HeaderLayout l;
    const bool finished = group.GetStatus() == 1;
    l.title = QStringLiteral("%1 (%2)").arg(Text(finished ? 1632 : 1631)).arg(group.GetDataCount());
    // Measured with its own QFontMetrics because a click needs the same width and has no painter
    // at hand.
    l.titleRect = QRect(r.left() + kMargin, r.top(), QFontMetrics(RowFont()).horizontalAdvance(l.title), r.height());
    // Running uploads have no group operation, so its text stays empty and PaintHeader skips it.
    const bool runningUploads = group.GetDownOrUpload() == 1 && !finished;
    if (!runningUploads)
        l.operation = Text(finished ? 1633 : (group.GetHasTransmitting() ? 1635 : 1634));
    l.operationRect = QRect(r.left() + r.width() - 120, r.top(), kOperationWidth, r.height());
    // Placed after the title, so the arrow moves as the text or the count gets longer.
    l.arrowRect = QRect(l.titleRect.right() + kMargin, r.top() + (r.height() - kAction) / 2, kAction, kAction);
    return l;
}

// Both values go into one arg() call, which replaces them in a single pass, so a path that
// contains "%1" is shown unchanged.
QString CloudTransmitDelegate::InfoText(const Transfer& t) {
    if (!t.running())
        return QStringLiteral("%1  %2").arg(CommonTool::CalculateSize(t.size), t.path);
    return QStringLiteral("%1 / %2").arg(CommonTool::CalculateSize(t.transferred), CommonTool::CalculateSize(t.size));
}

// Computed in double, so large byte counts can't overflow the product. A 200 pixel bar with 50 of
// 200 bytes gives 50; 1 of 300 bytes gives 0.67, cut to 0. The bounds hold the result within the
// bar when transferred exceeds size.
int CloudTransmitDelegate::ProgressWidth(int barWidth, qlonglong transferred, qlonglong size) {
    if (size <= 0 || barWidth <= 0)
        return 0;
    return int(qBound(0.0, double(barWidth) * double(transferred) / double(size), double(barWidth)));
}

QSize CloudTransmitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(option.rect.width(), IsHeader(index) ? kHeaderHeight : kRecordHeight);
}

void CloudTransmitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses one painter for its rows, so font, pen, brush and hints set here must not leak
    // into the next row.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setFont(RowFont());
    if (IsHeader(index))
        PaintHeader(painter, option.rect, index);
    else
        PaintRecord(painter, option.rect, index);
    painter->restore();
}

void CloudTransmitDelegate::PaintRecord(QPainter* painter, const QRect& r, const QModelIndex& index) const {
    const Transfer t = TransferOf(index.data(CloudTransmitModel::kRecordRole));
    const RecordLayout l = RecordLayoutOf(r, t.running());
    if (ShowsCheckBox(t)) {
        const bool selected = index.data(CloudTransmitModel::kSelectedRole).toBool();
        // Filled before anything else, as the icon, texts and check box are drawn over it.
        if (selected)
            painter->fillRect(r, KRTheme::Color("accent-soft"));
        painter->drawPixmap(l.action, QPixmap(selected ? QStringLiteral(":/CloudSpace/cloud_icon_file_selected_normal.png")
                                                       : QStringLiteral(":/CloudSpace/cloud_icon_file_disselected_normal.png")));
    } else {
        painter->drawPixmap(l.action, QPixmap(t.status == kPaused ? QStringLiteral(":/CloudSpace/cloud_icon_unpause.png")
                                                                  : QStringLiteral(":/CloudSpace/cloud_icon_pause.png")));
    }
    painter->setPen(KRTheme::Color("text"));
    painter->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter, t.name);
    painter->setPen(KRTheme::Color("text-secondary"));
    if (t.running())
        painter->drawText(l.speed, Qt::AlignRight | Qt::AlignVCenter,
                          KRUnitText::SizePerSecond(double(t.speed)));
    // Cut with an ellipsis because a finished row shows its path here, which can be longer than
    // the line.
    painter->drawText(l.info, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(InfoText(t), Qt::ElideRight, l.info.width()));
    painter->drawPixmap(l.icon, CommonTool::GetCloudFileIconByType(t.fileType));
    if (t.running()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(KRTheme::Color("line"));
        painter->drawRoundedRect(l.bar, 2, 2);
        const int done = ProgressWidth(l.bar.width(), t.transferred, t.size);
        // Less than one pixel of progress draws no fill.
        if (done > 0) {
            painter->setBrush(KRTheme::Color("accent"));
            painter->drawRoundedRect(QRect(l.bar.left(), l.bar.top(), done, l.bar.height()), 2, 2);
        }
        // Antialiasing served the bar's round corners; with it on, the one-pixel separator below
        // would blur.
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    painter->setPen(KRTheme::Color("line"));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
}

void CloudTransmitDelegate::PaintHeader(QPainter* painter, const QRect& r, const QModelIndex& index) const {
    const CloudTransmitDataModel group = index.data(CloudTransmitModel::kRecordRole).value<CloudTransmitDataModel>();
    const HeaderLayout l = HeaderLayoutOf(r, group);
    painter->setPen(KRTheme::Color("text-secondary"));
    painter->drawText(l.titleRect, Qt::AlignLeft | Qt::AlignVCenter, l.title);
    if (!l.operation.isEmpty()) {
        painter->setPen(KRTheme::Color("accent"));
        painter->drawText(l.operationRect, Qt::AlignRight | Qt::AlignVCenter, l.operation);
    }
    // The icon shows what a click will do: a folded group gets the unfold arrow.
    painter->drawPixmap(l.arrowRect, QPixmap(group.GetFolded() ? QStringLiteral(":/CloudSpace/cloud_icon_arrow_unfold.png")
                                                               : QStringLiteral(":/CloudSpace/cloud_icon_arrow_fold.png")));
}

bool CloudTransmitDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
        if (IsHeader(index)) {
            const HeaderLayout l =
                HeaderLayoutOf(option.rect, index.data(CloudTransmitModel::kRecordRole).value<CloudTransmitDataModel>());
            // One rectangle from the title's top left to the arrow's bottom right, so the gap
            // between them folds the group too.
            if (QRect(l.titleRect.topLeft(), l.arrowRect.bottomRight()).contains(pos))
                emit foldClicked(index);
            if (l.operationRect.contains(pos))
                emit headOptClicked(index);
        } else {
            const Transfer t = TransferOf(index.data(CloudTransmitModel::kRecordRole));
            // The layout is computed again from the row's current state, and m_upload tells the
            // receiver which record type the index holds.
            if (RecordLayoutOf(option.rect, t.running()).action.contains(pos))
                emit cellOptClicked(index, m_upload);
        }
    }
    // The index is still used here after the signals, so a directly connected slot must not
    // rebuild the model.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
