/*
 * Draws one row per classroom and turns mouse events over its microphone into a hover state, a
 * pressed state and a micControl signal. paint() and editorEvent() take the classroom from
 * InfoRole and the button state from MicStateRole, and both place the microphone with MicRect(),
 * so the picture and the clickable area match. editorEvent() writes the new state into the model,
 * whose change notice makes the view repaint the row. The static helpers hold the choices of text,
 * picture and position.
 */
#include "OLCRInClassItemDelegate.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

#include "KRLocalization.h"
#include "KRTheme.h"
#include "OLCRInClassItemModel.h"
#include "OwnResource.h"
#include "RoundMark.h"

namespace {
constexpr int kOnline = 1;
constexpr int kSideMargin = 44;
constexpr int kBottomMargin = 10;
constexpr int kBadgeSize = 36;  // room for "Host" at a readable size
constexpr int kBadgeLeft = 10;
constexpr int kTextGap = 7;
constexpr int kLineTop = 15;
// In an item at x 0 the lines start at 96 and their last pixel is 369; the divider is drawn there
// and the microphone starts at 372.
constexpr int kLineWidth = 274;  // ends where it did beside the smaller badge
constexpr int kLineHeight = 16;
constexpr int kLineGap = 6;
constexpr int kMicSize = 20;
constexpr int kMicRight = 15;
constexpr int kPixelSize = 12;
constexpr int kMasterText = 1407;
constexpr int kOfflineWord = 1416;
// Ours: the word "Offline" keeps this from the lines before it and from the divider
// after it, about as far as the microphone keeps from the card's edge.
constexpr int kOfflineGap = 16;
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;
// Ours: the microphone's tool tips.
constexpr int kTipMicOn = 91773;
constexpr int kTipMicOff = 91774;
constexpr int kTipOffline = 91775;
// Colours the row names.
const QColor kBadgeText(0xFF, 0xFF, 0xFF);
const QColor kOnlineText(0x33, 0x33, 0x33);
const QColor kOfflineText(0x99, 0x99, 0x99);
const QColor kSeparator(0xD8, 0xD8, 0xD8);
// Ours: the state in words, darker than the greyed lines so that it reads on the grey row.
const QColor kOfflineWordText(KRTheme::Color("text-muted"));
}  // namespace

OLCRInClassItemDelegate::OLCRInClassItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

OLCRInClassInfo OLCRInClassItemDelegate::Info(const QModelIndex& index) {
    return index.data(OLCRInClassItemModel::InfoRole).value<OLCRInClassInfo>();
}

bool OLCRInClassItemDelegate::ShowsMic(const OLCRInClassInfo& info) {
    return info.GetIsCurrentMasterClass() && !info.GetIsMasterClass();
}

QString OLCRInClassItemDelegate::MicTip(const OLCRInClassInfo& info) {
    if (!ShowsMic(info)) return QString();
    if (info.GetStatus() != kOnline) return kr::Text(kTipOffline);
    return kr::Text(info.GetMicStatus() ? kTipMicOn : kTipMicOff);
}

// Being offline overrides hover and pressed. The stored state counts only while the mouse is over
// the row, because a mouse that leaves the row without a further move event in it can leave hover
// stored in the model. Online, on, state 1 and mouse over give ":/olcr_mic_on_hover.png"; without
// the mouse it is ":/olcr_mic_on_normal.png".
QString OLCRInClassItemDelegate::MicPicture(const OLCRInClassInfo& info, int buttonState, bool mouseOver) {
    const QString on = info.GetMicStatus() ? QStringLiteral("on") : QStringLiteral("off");
    QString state = QStringLiteral("normal");
    if (info.GetStatus() != kOnline) {
        state = QStringLiteral("disable");
    } else if (mouseOver && buttonState == kStatePressed) {
        state = QStringLiteral("pressed");
    } else if (mouseOver && buttonState == kStateHover) {
        state = QStringLiteral("hover");
    }
    return QStringLiteral(":/olcr_mic_%1_%2.png").arg(on, state);
}

// The class names arrive joined with a space after each, so "1A 1B " is trimmed to "1A 1B".
QString OLCRInClassItemDelegate::ClassLine(const OLCRInClassInfo& info) {
    if (!info.GetClassName().isEmpty())
        return kr::ClassTitle(QString(), info.GetClassName().trimmed());
    return QStringLiteral("%1").arg(info.GetUserName());
}

QString OLCRInClassItemDelegate::BadgeText(const OLCRInClassInfo& info) {
    return info.GetIsMasterClass() ? kr::Text(kMasterText) : info.GetRemark();
}

QRect OLCRInClassItemDelegate::RowRect(const QRect& itemRect) {
    return itemRect.adjusted(kSideMargin, 0, -kSideMargin, -kBottomMargin);
}

