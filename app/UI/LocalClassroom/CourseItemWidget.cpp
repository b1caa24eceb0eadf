#include "CourseItemWidget.h"

#include "KRTextWrap.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"
#include "RoundMark.h"
#include "KRTheme.h"

using kr::Text;

namespace {
// Ours: wide enough for "Start", "Enter" and "Join" alike.
constexpr int kEnterMinWidth = 72;
// The words an enter button shows: Start, Enter, Join (a colleague's lesson), Join (by number).
constexpr int kEnterTexts[] = {1428, 1429, 1430, 1431};
// The round sign: wide enough that its word, a fifth of the circle clear on each side, reads at
// 10 to 12 px ("Quick", "Local" at 10 and 11 px).
constexpr int kIconSize = 44;
constexpr int kIconPixels = 12;
constexpr int kCardWidth = 350;
// Gaps of the card's row: icon to names, names to the right column (a stretch takes no spacing).
constexpr int kLayoutGaps = 2;
constexpr int kCardHeight = 76;
constexpr int kJoinCardHeight = 68;
constexpr int kLessonCardHeight = 80;
constexpr int kLocalTerminalType = 0;
// Ours: what the round signs stand for, as tool tips.
constexpr int kTipLocalLesson = 91776;
constexpr int kTipWebLesson = 91777;
constexpr int kTipJoinById = 91778;
constexpr int kTipNewCourse = 91779;
constexpr int kTipLocalClass = 91780;

// Puts text into the label cut at the right to width pixels of the label's font; the whole text
// is the tooltip when it had to be cut.
void SetElided(QLabel* label, const QString& text, int width) {
    // Measured with the font the card's style sheet gives the label.
    label->ensurePolished();
    const QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

QLabel* PlainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Names come from the box and the cloud.
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

CourseItemWidget::CourseItemWidget(int type, QWidget* parent) : QFrame(parent), m_type(type) {
    qRegisterMetaType<OLCRLessonDetail>("OLCRLessonDetail");
    setObjectName(QStringLiteral("CourseItemWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("classroom_item_widget.qss")));
    static const char* const iconNames[] = {"icon-local-normal", "icon-local-temp", "icon-online-create", "icon-online-id",
                                            "icon-online-normal"};
    if (type >= TYPE_LOCAL_CLASS && type <= TYPE_ONLINE_CLASS) IconLabel()->setObjectName(QLatin1String(iconNames[type]));
    QHBoxLayout* main = MainLayout();
    main->addWidget(IconLabel());
    // The texts take the card's room, so that a wrapping description wraps at the card's width.
    main->addLayout(TextLayout(), 1);
    main->addStretch();
    main->addLayout(RightLayout());
    setLayout(main);

    switch (type) {
    case TYPE_TEMP_COURSE:
    case TYPE_NEW_COURSE:
        setFixedSize(kCardWidth, kCardHeight);
        TitleLabel()->hide();
        SubtitleLabel()->hide();
        IconLabel()->setText(Text(type == TYPE_TEMP_COURSE ? 1015 : 1425));
        if (type == TYPE_NEW_COURSE) IconLabel()->setToolTip(Text(kTipNewCourse));
        RoundMark::FitBadgeLabel(IconLabel(), kIconSize, kIconPixels);
        DescriptionLabel()->setText(KRTextWrap::KeepLastWords(Text(type == TYPE_TEMP_COURSE ? 1016 : 1432)));
        // The card's one text, centred beside its badge.
        DescriptionLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case TYPE_JOIN_COURSE:
        setFixedSize(kCardWidth, kJoinCardHeight);
        IconLabel()->setText(QStringLiteral("ID"));
        IconLabel()->setToolTip(Text(kTipJoinById));
        RoundMark::FitBadgeLabel(IconLabel(), kIconSize, kIconPixels);
        DescriptionLabel()->setText(KRTextWrap::KeepLastWords(Text(924)));
        DescriptionLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case TYPE_ONLINE_CLASS:
        setFixedSize(kCardWidth, kLessonCardHeight);
        break;
    default:
        setFixedSize(kCardWidth, kCardHeight);
        break;
    }
    if (type == TYPE_TEMP_COURSE || type == TYPE_NEW_COURSE || type == TYPE_JOIN_COURSE) {
        // The card's one text stays on one line when it fits beside the button: a wrapping label
        // would otherwise take a narrow width of its own and break early.
        QLabel* description = DescriptionLabel();
        description->ensurePolished();
        const QMargins margins = MainLayout()->contentsMargins();
        ensurePolished();
        const int room = contentsRect().width() - margins.left() - margins.right() - kIconSize - kLayoutGaps * MainLayout()->spacing() -
                         EnterButton()->minimumWidth();
        const QString text = QString(description->text()).replace(QChar(0x00A0), QLatin1Char(' '));
        if (description->fontMetrics().horizontalAdvance(text) <= room) {
            description->setWordWrap(false);
        } else {
            // Too long for one line: two lines of about one length, rather than a full first line
            // over a short second one.
            const QString lines = KRTextWrap::TwoLines(text, description->fontMetrics(), room);
            if (lines.contains(QLatin1Char('\n'))) {
                description->setText(lines);
                description->setWordWrap(false);
            }
        }
    }
}

QLabel* CourseItemWidget::IconLabel() {
    if (!m_icon) {
        m_icon = PlainLabel(QString(), this);
        m_icon->setFixedSize(kIconSize, kIconSize);
        m_icon->setAlignment(Qt::AlignCenter);
    }
    return m_icon;
}

QLabel* CourseItemWidget::TitleLabel() {
    if (!m_title) m_title = PlainLabel(QStringLiteral("course-title"), this);
    return m_title;
}

QLabel* CourseItemWidget::SubtitleLabel() {
    if (!m_subtitle) m_subtitle = PlainLabel(QStringLiteral("course-subtitle"), this);
    return m_subtitle;
}

QLabel* CourseItemWidget::DescriptionLabel() {
    if (!m_description) {
        m_description = PlainLabel(QStringLiteral("course-description"), this);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignTop);
    }
    return m_description;
}

QLabel* CourseItemWidget::TimeLabel() {
    if (!m_time) {
        m_time = PlainLabel(QStringLiteral("course-time"), this);
        // Two lines of its own (date, then time and duration), never wrapped.
        m_time->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    return m_time;
}

QPushButton* CourseItemWidget::EnterButton() {
    if (!m_enter) {
        m_enter = new QPushButton(this);
        m_enter->setObjectName(QStringLiteral("enter-btn"));
        // Start, Enter and Join side by side on one page: one height, and one width, the widest
        // word's (a card is 350 px wide: the title keeps the room a dialog's minimum width would take).
        KRTheme::SizeButton(m_enter, KRTheme::ButtonSize::Compact);
        m_enter->ensurePolished();
        int width = kEnterMinWidth;
        for (int textId : kEnterTexts) {
            m_enter->setText(Text(textId));
            width = qMax(width, m_enter->sizeHint().width());
        }
        m_enter->setText(QString());
        m_enter->setFixedWidth(width);
        if (m_type == TYPE_TEMP_COURSE || m_type == TYPE_NEW_COURSE) {
            m_enter->setText(Text(1428));
        } else if (m_type == TYPE_JOIN_COURSE) {
            m_enter->setText(Text(1431));
        }
        connect(m_enter, &QPushButton::clicked, this, &CourseItemWidget::OnEnterClicked);
    }
    return m_enter;
}

QHBoxLayout* CourseItemWidget::MainLayout() {
    if (!m_main) {
        m_main = new QHBoxLayout;
        m_main->setContentsMargins(15, 10, 15, 10);
        m_main->setSpacing(5);
    }
    return m_main;
}

QVBoxLayout* CourseItemWidget::TextLayout() {
    if (!m_text) {
        m_text = new QVBoxLayout;
        m_text->setContentsMargins(0, 0, 0, 0);
        m_text->setSpacing(6);
        if (m_type == TYPE_LOCAL_CLASS) {
            m_text->addWidget(TitleLabel());
            m_text->addWidget(DescriptionLabel());
        } else if (m_type == TYPE_ONLINE_CLASS) {
            m_text->addWidget(TitleLabel());
            m_text->addWidget(SubtitleLabel());
            m_text->addWidget(DescriptionLabel());
        } else {
            m_text->addWidget(DescriptionLabel());
        }
    }
    return m_text;
}

QVBoxLayout* CourseItemWidget::RightLayout() {
    if (!m_right) {
        m_right = new QVBoxLayout;
        m_right->setContentsMargins(0, 0, 0, 0);
        m_right->setSpacing(6);
        if (m_type == TYPE_ONLINE_CLASS) m_right->addWidget(TimeLabel(), 2);
        m_right->addLayout(ButtonLayout());
    }
    return m_right;
}

QHBoxLayout* CourseItemWidget::ButtonLayout() {
    if (!m_buttons) {
        m_buttons = new QHBoxLayout;
        m_buttons->setContentsMargins(0, 0, 0, 0);
        m_buttons->setSpacing(0);
        m_buttons->addStretch();
        m_buttons->addWidget(EnterButton(), 2);
    }
    return m_buttons;
}

void CourseItemWidget::SetItemData(const EduCloudClassInfo& classInfo, const EduCloudSubjectInfo& subject) {
    m_classInfo = classInfo;
    m_subject = subject;
    IconLabel()->setText(Text(1424));
    IconLabel()->setToolTip(Text(kTipLocalClass));
    RoundMark::FitBadgeLabel(IconLabel(), kIconSize, kIconPixels);
    EnterButton()->setText(Text(1429));
    SetElided(TitleLabel(), subject.GetSubjectName(), kClassTitleWidth);
    SetElided(DescriptionLabel(),
              kr::ClassTitle(classInfo.GetGradeName(), classInfo.GetClassName()),
              kClassDescriptionWidth);
}

void CourseItemWidget::SetItemData(const OLCRLessonDetail& lesson) {
    m_lesson = lesson;
    if (m_type != TYPE_ONLINE_CLASS) {
        qDebug() << "[UI\\LocalClassroom\\CourseItemWidget] [CourseItemWidget::SetItemData(const OLCRLessonDetail&)]"
                 << "itme type is not TYPE_ONLINE_CLASS";
        return;
    }
    // The date above the time and duration: a wrapped line never leaves the time on its own.
    TimeLabel()->setText(QStringLiteral("%1\n%2 %3").arg(lesson.GetLessonStartTimeWithFormat(QStringLiteral("yyyy-MM-dd")),
                                                         lesson.GetLessonStartTimeWithFormat(QStringLiteral("HH:mm")),
                                                         lesson.GetLessonDuration()));
    const QString currentTeacher =
        OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetTeacherAccountId();
    QString description;
    if (lesson.GetMasterTeacherId() != currentTeacher) {
        EnterButton()->setText(Text(1430));
        description = QStringLiteral("%1: %2").arg(Text(1427), lesson.GetMasterTeacherName());
    } else {
        EnterButton()->setText(Text(1429));
        if (!lesson.GetClassId().isEmpty()) {
            description = QStringLiteral("%1 %2").arg(lesson.GetMasterTeacherName(),
                                                      kr::ClassTitle(lesson.GetMasterGradeName(), lesson.GetMasterClassName()));
        } else {
            description = QStringLiteral("%1").arg(lesson.GetMasterTeacherName());
        }
    }
    // The names take what the time and the button leave.
    const int room = LessonTextWidth();
    SetElided(TitleLabel(), lesson.GetOnlineCourseName(), room);
    SetElided(SubtitleLabel(), QStringLiteral("%1").arg(lesson.GetLessonName()), room);
    DescriptionLabel()->setWordWrap(false);
    SetElided(DescriptionLabel(), description, room);
    const bool local = lesson.GetLessonType() == 0;
    IconLabel()->setProperty("bLocal", local);
    IconLabel()->setText(Text(local ? 1424 : 1425));
    IconLabel()->setToolTip(Text(local ? kTipLocalLesson : kTipWebLesson));
    RoundMark::FitBadgeLabel(IconLabel(), kIconSize, kIconPixels);
    style()->unpolish(IconLabel());
    style()->polish(IconLabel());
}

int CourseItemWidget::LessonTextWidth() {
    TimeLabel()->ensurePolished();
    EnterButton()->ensurePolished();
    // The right column is as wide as its widest part, as the layout gives it.
    const int button = qMax(EnterButton()->sizeHint().width(), EnterButton()->minimumWidth());
    const int right = qMax(TimeLabel()->sizeHint().width(), button);
    const QMargins margins = MainLayout()->contentsMargins();
    // Inside the card's border, which the style sheet gives it.
    ensurePolished();
    return contentsRect().width() - margins.left() - margins.right() - kIconSize - kLayoutGaps * MainLayout()->spacing() - right;
}

void CourseItemWidget::OnEnterClicked() {
    switch (m_type) {
    case TYPE_LOCAL_CLASS:
        emit localCourse(m_subject.GetClassId(), m_subject.GetSubjectId(), kLocalTerminalType);
        break;
    case TYPE_TEMP_COURSE:
        emit tempCourse();
        break;
    case TYPE_NEW_COURSE:
        emit createCourse();
        break;
    case TYPE_JOIN_COURSE:
        emit joinCourse();
        break;
    case TYPE_ONLINE_CLASS:
        emit onlineCourse(m_lesson);
        break;
    default:
        break;
    }
}
