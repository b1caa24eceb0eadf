#include "CourseCreateEditWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"

namespace {
constexpr int kDurationLength = 3;
constexpr int kRoomLength = 2;
constexpr int kNumberWidth = 90;  // ours: three digits and the frame
constexpr int kStepRowSpacing = 8;
constexpr int kStepRowEnd = 5;  // the space after a stepper row's "+"
constexpr int kLabelGap = 5;    // the space after a stepper row's label
const QString kDefaultDuration = QStringLiteral("45");
const QString kDefaultRooms = QStringLiteral("4");

using kr::Text;
QString Title(int id) { return QStringLiteral("%1:").arg(Text(id)); }

// The first entry of every distinct key, in list order.
template <typename Key>
QList<ClassModelSyncData> FirstOfEach(const QList<ClassModelSyncData>& list, Key key) {
    QList<ClassModelSyncData> out;
    QSet<QString> seen;
    for (const ClassModelSyncData& entry : list) {
        const QString k = key(entry);
        if (seen.contains(k)) continue;
        seen.insert(k);
        out << entry;
    }
    return out;
}
}  // namespace

const QString CourseCreateEditWidget::kNoClassId = QStringLiteral("NULL_CLASS_ID");
const QString CourseCreateEditWidget::kOtherSubjectId = QStringLiteral("OTHER_SUBJECT_ID");

CourseCreateEditWidget::CourseCreateEditWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    m_group = new KRInputGroup(this);
    m_courseInput = new KRInput(KRInput::KIND_COMBOBOX, Title(1433));
    m_classInput = new KRInput(KRInput::KIND_COMBOBOX, Title(1435));
    m_group->addInput(m_courseInput);
    m_group->addInput(m_classInput);
    // The lists end where the stepper rows do, which keep 5 px after their "+".
    m_group->layout()->setContentsMargins(0, 0, kStepRowEnd, 0);
    // The lists stand as far apart as the page's other rows.
    m_group->layout()->setSpacing(layout->spacing());
    layout->addWidget(m_group);

    m_courses = CourseList();
    m_course = m_courses.value(0);
    for (const ClassModelSyncData& course : m_courses) m_courseInput->comboBox()->addItem(course.GetCourseName());
    RefreshClasses();
    connect(m_courseInput->comboBox(), QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0 || i >= m_courses.size()) return;
        m_course = m_courses.at(i);
        RefreshClasses();
    });

    m_durationInput = new KRInput(QString(), QString(), QLineEdit::Normal, this);
    m_roomInput = new KRInput(QString(), QString(), QLineEdit::Normal, this);
    m_durationInput->lineEdit()->setValidator(new CourseDurationValidator(m_durationInput));
    m_durationInput->lineEdit()->setMaxLength(kDurationLength);
    m_durationInput->setText(kDefaultDuration);
    m_roomInput->lineEdit()->setValidator(new CourseRoomValidator(m_roomInput));
    m_roomInput->lineEdit()->setMaxLength(kRoomLength);
    m_roomInput->setText(kDefaultRooms);
    // The numbers start in line after their labels and take the row's room, so that both rows end
    // at the right edge of the lists above them; each number stands centred between its - and +.
    for (KRInput* input : {m_durationInput, m_roomInput}) {
        input->setMinimumWidth(kNumberWidth);
        input->lineEdit()->setAlignment(Qt::AlignCenter);
    }
    layout->addLayout(StepRow(1434, m_durationInput, &m_durationDown, &m_durationUp, 960));
    layout->addLayout(StepRow(1436, m_roomInput, &m_roomDown, &m_roomUp, 0));
    layout->addStretch();

    connect(m_durationDown, &QPushButton::clicked, this, [this] { Step(m_durationInput, -kDurationStep, kMaxDuration); });
    connect(m_durationUp, &QPushButton::clicked, this, [this] { Step(m_durationInput, kDurationStep, kMaxDuration); });
    connect(m_roomDown, &QPushButton::clicked, this, [this] { Step(m_roomInput, -1, kMaxRooms); });
    connect(m_roomUp, &QPushButton::clicked, this, [this] { Step(m_roomInput, 1, kMaxRooms); });
    for (KRInput* input : {m_durationInput, m_roomInput}) {
        connect(input->lineEdit(), &QLineEdit::textChanged, this, &CourseCreateEditWidget::CheckConfirm,
                Qt::QueuedConnection);
    }
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("course_create_widget.qss")));
    AlignTitles();
}

