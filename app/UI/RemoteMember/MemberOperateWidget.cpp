/*
 * Keeps an ordered list of classrooms and derives the display from it: position i in the members,
 * the slots and the cells stands for the same classroom. A change of the list goes through
 * Relayout, which throws the cells away and builds new ones. The pointer's last position is shared
 * by the long press, the drag and the drop, and HitTest turns it into a slot. A long press moves
 * cells about as a preview and changes the list only on release, while a drop from the classroom
 * list changes it at once and then tells the owner.
 */
#include "MemberOperateWidget.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QGestureEvent>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTapAndHoldGesture>

#include "MemberBaseModel.h"
#include "MemberOperateCallback.h"
#include "MemberOperateCell.h"

namespace {
struct Fraction {
    float x, y, w, h;
};

constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;
constexpr float kSixth = 1.0f / 6.0f;
// The two rows of the five-member layout are 1/2 and 1/3 high, 5/6 together. Half of the remaining
// 1/6 goes above them, so the first row starts at 1/12 and the second at 1/12 + 1/2 = 7/12.
constexpr float kTwelfth = 1.0f / 12.0f;
constexpr float kSevenTwelfths = 7.0f / 12.0f;

// Slots as fractions of the grid's width and height, by member count.
const QList<QList<Fraction>>& LayoutTable() {
    // The index is the member count, so the empty first entry serves an empty grid. In each slot w
    // equals h, which gives it the proportions of the whole grid: a 16:9 grid has 16:9 slots.
    static const QList<QList<Fraction>> table{
        {},
        {{0, 0, 1, 1}},
        {{0, 0.25f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.5f, 0.5f}},
        {{0, kSixth, kTwoThirds, kTwoThirds}, {kTwoThirds, kSixth, kThird, kThird}, {kTwoThirds, 0.5f, kThird, kThird}},
        {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{0, kTwelfth, 0.5f, 0.5f},
         {0.5f, kTwelfth, 0.5f, 0.5f},
         {0, kSevenTwelfths, kThird, kThird},
         {kThird, kSevenTwelfths, kThird, kThird},
         {kTwoThirds, kSevenTwelfths, kThird, kThird}},
    };
    return table;
}

// Single precision, truncated toward zero.
int Part(int length, float fraction) { return int(float(length) * fraction); }

const char kDragBorder[] = "QLabel{border: 1px solid #00FF00;}";
const QColor kDragBack(0x00, 0x00, 0x00);
const QColor kDropFrame(0x00, 0x78, 0xFF);
}  // namespace

MemberOperateWidget::MemberOperateWidget(QWidget* parent) : KRWidget(parent), m_animations(this) {
    setObjectName(QStringLiteral("member-opt-widget"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    // Without this the widget would get no QEvent::Gesture, and a long press would not start a
    // drag.
    grabGesture(Qt::TapAndHoldGesture);
}

// The animations write to the cells' geometry, so they are stopped and deleted before the cells.
// Deleting a cell also takes it off the widget's child list, so the base destructor does not meet
// it again.
MemberOperateWidget::~MemberOperateWidget() {
    m_animations.stop();
    m_animations.clear();
    qDeleteAll(m_cells);
}

// A count outside the table gives an empty list. Three members on 1280x720 give a first slot of
// 853x480 at (0,120) and a second one 426 wide at x 853; truncation leaves the last pixel column
// unused.
QList<QRect> MemberOperateWidget::GetCellRects(int count, const QSize& size) {
    QList<QRect> out;
    if (count < 0 || count >= LayoutTable().size()) return out;
    const int w = size.width();
    const int h = size.height();
    for (const Fraction& f : LayoutTable().at(count)) out << QRect(Part(w, f.x), Part(h, f.y), Part(w, f.w), Part(h, f.h));
    return out;
}

// A 600x600 slot at the origin holds a 600x337 rectangle whose top is at 131; after the inset the
// cell is 598x335 at (1,132).
QRect MemberOperateWidget::GetCellRect(const QRect& slot) {
    const QSize size = QSize(16, 9).scaled(slot.size(), Qt::KeepAspectRatio);
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(slot.center());
    return rect.adjusted(1, 1, -1, -1);
}

// ---- members ----

int MemberOperateWidget::IndexOf(const QString& uuid) const {
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).GetEduUuid() == uuid) return i;
    }
    return -1;
}

void MemberOperateWidget::SetMembers(const QList<OLCRAttendClass>& members) {
    // The layout has no slot for a sixth classroom.
    m_members = members.mid(0, kMaxMembers);
    Relayout();
}

