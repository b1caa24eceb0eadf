/*
 * Builds the dialog of the running lesson and keeps its list of classrooms. Rows enter through
 * SetInClassList() or UpdateRow(), and both go through MakeItem(), so the data, button state and
 * tool tip of a row agree. A click on a microphone travels from the delegate through
 * OnMicControl(), which asks for the opposite state but leaves the row's data as it is until new
 * data is handed in. The other buttons just forward their clicks as signals.
 */
#include "OLCRInClassWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OLCRInClassItemDelegate.h"
#include "OLCRInClassItemModel.h"
#include "KRTheme.h"

namespace {
constexpr int kTitleText = 871;
constexpr int kFinishText = 951;
constexpr int kLeaveText = 952;
constexpr int kCourseDetailText = 1528;
constexpr int kStudentText = 90630;  // ours: the button opens the list of students
constexpr int kLedElsewhere = 2;
constexpr int kLessonTypeNoStudents = 2;
constexpr int kStatusNoStudents = 2;
constexpr int kSideMargin = 44;
constexpr int kListWidth = 452;
// Exactly five rows of the delegate's height: 5 * 78 = 390.
constexpr int kListHeight = 390;

QLabel* Label(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 0, 0, 0);
    // Names of courses, lessons and schools come from outside.
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

OLCRInClassWidget::OLCRInClassWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setObjectName(QStringLiteral("OLCRInClassWidget"));
    DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
    // A copy taken once: the presence of the student button and the finish label depend on it and
    // are not revised later by this class.
    const HDKTLessonHeaderData header = data->GetHDKTLessonHeaderData();

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("in-class-body"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    m_title = Label(QStringLiteral("title-info-label"), m_body);
    column->addWidget(m_title);
    column->addSpacing(12);
    m_lessonName = Label(QStringLiteral("info-label"), m_body);
    column->addWidget(m_lessonName);
    column->addSpacing(6);
    auto* infoRow = new QHBoxLayout();
    infoRow->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    infoRow->setSpacing(25);
    m_lessonNo = Label(QStringLiteral("info-label"), m_body);
    m_startTime = Label(QStringLiteral("info-label"), m_body);
    m_length = Label(QStringLiteral("info-label"), m_body);
    infoRow->addStretch(1);
    infoRow->addWidget(m_lessonNo);
    infoRow->addWidget(m_startTime);
    infoRow->addWidget(m_length);
    infoRow->addStretch(1);
    column->addLayout(infoRow);
    column->addSpacing(15);

    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("in-class-list"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // Without tracking, move events come only while a button is held, and the delegate could not
    // show the hover state.
    m_list->setMouseTracking(true);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setDragEnabled(false);
    // This stops editors only; the view still hands mouse events to the delegate's editorEvent().
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedSize(kListWidth, kListHeight);
    // Touch drags scroll the list; mouse input is not taken by the scroller, so it still reaches
    // the microphones.
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    m_model = new OLCRInClassItemModel(this);
    m_delegate = new OLCRInClassItemDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // At once: a queued index could outlive a rebuild of the rows.
    connect(m_delegate, &OLCRInClassItemDelegate::micControl, this, &OLCRInClassWidget::OnMicControl);
    column->addWidget(m_list, 0, Qt::AlignHCenter);
    column->addSpacing(5);

    auto* bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("in-class-button-bar"));
    bar->setContentsMargins(0, 0, 0, 0);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    barRow->setSpacing(0);
    barRow->addStretch(1);
    m_courseDetail = new QPushButton(kr::Text(kCourseDetailText), bar);
    m_courseDetail->setObjectName(QStringLiteral("show-course-detail-button"));
    m_courseDetail->setProperty("role", QStringLiteral("flat"));
    connect(m_courseDetail, &QPushButton::clicked, this, &OLCRInClassWidget::showCourseDetail);
    barRow->addWidget(m_courseDetail);
    // The button is left out only when both conditions hold: type 2 with status 2 has none, type 2
    // with status 1 has one. Code that uses m_student must therefore test it first.
    if (!(header.GetType() == kLessonTypeNoStudents && data->GetHDKTStatus() == kStatusNoStudents)) {
        m_student = new QPushButton(kr::Text(kStudentText), bar);
        m_student->setObjectName(QStringLiteral("show-student-button"));
        m_student->setProperty("role", QStringLiteral("flat"));
        connect(m_student, &QPushButton::clicked, this, &OLCRInClassWidget::showStudent);
        barRow->addWidget(m_student);
    }
    column->addWidget(bar);
    column->addSpacing(20);

    m_finish = new QPushButton(kr::Text(header.GetType() == kLedElsewhere ? kLeaveText : kFinishText), m_body);
    m_finish->setObjectName(QStringLiteral("finish-class-btn"));
    KRTheme::SizeButton(m_finish, KRTheme::ButtonSize::Dialog);
    m_finish->setProperty("role", QStringLiteral("destructive"));
    connect(m_finish, &QPushButton::clicked, this, &OLCRInClassWidget::finishClass);
    column->addWidget(m_finish, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    setWidget(m_body);
    setTitle(kr::Text(kTitleText));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_in_class_widget.qss")));
}

// Fills the heading only; the rows come separately through SetInClassList(), so a caller with a
// new room must call both.
void OLCRInClassWidget::SetRoom(OLCRRoom room) {
    const OLCRLesson lesson = room.GetLesson();
    m_title->setText(QStringLiteral("%1").arg(room.GetCourseName()));
    m_lessonName->setText(QStringLiteral("%1").arg(lesson.GetLessonName()));
    m_lessonNo->setText(QStringLiteral("ID: %1").arg(lesson.GetLessonNo()));
    m_startTime->setText(lesson.GetLessonStartTimeWithFormat(QStringLiteral("yyyy-MM-dd HH:mm")));
    m_length->setText(lesson.GetLessonDuration());
}

// Returns an item without an owner; appendRow() or setItem() hands it to the model, which deletes
// it. The tool tip is worked out here once, so a changed microphone or status needs a new item,
// not just a new InfoRole value.
QStandardItem* OLCRInClassWidget::MakeItem(const OLCRInClassInfo& info) {
    auto* item = new QStandardItem();
    item->setData(QVariant::fromValue(info), OLCRInClassItemModel::InfoRole);
    item->setData(0, OLCRInClassItemModel::MicStateRole);
    item->setToolTip(OLCRInClassItemDelegate::MicTip(info));
    return item;
}

// clear() deletes the old items, so indexes held from before become invalid, and each new row
// starts with button state 0.
void OLCRInClassWidget::SetInClassList(QList<OLCRInClassInfo> list) {
    m_model->clear();
    for (const OLCRInClassInfo& info : list) m_model->appendRow(MakeItem(info));
}

// Ignores an entry with neither school nor class name, and a row outside the model: with 3 rows, 3
// and -1 do nothing. setItem() replaces the whole item, so the button state is 0 again until the
// next mouse event on the microphone.
void OLCRInClassWidget::UpdateRow(int row, OLCRInClassInfo info) {
    if (info.GetSchoolName().isEmpty() && info.GetClassName().isEmpty()) return;
    if (row < 0 || row >= m_model->rowCount()) return;
    m_model->setItem(row, 0, MakeItem(info));
}

void OLCRInClassWidget::OnMicControl(const QModelIndex& index) {
    if (!index.isValid()) return;
    const OLCRInClassInfo info = OLCRInClassItemDelegate::Info(index);
    // The wanted state, not the present one: a row whose microphone is on sends false.
    emit micControl(!info.GetMicStatus(), info.GetEduUuid());
}
