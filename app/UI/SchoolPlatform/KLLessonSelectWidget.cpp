/*
 * Builds two dialogs of the school platform: a list of lessons to enter, and a panel for one
 * lesson that can be ended. SetLessonList turns lessons into model rows that hold the whole
 * KLLessonInfo. The delegate paints each row as a card and tracks the mouse over its button; a
 * press there travels as enterLesson and then enterCourse to whoever listens. The detail dialog
 * keeps the lesson it was given and hands it back in onEndLesson. Entering, ending and logging out
 * are left to the receivers of these signals.
 */
#include "KLLessonSelectWidget.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScroller>

#include "KLPaint.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kButtonWidth = 94;
constexpr int kButtonHeight = 28;

// Plain text format makes the label show names containing angle brackets literally; QLabel's
// default guesses the format and could render them as rich text.
QLabel* PlainLabel(const QString& objectName, const QString& text = QString()) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

// The text behind minutesTextId needs a placeholder for the number of minutes; the card and the
// detail dialog pass different ids.
QString KLLessonTimeText(const KLLessonInfo& lesson, int minutesTextId) {
    const QString start = QDateTime::fromSecsSinceEpoch(lesson.GetStartTime()).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // The end is widened to 64 bits before the subtraction, and the integer division drops odd
    // seconds: start 1000 and end 3759 give 2759 / 60 = 45 minutes.
    const qint64 minutes = (qint64(lesson.GetEndTime()) - lesson.GetStartTime()) / 60;
    return QStringLiteral("%1  %2").arg(start, kr::Text(minutesTextId).arg(minutes));
}

// --- lesson card ---

QRect KLLessonItemDelegate::ButtonRect(const QRect& card, int nudge) {
    // QRect::right() is the last pixel inside, hence the + 1. An item at (0, 0) of 328 x 70 has a
    // card at (1, 1) of 317 x 59, so the button starts at x = 317 + 1 - 94 - 15 = 209, y = 1 + 31
    // / 2 = 16 and ends 15 pixels before the card's edge.
    return QRect(card.right() + 1 - kButtonWidth - 15, card.top() + (card.height() - kButtonHeight) / 2 + nudge,
                 kButtonWidth, kButtonHeight);
}

QSize KLLessonItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return index.isValid() ? QSize(328, 70) : QSize(0, 0);
}

void KLLessonItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    // The row carries the complete lesson as a QVariant, so painting needs no lookup outside the
    // model.
    const KLLessonInfo lesson = index.data(KLLessonSelectWidget::kLessonRole).value<KLLessonInfo>();
    const QRect card = CardRect(option.rect);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(KRTheme::Color("text-disabled"));
    painter->drawRoundedRect(card, 4, 4);
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(lesson.GetCanEnter() ? KRTheme::Color("accent") : KRTheme::Color("text-secondary"));
    // The caption is drawn one pixel lower than the area that takes the mouse, which editorEvent
    // asks for with a nudge of 0.
    painter->drawText(ButtonRect(card, 1), Qt::AlignCenter, kr::Text(925));
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text"));
    KLDrawElided(painter, QRect(card.left() + 8, card.top() + 14, card.width() - kButtonWidth - 10, 16), lesson.GetName());
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(KRTheme::Color("text-secondary"));
    KLDrawElided(painter, QRect(card.left() + 8, card.top() + 32, card.width() - 10, 16), KLLessonTimeText(lesson, 396));
    painter->restore();
}

// Turns mouse events on a row into the button state kept under kButtonRole and into enterLesson.
// The result is true only when the state was changed; other events and invalid indexes are left
// alone.
bool KLLessonItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (!index.isValid()) return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    const int current = index.data(KLLessonSelectWidget::kButtonRole).toInt();
    // The same two rectangle helpers serve painting and hit testing, so a change to the layout
    // moves both together.
    if (ButtonRect(CardRect(option.rect), 0).contains(pos)) {
        int state = 1;
        if (type == QEvent::MouseButtonPress) {
            const KLLessonInfo lesson = index.data(KLLessonSelectWidget::kLessonRole).value<KLLessonInfo>();
            // The lesson is entered on the press, not on the release. Qt delivers the second press
            // of a double click as MouseButtonDblClick, so a double click emits this once. A
            // lesson that can't be entered still gets the pressed state, but no signal.
            if (lesson.GetCanEnter()) emit enterLesson(lesson);
            state = 2;
        }
        // Writing only on a difference keeps mouse moves inside the button from touching the model
        // again.
        if (current != state) return model->setData(index, state, KLLessonSelectWidget::kButtonRole);
        return false;
    }
    if (current != 0) return model->setData(index, 0, KLLessonSelectWidget::kButtonRole);
    return false;
}

// --- lesson list ---