void MemberOperateWidget::AddMember(const OLCRAttendClass& member) {
    if (IndexOf(member.GetEduUuid()) >= 0 || m_members.size() >= kMaxMembers) return;
    m_members << member;
    Relayout();
}

// Only the uuid of the given record matters, so an older copy still finds its classroom. A
// classroom that is not on the grid is ignored, without a new layout.
void MemberOperateWidget::RemoveMember(const OLCRAttendClass& member) {
    const int index = IndexOf(member.GetEduUuid());
    if (index < 0) return;
    m_members.removeOne(m_members.at(index));
    Relayout();
}

void MemberOperateWidget::SetMemberVideoSource(int source, const QString& uuid) {
    // Each cell compares the uuid itself, so a push for a classroom that is not on the grid has no
    // effect.
    for (MemberOperateCell* cell : m_cells) cell->SetVideoSource(source, uuid);
}

void MemberOperateWidget::SetMemberStatus(int status, const QString& uuid) {
    for (MemberOperateCell* cell : m_cells) cell->SetStatus(status, uuid);
}

void MemberOperateWidget::SetMemberThumbnail(const QPixmap& pixmap, const QString& uuid) {
    for (MemberOperateCell* cell : m_cells) cell->SetThumbnail(pixmap, uuid);
}

// Builds slots and cells anew from m_members, which has to be up to date before the call. This
// also undoes whatever a drag did to a cell: its halved size, its border and its place on top.
void MemberOperateWidget::Relayout() {
    // Running animations would go on moving cells that are about to be deleted.
    m_animations.stop();
    m_animations.clear();
    // A cell may be in the middle of its own signal (its delete button) or of the pointer's events.
    for (MemberOperateCell* cell : m_cells) {
        // deleteLater acts only once control is back in the event loop; until then the old cell
        // would stay visible over the new ones.
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    m_slots.clear();
    // The old index refers to a cell that has just been given up.
    m_dragIndex = -1;
    m_slots = GetCellRects(m_members.size(), size());
    for (int i = 0; i < m_members.size() && i < m_slots.size(); ++i) {
        const OLCRAttendClass& member = m_members.at(i);
        auto* cell = new MemberOperateCell(this);
        connect(cell, &MemberOperateCell::changeVideoSource, this, &MemberOperateWidget::OnChangeVideoSource);
        connect(cell, &MemberOperateCell::deleteMember, this, &MemberOperateWidget::OnDeleteMember);
        cell->setGeometry(GetCellRect(m_slots.at(i)));
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        cell->show();
        // The record goes in before the thumbnail, since a cell refuses a picture whose uuid is
        // not that of its record.
        cell->SetMember(member);
        if (m_callback) cell->SetThumbnail(m_callback->ThumbnailForMember(member.GetEduUuid()), member.GetEduUuid());
        m_cells << cell;
    }
}

void MemberOperateWidget::OnChangeVideoSource(const OLCRAttendClass& member) {
    if (m_callback) m_callback->OnChangeVideoSource(member);
}

// The classroom stays on the grid until the owner takes it off with RemoveMember or SetMembers.
void MemberOperateWidget::OnDeleteMember(const OLCRAttendClass& member) {
    if (m_callback) m_callback->OnDeleteMember(member);
}

int MemberOperateWidget::HitTest() const {
    // Slots are tested instead of cells, so the answer does not depend on where a drag or an
    // animation has put the cells.
    for (int i = m_slots.size() - 1; i >= 0; --i) {
        if (m_slots.at(i).contains(m_pos)) return i;
    }
    return -1;
}

// ---- long press and drag ----

bool MemberOperateWidget::event(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        qDebug() << "MemberOperateWidget::QGestureEvent";
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* hold = static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture))) {
            // The gesture finishes when the hold time has run out. Asking for kIdle keeps a second
            // hold from restarting a drag that is under way.
            if (!m_members.isEmpty() && hold->state() == Qt::GestureFinished && m_state == kIdle)
                TapAndHoldTriggered(hold);
        }
        return true;
    }
    qDebug() << "MemberOperateWidget::event: " << event;
    return KRWidget::event(event);
}

void MemberOperateWidget::TapAndHoldTriggered(QTapAndHoldGesture* gesture) {
    qDebug() << "OperateWidget::TapAndHoldTriggered";
    if (m_cells.isEmpty()) return;
    const QPointF global = gesture->position();
    // The gesture reports screen coordinates, while the slots are in the widget's own.
    m_pos = mapFromGlobal(QPoint(int(global.x()), int(global.y())));
    OnDealLongPress();
}

