/*
 * Paints camera cells in one of four layouts, picked by m_mode, and turns mouse events on a cell's
 * button into btnClicked. paint() saves the painter and hands over to the mode's method, which
 * derives its rectangles from RowRect, PictureRect and BarRect. Tips and hit tests use the same
 * rectangle helpers, so a change of geometry reaches drawing and mouse handling together.
 * editorEvent() stores the button's state in the model under ButtonStateRole, and modes 0 and 3
 * read it back when they paint. Camera pictures are looked up in the data center at each paint.
 */
#include "SettingCameraListItemDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "CameraItem.h"
#include "CommonTool.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "OVManager.h"
#include "OwnResource.h"
#include "SettingCameraListModel.h"
#include "KRTheme.h"
#include "RoundMark.h"

using kr::Text;

namespace {
constexpr int kTextNoPicture = 669;
constexpr int kTextOffline = 670;
constexpr int kTextDelete = 551;
constexpr int kTextStudent = 1296;
constexpr int kTextTeacher = 1297;
constexpr int kTextNoRole = 92130;  // ours: the tip of the badge of a camera without a role
constexpr int kTextTeacherSlot = 1312;
constexpr int kTextStudentSlot = 1313;

// A cell must hold picture, gap and bar: 70 + 6 + 14 = 90 for the small one, 107 + 9 + 24 = 140
// for the large one with slots. Mode 2 uses the gap of 6 and leaves 3 px at the foot.
const QSize kSmallCell(122, 90);
const QSize kLargeCell(180, 140);
constexpr int kSmallPictureHeight = 70;
constexpr int kLargePictureHeight = 107;
constexpr int kBarGap = 6;
constexpr int kBarGapSlots = 9;
constexpr int kSmallBarHeight = 14;
constexpr int kLargeBarHeight = 24;
// Wider than the 14 px square the button is drawn in, so a click a few pixels left of it still
// counts.
constexpr int kButtonHitWidth = 20;
constexpr int kNameLeft = 30;
// Ours: the role badge shows its person in a box of 14, so that a name of fifteen letters
// still fits the 122 px bar beside it; the word is its tip.
constexpr int kBadgeLeft = 3;
constexpr int kBadgeWidth = 14;
constexpr int kBadgeGap = 3;
constexpr int kBadgeFontSize = 10;
constexpr int kDeleteFontSize = 12;
// Ours: the delete button's outline keeps 3 px of the bar above, below and at the bar's end, which
// leaves the word as much room inside as the 24 px bar allows; on its sides the word keeps 6 px, so
// that the button stays clear of the centred title.
constexpr int kDeleteBoxInset = 3;
constexpr int kDeleteEndGap = kDeleteBoxInset;
constexpr int kDeletePadding = 6;
constexpr int kChoiceNameLeft = 18;

const QColor kWhite(KRTheme::Color("white"));
const QColor kDark(KRTheme::Color("text"));
const QColor kPlaceholder("#424242");
const QColor kPlaceholderText(KRTheme::Color("text-secondary"));
const QColor kBlue(KRTheme::Color("accent"));
const QColor kLine(KRTheme::Color("line"));  // badge outlines and a pale picture's frame

QFont CellFont(int pixelSize) {
    QFont font;
    // Pixels, not points, because the bars have fixed pixel heights.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);  // weight 50
    return font;
}

void DrawText(QPainter* p, const QRect& r, const QString& text, const QColor& colour, int pixelSize,
              Qt::TextElideMode elide = Qt::ElideRight) {
    // The font has to be set first: the eliding below measures with the painter's font.
    p->setFont(CellFont(pixelSize));
    p->setPen(colour);
    p->drawText(r, Qt::AlignCenter, QFontMetrics(p->font()).elidedText(text, elide, r.width()));
}

// A short word in its box, not elided.
void DrawLabel(QPainter* p, const QRect& r, const QString& text, const QColor& colour, int pixelSize) {
    p->setFont(CellFont(pixelSize));
    p->setPen(colour);
    p->drawText(r, Qt::AlignCenter, text);
}

// The delete word at the right end of a slot's bar.
QRect DeleteRect(const QRect& bar) {
    const int word = QFontMetrics(CellFont(kDeleteFontSize)).horizontalAdvance(Text(kTextDelete));
    // At least as wide as the bar is high, plus the end gaps. A word of 24 px on a 24 px bar gives
    // max(24, 24 + 12) + 6 = 42.
    const int w = qMax(bar.height(), word + 2 * kDeletePadding) + 2 * kDeleteEndGap;
    // QRect::right() is the last pixel inside, hence the + 1: on a bar from 0 to 179 a width of 42
    // starts at 138.
    return QRect(bar.right() + 1 - w, bar.top(), w, bar.height());
}

void OutlineBox(QPainter* p, const QRect& r, const QColor& colour) {
    p->setPen(QPen(colour, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r, 2, 2);
}

CameraItem CameraOf(const QModelIndex& index) {
    return index.data(SettingCameraListModel::CameraRole).value<CameraItem>();
}

QString RolePicture(const CameraItem& camera) {
    if (camera.GetLabel() == CameraItem::LABEL_STUDENT) return QStringLiteral(":/camera_role_student.png");
    if (camera.GetLabel() == CameraItem::LABEL_TEACHER) return QStringLiteral(":/camera_role_teacher.png");
    // A camera without a role still fills the slot, so that it does not read as a missing picture.
    return QStringLiteral(":/camera_role_none.png");
}

// "Name (Teacher)" in the choosing modes.
QString NameWithLabel(const CameraItem& camera) {
    const QString label = camera.LabelStr();
    // arg() works on the suffix alone, so a %1 inside a device name stays as it is.
    return label.isEmpty() ? camera.GetDeviceName() : camera.GetDeviceName() + QStringLiteral(" (%1)").arg(label);
}
}  // namespace

// The delegate gets no parent, and a view does not take ownership of its delegate, so the creator
// has to see to its deletion.
SettingCameraListItemDelegate::SettingCameraListItemDelegate(int mode) : QStyledItemDelegate(nullptr), m_mode(mode) {}

SettingCameraListItemDelegate::~SettingCameraListItemDelegate() = default;

QRect SettingCameraListItemDelegate::RowRect(const QRect& o) const {
    // A 1 px outline from drawRect() reaches one pixel past the rectangle on the right and below;
    // the row gives up that pixel so that the frame stays inside the cell.
    if (m_mode == 1 || m_mode == 2) return o.adjusted(0, 0, -1, -1);
    return o;
}

QRect SettingCameraListItemDelegate::PictureFrame(const QRect& r) const {
    if (m_mode == 1) return QRect(r.left(), r.top(), r.width(), kSmallPictureHeight);
    if (m_mode == 2) return QRect(r.left(), r.top(), r.width(), kLargePictureHeight);
    return QRect();
}

QRect SettingCameraListItemDelegate::PictureRect(const QRect& r) const {
    switch (m_mode) {
    case 0: return QRect(r.left(), r.top(), kSmallCell.width(), kSmallPictureHeight);
    case 3: return QRect(r.left(), r.top(), kLargeCell.width(), kLargePictureHeight);
    // Two pixels inside the frame, so the picture does not cover its line. In mode 1 a cell at the
    // origin has a row of 121 x 89, a frame of 121 x 70 and a picture of 117 x 66.
    default: return PictureFrame(r).adjusted(2, 2, -2, -2);
    }
}

QRect SettingCameraListItemDelegate::BarRect(const QRect& r) const {
    if (m_mode == 2 || m_mode == 3) {
        const int gap = m_mode == 3 ? kBarGapSlots : kBarGap;
        return QRect(r.left(), r.top() + kLargePictureHeight + gap, kLargeCell.width(), kLargeBarHeight);
    }
    return QRect(r.left(), r.top() + kSmallPictureHeight + kBarGap, kSmallCell.width(), kSmallBarHeight);
}

// Takes the cell's own rectangle, not the row's; the two are equal in modes 0 and 3, the ones that
// draw a button.
QRect SettingCameraListItemDelegate::ButtonHitRect(const QRect& option) const {
    const QRect b = BarRect(option);
    if (m_mode == 3) return DeleteRect(b);
    return QRect(b.right() - kButtonHitWidth, b.top(), kButtonHitWidth, b.height());
}

QSize SettingCameraListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return (m_mode == 2 || m_mode == 3) ? kLargeCell : kSmallCell;
}