void CourseCreateEditWidget::AlignTitles() {
    // One column of titles: the lists' titles stand beside their lists, as the stepper rows' labels
    // do, all as wide as the widest, so that lists and steppers start on one edge.
    QList<QLabel*> labels = findChildren<QLabel*>(QStringLiteral("pre-label"));
    for (KRInput* input : {m_courseInput, m_classInput}) labels << input->findChild<QLabel*>(QStringLiteral("input-title"));
    int width = 0;
    for (QLabel* label : labels) {
        label->ensurePolished();
        width = qMax(width, qMax(label->sizeHint().width(), label->minimumWidth()));
    }
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("pre-label"))) label->setFixedWidth(width);
    // The unit column as wide in every stepper row.
    int unitWidth = 0;
    for (QLabel* unit : findChildren<QLabel*>(QStringLiteral("min-label"))) {
        unit->ensurePolished();
        unitWidth = qMax(unitWidth, unit->sizeHint().width());
    }
    for (QLabel* unit : findChildren<QLabel*>(QRegularExpression(QStringLiteral("^(min-label|unit-space)$"))))
        unit->setFixedWidth(unitWidth);
    // Qt puts one spacing around the label's gap, not two.
    for (KRInput* input : {m_courseInput, m_classInput}) input->setTitleBeside(width, kStepRowSpacing + kLabelGap);
}

CourseCreateEditWidget::~CourseCreateEditWidget() {
    for (KRInput* input : m_group->inputs()) m_group->removeInput(input);
    // The inputs are the group's children: they go with it.
    delete m_group;
}

QLayout* CourseCreateEditWidget::StepRow(int textId, KRInput* input, QPushButton** down, QPushButton** up,
                                         int unitTextId) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Ours: the page's 20 px would not fit the duration row, whose gaps Qt then squeezes out of line
    // with the rooms row.
    row->setSpacing(kStepRowSpacing);
    auto* label = new QLabel(Title(textId), this);
    label->setObjectName(QStringLiteral("pre-label"));
    row->addWidget(label);
    row->addSpacing(kLabelGap);
    *down = new QPushButton(QStringLiteral("-"), this);
    (*down)->setObjectName(QStringLiteral("decrease-btn"));
    (*down)->setProperty("role", QStringLiteral("stepper"));
    (*down)->setProperty("step", QStringLiteral("down"));
    row->addWidget(*down);
    row->addWidget(input, 1);
    // A row without a unit keeps the unit's column empty (AlignTitles sizes it), so that both numbers
    // are as wide and both "+" end the row.
    auto* unit = new QLabel(unitTextId ? Text(unitTextId) : QString(), this);
    unit->setObjectName(unitTextId ? QStringLiteral("min-label") : QStringLiteral("unit-space"));
    row->addWidget(unit);
    row->addSpacing(5);
    *up = new QPushButton(QStringLiteral("+"), this);
    (*up)->setObjectName(QStringLiteral("increase-btn"));
    (*up)->setProperty("role", QStringLiteral("stepper"));
    (*up)->setProperty("step", QStringLiteral("up"));
    row->addWidget(*up);
    row->addSpacing(kStepRowEnd);
    row->addStretch();
    return row;
}

void CourseCreateEditWidget::Step(KRInput* input, int delta, int max) {
    const int value = input->lineEdit()->text().trimmed().toInt() + delta;
    input->lineEdit()->setText(QString::number(qBound(1, value, max)));
}

void CourseCreateEditWidget::CheckConfirm() {
    emit confirmAble(!m_durationInput->lineEdit()->text().trimmed().isEmpty() &&
                     !m_roomInput->lineEdit()->text().trimmed().isEmpty());
}

QList<ClassModelSyncData> CourseCreateEditWidget::CourseList() const {
    return FirstOfEach(OVManager::ShareInstance()->GetClassModelSyncData(),
                       [](const ClassModelSyncData& e) { return e.GetCourseId(); });
}

QList<ClassModelSyncData> CourseCreateEditWidget::ClassList(ClassModelSyncData course) const {
    QList<ClassModelSyncData> entries;
    for (const ClassModelSyncData& e : OVManager::ShareInstance()->GetClassModelSyncData()) {
        if (course.GetCourseId().isEmpty() || e.GetCourseId() == course.GetCourseId()) entries << e;
    }
    QList<ClassModelSyncData> classes = FirstOfEach(entries, [](const ClassModelSyncData& e) { return e.GetClassId(); });
    ClassModelSyncData none;
    none.SetClassId(kNoClassId);
    EduCloudClassInfo info;
    info.SetClassName(Text(1438));
    none.SetEduClassInfo(info);
    classes << none;
    return classes;
}

void CourseCreateEditWidget::RefreshClasses() {
    QComboBox* combo = m_classInput->comboBox();
    combo->clear();
    for (const ClassModelSyncData& entry : ClassList(m_course)) {
        const EduCloudClassInfo info = entry.GetEduClassInfo();
        if (entry.GetClassId() == kNoClassId) combo->addItem(info.GetClassName());
        else combo->addItem(kr::ClassTitle(info.GetGradeName(), info.GetClassName()));
    }
}

QString CourseCreateEditWidget::CurrentClassId() const {
    return ClassList(m_course).value(m_classInput->comboBox()->currentIndex()).GetClassId();
}

void CourseCreateEditWidget::mouseReleaseEvent(QMouseEvent* event) {
    KRWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !m_durationInput->geometry().contains(event->pos()))
        m_durationInput->lineEdit()->clearFocus();
}