// Starts a drag at m_pos, which must be set beforehand; outside every slot nothing happens and the
// state stays idle. The cell shrinks to half its size around the pointer, so one of 638x358
// becomes 319x179 and leaves the slots below in view.
void MemberOperateWidget::OnDealLongPress() {
    qDebug() << "OperateWidget::OnDealLongPress";
    m_targetIndex = HitTest();
    if (m_targetIndex < 0 || m_targetIndex >= m_members.size()) return;
    m_state = kLongPressDrag;
    if (!m_slots.isEmpty() && m_targetIndex < m_cells.size()) {
        m_dragIndex = m_targetIndex;
        MemberOperateCell* cell = m_cells.at(m_dragIndex);
        const QSize half(qRound(cell->width() / 2.0), qRound(cell->height() / 2.0));
        QRect rect(QPoint(0, 0), half);
        rect.moveCenter(m_pos);
        cell->setGeometry(rect);
        cell->setStyleSheet(QString::fromLatin1(kDragBorder));
        // Cells are siblings, and without this a later one would cover the dragged cell.
        cell->raise();
    }
    repaint();
}

void MemberOperateWidget::mouseMoveEvent(QMouseEvent* event) {
    qDebug() << "MemberOperateWidget::mouseMoveEvent";
    // Positions outside the grid are dropped, so the dragged cell waits at the last place inside.
    if (!rect().contains(event->pos())) return;
    m_pos = event->pos();
    if (m_state == kLongPressDrag) DealLongPressDrag();
}

// Adds a move to the group, which owns it from then on; the caller starts the group. Beginning at
// the current geometry avoids a jump when the cell is not in its slot.
void MemberOperateWidget::Animate(MemberOperateCell* cell, const QRect& to) {
    auto* animation = new QPropertyAnimation(cell, "geometry");
    animation->setDuration(kAnimationMs);
    animation->setStartValue(cell->geometry());
    animation->setEndValue(to);
    m_animations.addAnimation(animation);
}

void MemberOperateWidget::DealLongPressDrag() {
    qDebug() << "MemberOperateWidget::DealLongPressDrag";
    if (m_cells.isEmpty()) return;
    m_targetIndex = HitTest();
    MemberOperateCell* dragged = m_cells.value(m_dragIndex);
    if (dragged) dragged->move(m_pos.x() - dragged->width() / 2, m_pos.y() - dragged->height() / 2);
    // While a preview runs, only the dragged cell follows the pointer. A new target is taken up by
    // the first move after the run of kAnimationMs.
    if (m_animations.state() == QAbstractAnimation::Running) return;
    // Finished animations stay in the group and would play again at the next start.
    m_animations.clear();
    if (m_targetIndex == m_dragIndex) {
        for (int i = 0; i < m_cells.size(); ++i) {
            if (i == m_dragIndex) continue;
            const QRect home = GetCellRect(m_slots.value(i));
            if (m_cells.at(i)->geometry() != home) Animate(m_cells.at(i), home);
        }
    } else {
        // Dragging cell 0 over slot 2 of three sends cell 2 to slot 0 and cell 1 home. With the
        // pointer outside every slot the target is -1, which matches no cell, so all of them go
        // home.
        for (int i = 0; i < m_cells.size(); ++i) {
            if (i == m_dragIndex) continue;
            // The target previews the swap in the dragged cell's slot; the others go home.
            const QRect to = i == m_targetIndex ? GetCellRect(m_slots.value(m_dragIndex)) : GetCellRect(m_slots.value(i));
            if (m_cells.at(i)->geometry() != to) Animate(m_cells.at(i), to);
        }
    }
    if (m_animations.animationCount() > 0) m_animations.start();
}

void MemberOperateWidget::mouseReleaseEvent(QMouseEvent* event) {
    qDebug() << "mouseReleaseEvent";
    m_pos = event->pos();
    if (m_state == kLongPressDrag) {
        m_targetIndex = HitTest();
        const int count = m_members.size();
        // A release on the cell's own slot or outside every slot leaves the order alone; the
        // Relayout below then simply puts the cell back.
        if (m_targetIndex != m_dragIndex && m_targetIndex >= 0 && m_targetIndex < count && m_dragIndex >= 0 &&
            m_dragIndex < count) {
            m_members.swapItemsAt(m_targetIndex, m_dragIndex);
        }
        Relayout();
    }
    m_state = kIdle;
    update();
}

void MemberOperateWidget::focusOutEvent(QFocusEvent* event) {
    qDebug() << "MemberOperateWidget::focusOutEvent";
    KRWidget::focusOutEvent(event);
}

