/*
 * Paints one group row of the send dialog out of the model's two custom roles: the name in a fixed
 * left column and, to its right, what the member info calls for. Status 1 gives a bar and a text,
 * both worked out by Progress; any other status gives an icon and a word chosen by the result
 * code. The two static helpers use nothing but the info they are handed, so their results can be
 * checked without painting.
 */
#include "SendGroupFileDelegate.h"

#include <QPainter>

#include "KRLocalization.h"
#include "SendGroupFileModel.h"
#include "KRTheme.h"

namespace {
constexpr int kGap = 8;
constexpr int kBarHeight = 8;
constexpr int kIcon = 16;
}  // namespace

// With several files a file counts once it has reached 100, and partial progress adds nothing:
// 100, 100 and 40 give 2 done, 2 * 100 / 3 = 66 percent and "2/3". A single file shows its own
// percentage, and an empty list leaves 0 and an empty text.
void SendGroupFileDelegate::Progress(const SendFileMemberInfo& info, int* percent, QString* text) {
    const QList<SendFileProgress> files = info.GetFileList();
    *percent = 0;
    text->clear();
    if (files.size() > 1) {
        int done = 0;
        for (const SendFileProgress& file : files) done += file.GetProgress() == 100 ? 1 : 0;
        *percent = done * 100 / files.size();
        *text = QStringLiteral("%1/%2").arg(done).arg(files.size());
    } else if (files.size() == 1) {
        *percent = files.first().GetProgress();
        *text = QStringLiteral("%1%").arg(*percent);
    }
}

int SendGroupFileDelegate::ResultTextId(const SendFileMemberInfo& info) {
    if (info.GetCode() == 0) return 1208;
    return info.GetCode() == kFailureCode ? 1211 : 1210;
}

void SendGroupFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QRect cell = option.rect;
    const QRect name(cell.left(), cell.top(), kNameWidth, cell.height());
    painter->setPen(KRTheme::Color("text"));
    painter->drawText(name, Qt::AlignCenter,
                      metrics.elidedText(index.data(SendGroupFileModel::NameRole).toString(), Qt::ElideRight, name.width()));
    const SendFileMemberInfo info = index.data(SendGroupFileModel::MemberRole).value<SendFileMemberInfo>();
    if (info.GetStatus() == 1) {
        int percent = 0;
        QString text;
        Progress(info, &percent, &text);
        const int textWidth = metrics.horizontalAdvance(text);
        // QRect::right() is left + width - 1, hence the + 1: in a cell from 0 to 389, a text 30
        // wide starts at 360 and ends on 389.
        const QRect textRect(cell.right() - textWidth + 1, cell.top(), textWidth, cell.height());
        painter->drawText(textRect, Qt::AlignCenter, text);
        const int left = name.right() + kGap;
        const int right = textRect.left() - kGap;
        // The bar takes what the name and the text leave over; qMax keeps its width from going
        // negative in a narrow cell.
        const QRect bar(left, cell.top() + cell.height() / 2 - kBarHeight / 2, qMax(0, right - left), kBarHeight);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(QStringLiteral("#D7D8D9")));
        painter->drawRoundedRect(bar, 4, 4);
        painter->setBrush(KRTheme::Color("accent"));
        painter->drawRoundedRect(QRect(bar.left(), bar.top(), bar.width() * percent / 100, bar.height()), 4, 4);
    } else {
        // A status other than 1 is taken as finished, and any nonzero code then counts as failed,
        // whichever word ResultTextId picks.
        const bool failed = info.GetCode() != 0;
        const QRect icon(name.right() + kGap, cell.top() + cell.height() / 2 - kIcon / 2, kIcon, kIcon);
        painter->drawPixmap(icon, QPixmap(failed ? QStringLiteral(":/send_file_failed.png")
                                                 : QStringLiteral(":/send_file_success.png")));
        const QRect result(QPoint(icon.right() + kGap, icon.top()), cell.bottomRight());
        const QString word = kr::Text(ResultTextId(info));
        painter->setPen(failed ? KRTheme::Color("red") : QColor(QStringLiteral("#7ED321")));
        painter->drawText(result, Qt::AlignLeft | Qt::AlignVCenter, word);
    }
    painter->restore();
}