KLLessonSelectWidget::KLLessonSelectWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_model = new KLLessonItemModel(this);
    m_container = new KRContainer;
    m_container->setContentsMargins(38, 20, 10, 10);
    m_container->setFixedSize(408, 300);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("lesson-list"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // Without tracking, move events arrive only while a mouse button is held, and the delegate
    // would not learn that the pointer is over an enter button.
    m_list->setMouseTracking(true);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // TouchGesture lets a finger drag the list while the left mouse button keeps working as a
    // normal click.
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    m_list->setModel(m_model);
    m_delegate = new KLLessonItemDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Queued, so enterCourse goes out after editorEvent has returned; a receiver may then refill
    // the list or close the dialog without pulling the model away under the running event.
    connect(m_delegate, &KLLessonItemDelegate::enterLesson, this, &KLLessonSelectWidget::enterCourse,
            Qt::QueuedConnection);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("empty-widget"));
    m_empty->setContentsMargins(0, 0, 0, 0);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 70, 0, 0);
    emptyLayout->setSpacing(14);
    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/kl_no_lesson_icon.png")));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = PlainLabel(QStringLiteral("empty-msg-label"), kr::Text(1371));
    text->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();

    m_container->AddWidget(m_list);
    m_container->AddWidget(m_empty);
    m_empty->hide();
    setWidget(m_container);
    setTitle(kr::Text(1368));
    // Logging out is a side step here, as in the room chooser: not the dialog's primary action.
    addButton(kr::Text(1369), QMessageBox::AcceptRole);
    // As in the room chooser before it: "Log out" on the left, "OK" the primary button on the right.
    setPrimary(addButton(kr::Text(1021), QMessageBox::RejectRole));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("kl_lesson_select_widget.qss")));
}

// Runs for the accept button, which here means logging out; the widget only emits the signal.
bool KLLessonSelectWidget::acceptIntercept() {
    emit onLogout();
    return false;
}

bool KLLessonSelectWidget::IsEmptyPageShown() const { return m_container->CurrentWidget() == m_empty; }

void KLLessonSelectWidget::SetLessonList(QList<KLLessonInfo> list) {
    // An empty list only switches the page. The earlier rows stay in the model until the next list
    // with lessons clears them, so ask IsEmptyPageShown, not the row count, whether there are
    // lessons.
    if (list.isEmpty()) {
        m_container->ShowWidget(m_empty);
        return;
    }
    m_container->ShowWidget(m_list);
    m_model->clear();
    // Takes at most kMaxLessons from the front: of 620 lessons the first 500 become rows, in the
    // order given.
    for (const KLLessonInfo& lesson : list.mid(0, kMaxLessons)) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        item->setData(QVariant::fromValue(lesson), kLessonRole);
        item->setData(0, kButtonRole);
        // appendRow hands the item to the model, which deletes it on the next clear().
        m_model->appendRow(item);
    }
}

// --- lesson detail ---

KLLessonDetailWidget::KLLessonDetailWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_body = new QWidget;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setFixedSize(300, 200);
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("content-label"));
    m_icon->setPixmap(QPixmap(QStringLiteral(":/kl_course_detail_icon.png")));
    m_icon->setFixedSize(100, 100);
    row->addWidget(m_icon, 128);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    // Makes the captions above the values; they share one object name, so a single style sheet
    // rule can address them.
    auto pre = [](int id) {
        QLabel* label = PlainLabel(QStringLiteral("pre-label"), kr::Text(id));
        label->setContentsMargins(0, 0, 0, 0);
        return label;
    };
    m_name = PlainLabel(QStringLiteral("content-label"));
    m_time = PlainLabel(QStringLiteral("content-label"));
    m_teacher = PlainLabel(QStringLiteral("teacher-label"));
    column->addStretch();
    column->addWidget(pre(1372));
    column->addWidget(m_name);
    column->addSpacing(10);
    column->addWidget(pre(1373));
    column->addWidget(m_time);
    column->addSpacing(10);
    column->addWidget(pre(1374));
    column->addWidget(m_teacher);
    column->addStretch();
    row->addLayout(column);
    setWidget(m_body);
    setTitle(kr::Text(1375));
    // The property is set before the style sheet is applied below; a selector on it would not
    // notice a later change without repolishing the button.
    addButton(kr::Text(1376), QMessageBox::AcceptRole)->setProperty("role", QStringLiteral("destructive"));
    addButton(kr::Text(1021), QMessageBox::RejectRole);
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("kl_lesson_detail_widget.qss")));
}

// Emits the lesson from the last SetLessonInfo, which therefore has to be called before the user
// can accept; otherwise a default-constructed lesson goes out.
bool KLLessonDetailWidget::acceptIntercept() {
    emit onEndLesson(m_lesson);
    return false;
}

void KLLessonDetailWidget::SetLessonInfo(KLLessonInfo lesson) {
    m_lesson = lesson;
    // Forces the layout to run now, because the dialog may not have been shown yet and the name
    // label would still report a width from before any layout. The eliding below depends on that
    // width.
    m_body->layout()->activate();
    const QFontMetrics metrics(m_name->font());
    const int width = m_name->width();
    const QString name = lesson.GetName();
    m_name->setText(metrics.horizontalAdvance(name) > width ? metrics.elidedText(name, Qt::ElideRight, width) : name);
    m_time->setText(KLLessonTimeText(lesson, 1387));
    m_teacher->setText(lesson.GetLecturerName());
}