void SettingCameraListItemDelegate::PaintPicture(QPainter* p, const QRect& t, const CameraItem& camera) const {
    QPixmap picture;
    int text = kTextOffline;
    if (camera.GetStatus() == 0) {
        // Painting only looks the picture up: it was decoded when it arrived.
        picture = OVManager::ShareInstance()->GetDataCenter()->GetCameraThumbnail(camera.GetUuid());
        text = kTextNoPicture;
    }
    if (!picture.isNull()) {
        picture = CommonTool::smoothlyScaled(picture, t.size(), p);
        p->drawPixmap(t, picture);
        return;
    }
    p->fillRect(t, kPlaceholder);
    // The icon sits above the centre and the text below it: in a 122 x 70 picture at the origin
    // the icon covers rows 18 to 33 and the text box rows 36 to 55.
    const QRect w(t.left() + 2, t.center().y() + 2, t.width() - 4, 20);
    DrawText(p, w, Text(text), kPlaceholderText, 10);
    p->drawPixmap(QRect(t.center().x() - 8, t.center().y() - 16, 16, 16), QPixmap(QStringLiteral(":/surface_offline.png")));
}

void SettingCameraListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    if (!index.isValid()) return;
    // The modes change pen, brush, font and render hints; without save and restore these would
    // carry over to the next cell. The base paint() is not called, so selection and hover show
    // only as far as the modes draw them.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (m_mode) {
    case 0: PaintMode0(painter, option, index); break;
    case 1: PaintMode1(painter, option, index); break;
    case 2: PaintMode2(painter, option, index); break;
    case 3: PaintMode3(painter, option, index); break;
    default: break;
    }
    painter->restore();
}

