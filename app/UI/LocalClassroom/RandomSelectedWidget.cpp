/*
 * Shows one student on a small card and reports the right or wrong mark that is clicked.
 * SetStudent keeps a copy of the answer and fills the badge and the name from it; the lesson flags
 * decide whether the badge gets a classroom label or the student's own picture or number. A click
 * goes through the button group to OnMarkClicked, which emits result with the stored copy. SetMark
 * puts a known mark on the buttons without emitting. SetStudent leaves the checked mark alone, so
 * a caller that changes the student sets the mark too.
 */
#include "RandomSelectedWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "OVManager.h"
#include "QuestionBaseWidget.h"
#include "SelectedIcon.h"

namespace {
constexpr int kIconSide = 98;
constexpr int kNameWidth = 250;
constexpr int kMasterClassroom = 1;
constexpr int kMarkRight = 1;
constexpr int kMarkWrong = 2;
const QString kVisitorRollNumber = QStringLiteral("100000");
}  // namespace

RandomSelectedWidget::RandomSelectedWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("RandomSelectedWidget"));
    setFixedSize(334, 358);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(43, 54, 43, 69);
    layout->setSpacing(10);
    m_icon = new SelectedIcon(this);
    m_icon->setObjectName(QStringLiteral("selected-icon"));
    m_icon->setFixedSize(kIconSide, kIconSide);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->SetBackground(QPixmap(QStringLiteral(":/answer_student_bg.png"))
                              .scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("selected-name"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);  // students type their names
    layout->addWidget(m_name);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(18);
    m_trueButton = new QPushButton(kr::Text(1067), this);
    m_trueButton->setObjectName(QStringLiteral("true-btn"));
    m_falseButton = new QPushButton(kr::Text(1068), this);
    m_falseButton->setObjectName(QStringLiteral("false-btn"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // Ids follow the list order, 0 for right and 1 for wrong, and OnMarkClicked reads them that
    // way.
    int id = 0;
    for (QPushButton* b : {m_trueButton, m_falseButton}) {
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        m_group->addButton(b, id++);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, &RandomSelectedWidget::OnMarkClicked);
    }
    layout->addLayout(buttons);
}

// Turns the group's id into a mark: 0 gives 1, 1 gives 2, and -1, which QButtonGroup returns when
// nothing is checked, gives 0. A click on the mark already checked leaves it checked and emits the
// same result again.
void RandomSelectedWidget::OnMarkClicked() {
    const int checked = m_group->checkedId();
    emit result(m_student, checked == 0 ? kMarkRight : checked == 1 ? kMarkWrong : 0);
}

// setChecked does not emit clicked, so a mark set from here never comes back through result.
void RandomSelectedWidget::SetMark(int isright) {
    if (isright == kMarkRight || isright == kMarkWrong) {
        (isright == kMarkRight ? m_trueButton : m_falseButton)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; neither needs it open for a moment.
    m_group->setExclusive(false);
    m_trueButton->setChecked(false);
    m_falseButton->setChecked(false);
    m_group->setExclusive(true);
}

// Matches by class id alone; a member with no classes matches no one.
bool RandomSelectedWidget::IsStudentInMember(const HDKTStudentAnswerData& answer, const OLCRAttendClass& member) {
    for (const OLCRClass& cls : member.GetClassList()) {
        if (cls.GetClassId() == answer.GetClassId()) return true;
    }
    return false;
}

void RandomSelectedWidget::SetStudent(const HDKTStudentAnswerData& answer) {
    m_student = answer;
    const QuestionLessonFlags flags = QuestionLessonFlags::Read();
    // A changed dynamic property does not restyle a widget by itself; unpolish and polish make
    // style sheet rules on bRemote apply anew.
    m_icon->setProperty("bRemote", flags.online);
    m_icon->style()->unpolish(m_icon);
    m_icon->style()->polish(m_icon);
    if (flags.online) {
        m_trueButton->setVisible(flags.leading);
        m_falseButton->setVisible(flags.leading);
        const QList<OLCRAttendClass> members = OVManager::ShareInstance()->GetOLCRRoom().GetMemberList();
        // The first member that holds the student's class names the badge. Unless its identity
        // type is 1, the label carries its zero-based place in the member list: a match at i = 2
        // puts 2 into the text.
        for (int i = 0; i < members.size(); ++i) {
            if (!IsStudentInMember(answer, members.at(i))) continue;
            m_icon->setText(members.at(i).GetLessonIdentityType() == kMasterClassroom ? kr::Text(1421)
                                                                                       : kr::Text(1420).arg(i));
            break;
        }
    } else {
        // The picture comes first, then the last three characters of the roll number ("2023017"
        // shows "017"), then the default head. QLabel drops its text when given a pixmap and the
        // reverse, so nothing of the previous student stays under the new content.
        const QPixmap head = OVManager::ShareInstance()->GetDataCenter()->GetHDKTAvatar(answer.GetStudentAccountId());
        const QString roll = answer.GetClassrollNumber();
        if (!head.isNull()) {
            m_icon->setPixmap(head.scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else if (!roll.isEmpty() && roll != kVisitorRollNumber) {
            m_icon->setText(roll.right(3));
        } else {
            m_icon->setPixmap(QPixmap(QStringLiteral(":/icon_default_sign_headimg.png"))
                                  .scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    const QString name = answer.GetStudentName().isEmpty() ? answer.GetNickname() : answer.GetStudentName();
    const QString shown = m_name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth);
    m_name->setText(shown);
    // Tool tips show plain text: the whole name as it is.
    m_name->setToolTip(shown == name ? QString() : name);
}
