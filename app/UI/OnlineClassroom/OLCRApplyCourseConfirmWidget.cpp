/*
 * Builds a confirmation box with its own content and buttons and fills it with course, school and
 * class names. The constructor lays out the labels and watches their resizes; SetData supplies the
 * texts, and the resize filter shortens those that do not fit. OK only emits a signal, so the
 * receiver decides what follows, while Cancel rejects the box.
 */
#include "OLCRApplyCourseConfirmWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

using kr::Text;

namespace {
// Used both to set the label font and to measure in eventFilter; the two must agree for the cut to
// be right.
constexpr int kFontPixelSize = 12;
constexpr int kElideMargin = 8;
constexpr int kLineWidth = 185;

QLabel* NameLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // The names come from outside, so plain text keeps any markup in them from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(kFontPixelSize);
    label->setFont(font);
    return label;
}
}  // namespace

OLCRApplyCourseConfirmWidget::OLCRApplyCourseConfirmWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    setTitle(Text(930));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_apply_course.qss")));
    auto* content = new QWidget;
    // The fixed width less the side margins leaves 368 - 2 * 44 = 280 pixels for the name labels.
    content->setFixedWidth(kContentWidth);
    content->setContentsMargins(0, 0, 0, 0);
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(44, 32, 44, 20);
    main->setSpacing(0);

    auto* border = new QWidget(content);
    border->setObjectName(QStringLiteral("border-widget"));
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    borderLayout->setSpacing(0);
    borderLayout->addSpacing(20);
    auto* icon = new QLabel(border);
    icon->setPixmap(QPixmap(QStringLiteral(":/olcr_join_course_confirm_icon.png")));
    borderLayout->addWidget(icon, 0, Qt::AlignHCenter);
    borderLayout->addSpacing(10);
    m_course = NameLabel(QStringLiteral("course-label"), border);
    borderLayout->addWidget(m_course);
    borderLayout->addSpacing(4);

    m_section = new QWidget(border);
    m_section->setContentsMargins(0, 0, 0, 0);
    // The divider, school and class share one widget, so hiding it removes them together. It stays
    // hidden until SetData finds a name to show.
    m_section->hide();
    auto* sectionLayout = new QVBoxLayout(m_section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(0);
    sectionLayout->addSpacing(6);
    auto* line = new QLabel(m_section);
    line->setObjectName(QStringLiteral("line-label"));
    line->setFixedSize(kLineWidth, 1);
    sectionLayout->addWidget(line, 0, Qt::AlignHCenter);
    sectionLayout->addSpacing(6);
    m_school = NameLabel(QStringLiteral("school-name-label"), m_section);
    m_class = NameLabel(QStringLiteral("class-name-label"), m_section);
    sectionLayout->addWidget(m_school);
    sectionLayout->addWidget(m_class);
    borderLayout->addWidget(m_section);
    borderLayout->addSpacing(23);
    main->addWidget(border);
    main->addSpacing(32);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_ok = new QPushButton(Text(2), content);
    m_ok->setObjectName(QStringLiteral("standard"));
    m_ok->setProperty("role", QStringLiteral("primary"));
    m_cancel = new QPushButton(Text(3), content);
    m_cancel->setObjectName(QStringLiteral("standard"));
    m_cancel->setProperty("role", QStringLiteral("secondary"));
    for (QPushButton* button : {m_ok, m_cancel}) KRTheme::SizeButton(button);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel, 0, Qt::AlignCenter);
    buttons->addWidget(m_ok, 0, Qt::AlignCenter);
    buttons->addStretch(1);
    main->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &OLCRApplyCourseConfirmWidget::confirmed);
    connect(m_cancel, &QPushButton::clicked, this, &KRMessageBox::reject);

    // Installed once the three labels exist; without it long names would be clipped with no
    // ellipsis.
    for (QLabel* label : {m_course, m_school, m_class}) label->installEventFilter(this);
    setWidget(content);
}

void OLCRApplyCourseConfirmWidget::SetData(QString course, QString school, QString classText) {
    m_course->setText(course);
    m_school->setText(school);
    // One of the two names is enough to show the section; only when both are empty is it hidden.
    m_section->setVisible(!(classText.isEmpty() && school.isEmpty()));
    m_class->setText(classText);
    // Texts longer than their labels are cut at the next resize; the whole text stays as tooltip.
    for (QLabel* label : {m_course, m_school, m_class}) label->setToolTip(label->text());
}

// Shortens a watched label in place, then passes the event on to the base class, so the label
// still receives its resize.
bool OLCRApplyCourseConfirmWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == m_course || watched == m_school || watched == m_class)) {
        auto* label = static_cast<QLabel*>(watched);
        QFont font = label->font();
        font.setPixelSize(kFontPixelSize);
        const QFontMetrics metrics(font);
        // In a label 280 wide, a text of 300 is elided to at most 272. The result is narrower than
        // the label, so another resize to the same width leaves it as it is. The label then holds
        // the short text, and SetData's tooltip the whole one.
        if (metrics.horizontalAdvance(label->text()) > label->width()) {
            label->setText(metrics.elidedText(label->text(), Qt::ElideRight, label->width() - kElideMargin));
        }
    }
    return KRMessageBox::eventFilter(watched, event);
}