void MemberOperateWidget::leaveEvent(QEvent* event) {
    qDebug() << "MemberOperateWidget::leaveEvent";
    setFocus(Qt::OtherFocusReason);
    KRWidget::leaveEvent(event);
}

// ---- painting and size ----

void MemberOperateWidget::paintEvent(QPaintEvent* event) {
    KRWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The cells are child widgets and are painted after this, so the fill lies behind them.
    if (m_state == kLongPressDrag) painter.fillRect(rect(), kDragBack);
    if (!m_dragOver) return;
    const int target = HitTest();
    painter.setPen(QPen(kDropFrame, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (m_slots.isEmpty()) {
        // With a 1 pixel pen drawRect covers one pixel more than the rectangle in each direction,
        // so the last column and row are taken off to keep the frame inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else if (target >= 0) {
        painter.drawRect(m_slots.at(target).adjusted(0, 0, -1, -1));
    }
}

void MemberOperateWidget::resizeEvent(QResizeEvent* event) {
    qDebug() << "newSize:" << event->size() << "ratio:" << float(event->size().width()) / float(event->size().height());
    KRWidget::resizeEvent(event);
    // Existing cells are kept and only moved to the new slots; each scales its picture and cuts
    // its name again in its own resizeEvent.
    if (event->size() == event->oldSize() || m_members.isEmpty()) return;
    m_slots = GetCellRects(m_members.size(), event->size());
    for (int i = 0; i < m_cells.size() && i < m_slots.size(); ++i) m_cells.at(i)->setGeometry(GetCellRect(m_slots.at(i)));
}

// ---- drops from the classroom list ----

void MemberOperateWidget::dragEnterEvent(QDragEnterEvent* event) {
    qDebug() << "MemberOperateWidget::dragEnterEvent";
    if (event->mimeData()->hasFormat(QString::fromLatin1(MemberBaseModel::kMimeType))) {
        m_targetIndex = -1;
        // Qt sends the move and drop events only to a widget that has accepted the enter event.
        event->acceptProposedAction();
        m_dragOver = true;
    }
    repaint();
}

void MemberOperateWidget::dragMoveEvent(QDragMoveEvent* event) {
    qDebug() << "MemberOperateWidget::dragMoveEvent";
    // The frame is drawn from this position, and dropEvent relies on it too, as it does not read
    // its own event's position.
    m_pos = event->pos();
    if (event->mimeData()->hasFormat(QString::fromLatin1(MemberBaseModel::kMimeType))) event->acceptProposedAction();
    repaint();
}

void MemberOperateWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    qDebug() << "MemberOperateWidget::dragLeaveEvent";
    m_dragOver = false;
    repaint();
    KRWidget::dragLeaveEvent(event);
}

void MemberOperateWidget::dropEvent(QDropEvent* event) {
    qDebug() << "MemberOperateWidget::dropEvent";
    // No leave event follows a drop, so the frame has to be switched off here as well.
    m_dragOver = false;
    repaint();
    const QString format = QString::fromLatin1(MemberBaseModel::kMimeType);
    if (!event->mimeData()->hasFormat(format)) return;
    const OLCRAttendClass member = MemberBaseModel::Unpack(event->mimeData()->data(format));
    if (!m_callback) return;
    event->acceptProposedAction();
    DropMember(member);
}

// With A, B, C on the grid, dropping D on slot 1 gives A, D, C, and dropping C on slot 0 gives C,
// B, A. An empty grid has no slots, so its first classroom takes the append path.
void MemberOperateWidget::DropMember(const OLCRAttendClass& member) {
    if (!m_callback) return;
    m_targetIndex = HitTest();
    const int onGrid = IndexOf(member.GetEduUuid());
    if (m_targetIndex < 0 || m_targetIndex >= m_members.size()) {
        // Outside every slot: appended, unless it is there already or the grid is full.
        if (onGrid < 0 && m_members.size() < kMaxMembers) {
            m_members << member;
            Relayout();
        }
        m_callback->OnMembersChanged();
        return;
    }
    if (onGrid < 0) {
        // The classroom that was in the slot leaves the grid and the count stays the same, so this
        // works on a full grid too.
        m_members.replace(m_targetIndex, member);
    } else if (onGrid != m_targetIndex) {
        m_members.swapItemsAt(m_targetIndex, onGrid);
    }
    Relayout();
    // Comes after Relayout, so the owner finds the new list and the new cells in place.
    m_callback->OnMembersChanged();
}