void SettingCameraListItemDelegate::PaintMode0(QPainter* p, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const CameraItem camera = CameraOf(index);
    const QRect r = RowRect(option.rect);
    const QRect b = BarRect(r);
    const QRect s(b.right() - b.height(), b.top(), b.height(), b.height());
    p->fillRect(r, kWhite);
    PaintPicture(p, PictureRect(r), camera);
    p->fillRect(b, kDark);
    QString button = QStringLiteral(":/camera_device_action_normal.png");
    // The state counts only under the mouse: a pointer that leaves the cell sends it no further
    // move, so the model may still say hovered or pressed.
    if (option.state & QStyle::State_MouseOver) {
        const int state = index.data(SettingCameraListModel::ButtonStateRole).toInt();
        if (state == SettingCameraListModel::BUTTON_HOVER) button = QStringLiteral(":/camera_device_action_hover.png");
        else if (state == SettingCameraListModel::BUTTON_PRESSED) button = QStringLiteral(":/camera_device_action_pressed.png");
    }
    p->drawPixmap(s, QPixmap(OwnResource(button)));
    const QString role = RolePicture(camera);
    if (!role.isEmpty()) {
        const QRect l = BadgeRect(b);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(kLine, 1));
        p->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the antialiased 1 px line on pixel centres, which keeps it
        // sharp.
        p->drawRoundedRect(QRectF(l).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        const QPixmap person(OwnResource(role));
        p->drawPixmap(QRect(l.left() + (l.width() - person.width()) / 2, l.top() + (l.height() - person.height()) / 2,
                            person.width(), person.height()),
                      person);
    }
    const QRect n = NameRect(b);
    p->setFont(CellFont(kBadgeFontSize));
    p->setPen(kWhite);
    // Centred between the badge and the button, as every camera grid centres its captions.
    p->drawText(n, Qt::AlignCenter,
                QFontMetrics(p->font()).elidedText(camera.GetDeviceName(), Qt::ElideRight, n.width()));
}

QRect SettingCameraListItemDelegate::BadgeRect(const QRect& bar) {
    return QRect(bar.left() + kBadgeLeft, bar.top() + 1, kBadgeWidth, bar.height() - 2);
}

