#include "ActivityDisableWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"
#include "OwnResource.h"

namespace {
constexpr int kSpacing = 15;
constexpr int kRefusedMode = 7;
constexpr int kWidestLine = 360;  // a notice this wide or narrower stays on one line

struct ModeLook {
    const char* icon;
    const char* picture;
    QString text;
    int buttonId;  // 0: none
    QMargins margins;
};

ModeLook ModeOf(int mode) {
    const QMargins withButton(120, 50, 120, 0);
    const QMargins plain(120, 50, 120, 50);
    switch (mode) {
    case 0: return {"none-course-icon", ":/activity_none_course.png", kr::Text(1080), 872, withButton};
    case 1: return {"none-course-icon", ":/activity_none_course.png", kr::Text(1081), 1020, withButton};
    case 2: return {"none-feedback-icon", ":/activity_none_feedback.png", kr::Text(1082).arg(kr::Text(1011)), 0, plain};
    case 3: return {"none-feedback-icon", ":/activity_none_feedback.png", kr::Text(1082).arg(kr::Text(1013)), 0, plain};
    case 4: return {"none-feedback-icon", ":/activity_none_feedback.png", kr::Text(1084), 0, plain};
    case 5: return {"none-feedback-icon", ":/activity_none_feedback.png", kr::Text(1085), 0, plain};
    case 6: return {"none-feedback-icon", ":/activity_none_feedback.png", kr::Text(1083), 0, plain};
    case kRefusedMode: return {"no-hdkt-permission-icon", ":/activity_no_permission.png", kr::Text(1088), 1021, QMargins(20, 50, 20, 0)};
    default: return {"", "", QString(), 0, plain};
    }
}
}  // namespace

ActivityDisableWidget::ActivityDisableWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent), m_mode(mode) {
    setWidget(BuildContent());
    setTitle(kr::Text(1049));
    setObjectName(QStringLiteral("ActivityDisableWidget"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("activity_disable_widget.qss")));
    if (m_mode == kRefusedMode) setTitle(QString());
    FitText();
    const ModeLook m = ModeOf(m_mode);
    if (m.buttonId != 0) addButton(kr::Text(m.buttonId), QMessageBox::AcceptRole);
    // The notice's picture and words are centred; so is its one button.
    setButtonsCentred(true);
}

void ActivityDisableWidget::showEvent(QShowEvent* event) {
    // Measured again now: a parent's style sheet may have given the text another font since.
    if (!event->spontaneous()) FitText();
    KRMessageBox::showEvent(event);
}

void ActivityDisableWidget::FitText() {
    // A notice that fits the widest line is not wrapped at all (a wrapped label may break a line
    // that would just fit); a longer one wraps at that width.
    m_text->ensurePolished();
    const int advance = m_text->fontMetrics().horizontalAdvance(m_text->text());
    m_text->setWordWrap(advance > kWidestLine);
    m_text->setMinimumWidth(m_text->wordWrap() ? kWidestLine : 0);
}

QWidget* ActivityDisableWidget::BuildContent() {
    const ModeLook m = ModeOf(m_mode);
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(kSpacing);
    column->setContentsMargins(m.margins);
    auto* iconRow = new QHBoxLayout();
    iconRow->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(m_content);
    m_icon->setObjectName(QLatin1String(m.icon));
    if (*m.picture) m_icon->setPixmap(QPixmap(OwnResource(QLatin1String(m.picture))));
    iconRow->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addLayout(iconRow);
    m_text = new QLabel(KRTextWrap::KeepLastWords(m.text), m_content);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text);
    column->addStretch();
    return m_content;
}
