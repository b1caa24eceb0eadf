/*
 * Lays out a dialog with one answer above a footer of badge, name and cast button. The question
 * type, fixed at construction, decides whether the upper area is a text label or a handwriting
 * view, and SetAnswer branches on the same type. SetAnswer stores the answer and fills the footer,
 * and the text of a short answer; strokes and pictures reach the handwriting view from outside,
 * through HandwritingView and SetBackground. The cast button hands out the stored answer, so
 * SetAnswer has to come first.
 */
#include "WriteDetailWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "HandwritingWidget.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"
#include "QuestionTypes.h"

namespace {
constexpr int kIconSide = 48;
// SetAnswer shows the visitor picture for this roll number instead of its last digits.
const QString kVisitorRollNumber = QStringLiteral("100000");

QPixmap Visitor() {
    return QPixmap(QStringLiteral(":/icon_visitor.png")).scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

WriteDetailWidget::WriteDetailWidget(int questionType, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent), m_questionType(questionType) {
    setObjectName(QStringLiteral("WriteDetailWidget"));
    // Before the parts are made: set later, it loses to the look they were first polished with.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("question_write_detail_widget.qss")));
    m_container = new QFrame;
    m_container->setObjectName(QStringLiteral("write-detail-container"));
    auto* inner = new QVBoxLayout(m_container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    if (m_questionType == question_type::kShortAnswer) {
        m_text = new QLabel(m_container);
        m_text->setObjectName(QStringLiteral("messenger-text"));
        m_text->setTextFormat(Qt::PlainText);  // students type it
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_text->setWordWrap(true);
        m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        inner->addWidget(m_text, 1);
    } else {
        inner->addWidget(HandwritingView(), 1);
    }
    m_line = new QFrame(m_container);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFixedHeight(1);
    inner->addWidget(m_line);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 10, 14, 10);
    footer->setSpacing(9);
    m_icon = new QLabel(m_container);
    m_icon->setObjectName(QStringLiteral("detail-icon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->setFixedSize(kIconSide, kIconSide);
    m_name = new QLabel(m_container);
    m_name->setObjectName(QStringLiteral("name-label"));
    // Plain text, so that a name with markup in it shows as typed; Qt's default would guess at
    // rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_castButton = new QPushButton(m_container);
    m_castButton->setObjectName(QStringLiteral("detail-cast-button"));
    m_castButton->setCursor(Qt::PointingHandCursor);
    // An outline icon on the page, as on the grid's cells.
    m_castButton->setProperty("role", QStringLiteral("icon"));
    m_castButton->setToolTip(kr::Text(1044));
    m_castButton->setIcon(QIcon(QStringLiteral(":/answer_write_cast_normal.png")));
    m_castButton->setIconSize(QSize(30, 30));
    m_castButton->setFixedSize(30, 30);
    footer->addWidget(m_icon);
    footer->addWidget(m_name);
    footer->addStretch();
    footer->addWidget(m_castButton);
    inner->addLayout(footer);
    connect(m_castButton, &QPushButton::clicked, this, [this] { emit castDevice(m_answer); });

    auto* page = new QWidget;
    // Room for the larger container the controller sets: 740 by 548 leaves 52 pixels at either
    // side and 16 above and below.
    page->setFixedSize(844, 580);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_container, 0, Qt::AlignCenter);
    setWidget(page);
    setTitle(kr::Text(1078));
}

// Made on first use with the dialog as parent; the constructor's layout then moves it into the
// container. For a short answer the constructor skips it, so a first call there would make a view
// that stands in no layout.
HandwritingWidget* WriteDetailWidget::HandwritingView() {
    if (!m_handwriting) m_handwriting = new HandwritingWidget(this);
    return m_handwriting;
}

void WriteDetailWidget::SetBackground(const QPixmap& background) {
    HandwritingView()->SetBackground(background);
    HandwritingView()->update();
}

void WriteDetailWidget::SetAnswer(const HDKTStudentAnswerData& answer) {
    m_answer = answer;
    m_name->setText(answer.GetStudentName().isEmpty() ? answer.GetNickname() : answer.GetStudentName());
    if (m_questionType == question_type::kShortAnswer) {
        const QPixmap head = OVManager::ShareInstance()->GetDataCenter()->GetHDKTAvatar(answer.GetStudentAccountId());
        m_icon->setPixmap(head.isNull() ? Visitor()
                                        : head.scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // value(0) gives an empty text when the list has no items, where a plain index would be
        // out of range.
        m_text->setText(answer.GetAnswerItemList().value(0));
        return;
    }
    const QString roll = answer.GetClassrollNumber();
    if (!roll.isEmpty() && roll != kVisitorRollNumber) {
        // The last three characters fit the badge: "20230117" shows "117", and "7" stays "7". Text
        // and pixmap replace each other in a QLabel, so a reused dialog keeps nothing of the
        // previous badge.
        m_icon->setText(roll.right(3));
    } else {
        m_icon->setPixmap(Visitor());
    }
}