// On a bar from 0 to 121 the name starts at 3 + 14 + 3 = 20 and is 121 - 14 - 20 = 87 wide, ending
// at 106, just before the button's square at 107.
QRect SettingCameraListItemDelegate::NameRect(const QRect& bar) {
    // The room between the badge, drawn or not, and the button.
    const int left = bar.left() + kBadgeLeft + kBadgeWidth + kBadgeGap;
    // The button's dots stand centred in its square: the name may run up to the square.
    return QRect(left, bar.top(), bar.right() - bar.height() - left, bar.height());
}

// Has the same three cases as RolePicture(); keep both in step, since this word explains that
// picture.
QString SettingCameraListItemDelegate::RoleWord(const CameraItem& camera) {
    if (camera.GetLabel() == CameraItem::LABEL_STUDENT) return Text(kTextStudent);
    if (camera.GetLabel() == CameraItem::LABEL_TEACHER) return Text(kTextTeacher);
    return Text(kTextNoRole);
}

bool SettingCameraListItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                              const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (m_mode == 0 && event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString tip = TipAt(CameraOf(index), option.rect, event->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    // With no tip from TipAt() the base decides, which shows the model's own tool tip if it has
    // one.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Uses the rectangles and the font size PaintMode0() draws with; with another font the width test
// would disagree with what was actually cut. A 95 px name in the 87 px room gets a tip, an 80 px
// name gets none.
QString SettingCameraListItemDelegate::TipAt(const CameraItem& camera, const QRect& option, const QPoint& pos) const {
    const QRect b = BarRect(RowRect(option));
    if (BadgeRect(b).contains(pos)) return RoleWord(camera);
    const QRect n = NameRect(b);
    // A name cut short tells itself whole.
    if (n.contains(pos) && QFontMetrics(CellFont(kBadgeFontSize)).horizontalAdvance(camera.GetDeviceName()) > n.width())
        return camera.GetDeviceName();
    return QString();
}

void SettingCameraListItemDelegate::PaintMode1(QPainter* p, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const CameraItem camera = CameraOf(index);
    const QRect r = RowRect(option.rect);
    const QRect frame = PictureFrame(r);
    const QRect b = BarRect(r);
    p->fillRect(r, kWhite);
    PaintPicture(p, PictureRect(r), camera);
    // An empty number means the camera is not chosen; the choice comes from the model, not from
    // the view's selection.
    const QString number = index.data(SettingCameraListModel::ChoiceNumberRole).toString();
    if (!number.isEmpty()) {
        p->setPen(QPen(kBlue, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(frame);
        p->fillRect(b, kBlue);
        // A 16 px box from 2 to 17, so the name can start at 18.
        const QRect f(b.left() + 2, b.top() + 2, 16, b.height() - 4);
        OutlineBox(p, f, kWhite);
        DrawLabel(p, f, number, kWhite, 10);
    } else {
        // A light frame keeps a pale picture (a slide, a white board) apart from the white page.
        p->setPen(QPen(kLine, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(frame);
        p->fillRect(b, kDark);
    }
    const QRect c(b.left() + kChoiceNameLeft, b.top(), r.width() - kChoiceNameLeft, b.height());
    // Cut in the middle, so that the role in brackets at the end stays readable.
    DrawText(p, c, NameWithLabel(camera), kWhite, 10, Qt::ElideMiddle);
}

void SettingCameraListItemDelegate::PaintMode2(QPainter* p, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const CameraItem camera = CameraOf(index);
    const QRect r = RowRect(option.rect);
    const QRect frame = PictureFrame(r);
    const QRect b = BarRect(r);
    p->fillRect(r, kWhite);
    p->fillRect(frame, kWhite);
    PaintPicture(p, PictureRect(r), camera);
    p->fillRect(b, kWhite);
    const QRect c(b.left() + 2, b.top(), r.width() - 4, b.height());
    DrawText(p, c, NameWithLabel(camera), kDark, 10, Qt::ElideMiddle);
    // Lies over the picture's upper right part, so it is painted after the picture; with the 24 px
    // bar it is 20 x 14.
    const QRect mark(r.right() - 29, r.top() + 14, 20, b.height() - 10);
    if (option.state & QStyle::State_Selected) {
        p->setPen(QPen(kBlue, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(frame);
    }
    RoundMark::PaintSelection(p, mark, option.state & QStyle::State_Selected);
}

void SettingCameraListItemDelegate::PaintMode3(QPainter* p, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const CameraItem camera = CameraOf(index);
    // The row alone gives the slot its meaning: row 0 is the teacher's, any later row a student's.
    const QString title = Text(index.row() == 0 ? kTextTeacherSlot : kTextStudentSlot);
    const QString uuid = index.data(SettingCameraListModel::UuidRole).toString();
    const QRect r = RowRect(option.rect);
    const QRect t = PictureRect(r);
    const QRect b = BarRect(r);
    const QRect s = DeleteRect(b);
    p->fillRect(r, kWhite);
    if (uuid.isEmpty()) {
        p->fillRect(t, kDark);
        p->drawPixmap(QRect(t.center().x() - 6, t.center().y() - 6, 12, 12),
                      QPixmap(QStringLiteral(":/icon_add_camera_normal.png")));
    } else {
        PaintPicture(p, t, camera);
    }
    p->fillRect(b, kDark);
    if (!uuid.isEmpty()) {
        QColor colour = kWhite;
        if (option.state & QStyle::State_MouseOver) {
            const int state = index.data(SettingCameraListModel::ButtonStateRole).toInt();
            if (state == SettingCameraListModel::BUTTON_HOVER || state == SettingCameraListModel::BUTTON_PRESSED)
                colour = kPlaceholderText;
        }
        // A button of its own at the bar's end, outlined so that it does not read on from the slot's
        // title; the pointer over it dims it.
        const QColor outline = colour == kWhite ? kLine : colour;
        // Of a 42 x 24 rectangle the box keeps 36 x 18, which leaves a 24 px word 6 px on both
        // sides.
        const QRect box = s.adjusted(kDeleteEndGap, kDeleteBoxInset, -kDeleteEndGap, -kDeleteBoxInset);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(outline, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        DrawLabel(p, box, Text(kTextDelete), colour, kDeleteFontSize);
    }
    // Centred on the bar as long as it clears the delete word.
    const int reserve = uuid.isEmpty() ? kNameLeft : qMax(kNameLeft, s.width());
    const QRect n(b.left() + reserve, b.top(), b.width() - 2 * reserve, b.height());
    DrawText(p, n, title, kWhite, 10);
}

// Keeps a small state machine in the model: a press inside gives pressed, a move inside keeps
// pressed or gives hovered, and a mouse event outside the button gives normal.
bool SettingCameraListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove;
    if (!mouse || !TracksButton() || !model || !index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const int old = index.data(SettingCameraListModel::ButtonStateRole).toInt();
    const bool inside = ButtonHitRect(option.rect).contains(static_cast<QMouseEvent*>(event)->pos());
    int state = SettingCameraListModel::BUTTON_NORMAL;
    bool clicked = false;
    if (type == QEvent::MouseButtonPress) {
        state = inside ? SettingCameraListModel::BUTTON_PRESSED : SettingCameraListModel::BUTTON_NORMAL;
    } else if (type == QEvent::MouseButtonRelease) {
        // A click needs a press on the button and no move seen off it since: press, drag off the
        // button within the cell, drag back and release ends as hovered with no click.
        clicked = inside && old == SettingCameraListModel::BUTTON_PRESSED;
        state = inside ? SettingCameraListModel::BUTTON_HOVER : SettingCameraListModel::BUTTON_NORMAL;
    } else if (inside) {
        state = old == SettingCameraListModel::BUTTON_PRESSED ? old : SettingCameraListModel::BUTTON_HOVER;
    }
    // Written only on a change, so that plain moves do not make the model signal and the view
    // repaint each time.
    if (state != old) model->setData(index, state, SettingCameraListModel::ButtonStateRole);
    if (clicked) emit btnClicked(index);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