// For an item at (0, 0) of 452 by 78 the card's right() is 407 and its centre y is 33, so the
// microphone is at (372, 23). QRect::right() is the last pixel inside, one less than left plus
// width.
QRect OLCRInClassItemDelegate::MicRect(const QRect& itemRect) {
    const QRect row = RowRect(itemRect);
    return QRect(row.right() - kMicSize - kMicRight, row.center().y() - kMicSize / 2, kMicSize, kMicSize);
}

QSize OLCRInClassItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return index.isValid() ? QSize(kWidth, kHeight) : QSize(0, 0);
}

void OLCRInClassItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (!index.isValid()) return;
    const OLCRInClassInfo info = Info(index);
    const bool online = info.GetStatus() == kOnline;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const QRect row = RowRect(option.rect);
    painter->drawPixmap(row, QPixmap(online ? QStringLiteral(":/olcr_in_class_online.png")
                                            : QStringLiteral(":/olcr_in_class_offline.png")));

    // The master's badge in the accent, the others green, an absent classroom's grey.
    const QRect badge(row.left() + kBadgeLeft, row.center().y() - kBadgeSize / 2, kBadgeSize, kBadgeSize);
    const QColor badgeFill = !online ? KRTheme::Color("text-muted")
                                     : KRTheme::Color(info.GetIsMasterClass() ? "accent" : "green");
    RoundMark::PaintBadge(painter, badge, badgeFill, BadgeText(info), kBadgeText, painter->font(), kPixelSize);
    QFont font = painter->font();
    font.setPixelSize(kPixelSize);
    painter->setFont(font);

    painter->setPen(online ? kOnlineText : kOfflineText);
    const QFontMetrics metrics = painter->fontMetrics();
    const QRect school(badge.right() + kTextGap, row.top() + kLineTop, kLineWidth, kLineHeight);
    // An absent classroom says so at the right of its two lines, centred in the row like the
    // microphone beside it, not only by its grey; both lines end before the word.
    const QString offline = online ? QString() : kr::Text(kOfflineWord);
    const int offlineWidth = offline.isEmpty() ? 0 : metrics.horizontalAdvance(offline);
    // With an offline word 40 pixels wide the lines get 274 - 40 - 32 = 202 pixels: one gap of 16
    // lies before the word and one after it, up to the divider.
    const int textWidth = offline.isEmpty() ? school.width() : school.width() - offlineWidth - 2 * kOfflineGap;
    painter->drawText(school.adjusted(0, 0, textWidth - school.width(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(info.GetSchoolName(), Qt::ElideRight, textWidth));
    const QRect classes(school.left(), school.bottom() + kLineGap, kLineWidth, kLineHeight);
    painter->drawText(classes.adjusted(0, 0, textWidth - classes.width(), 0), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(ClassLine(info), Qt::ElideRight, textWidth));
    if (!offline.isEmpty()) {
        painter->setPen(kOfflineWordText);
        const QRect word(school.left(), row.center().y() - kLineHeight / 2, school.width() - kOfflineGap, kLineHeight);
        painter->drawText(word, Qt::AlignRight | Qt::AlignVCenter, offline);
        painter->setPen(kOfflineText);
    }

    if (ShowsMic(info)) {
        painter->setPen(kSeparator);
        // Taken from the full-width rectangles, not the shortened ones, so the length of the
        // offline word does not move the divider.
        painter->drawLine(school.topRight() + QPoint(0, 2), classes.bottomRight());
        const bool mouseOver = option.state & QStyle::State_MouseOver;
        const int state = index.data(OLCRInClassItemModel::MicStateRole).toInt();
        painter->drawPixmap(MicRect(option.rect), QPixmap(OwnResource(MicPicture(info, state, mouseOver))));
    }
    painter->restore();
}

// Returns true when the stored state was changed, which tells the view that the event was handled.
// An offline row still draws its microphone, in the disabled picture, but takes no clicks.
bool OLCRInClassItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    if (!index.isValid() || !model) return false;
    const OLCRInClassInfo info = Info(index);
    // Only rows that draw a microphone react to it.
    if (info.GetStatus() != kOnline || !ShowsMic(info)) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return false;
    }
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    const int old = index.data(OLCRInClassItemModel::MicStateRole).toInt();
    if (MicRect(option.rect).contains(pos)) {
        // A move or release inside the microphone means hover, so dragging after a press goes from
        // 2 back to 1.
        int state = kStateHover;
        if (type == QEvent::MouseButtonPress) {
            // Sent on the press, not on the release, and before setData(). The index must still be
            // valid afterwards, so a receiver connected directly must not rebuild the rows.
            emit micControl(index);
            state = kStatePressed;
        }
        if (old != state) return model->setData(index, state, OLCRInClassItemModel::MicStateRole);
        return false;
    }
    // A press, release or move elsewhere in the row resets it, for example from 1 to 0 when the
    // mouse slides off the microphone.
    if (old != kStateNormal) return model->setData(index, kStateNormal, OLCRInClassItemModel::MicStateRole);
    return false;
}
