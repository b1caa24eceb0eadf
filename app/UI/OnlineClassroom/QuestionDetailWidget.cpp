/*
 * Holds the parts of the question window and fills in the result, the head and the stem picture.
 * Labels and frames are created by their getters on first use, so callers go through the getters
 * and never meet a null part; arranging them in layouts is left to the owner of the window. The
 * stem is kept unscaled in m_stem, and the label shows a copy that is scaled again on every
 * resize.
 */
#include "QuestionDetailWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "QuestionTypes.h"

namespace {
using kr::Text;

// A dynamic property that the style sheet selects on, applied at once.
void SetStyleProperty(QWidget* widget, const char* name, int value) {
    widget->setProperty(name, value);
    // Qt evaluates property selectors when a widget is polished, so a changed value shows only
    // after this pair of calls.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
}  // namespace

QuestionDetailWidget::QuestionDetailWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {}

// Takes the member by reference and fills it, so callers can use the member right after the call.
// Plain text format keeps names that contain markup from being rendered as rich text.
QLabel* QuestionDetailWidget::Label(QPointer<QLabel>& label, const QString& name) {
    if (!label) {
        label = new QLabel(this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
    }
    return label;
}

QFrame* QuestionDetailWidget::TopFrame() {
    if (!m_top) {
        m_top = new QFrame(this);
        m_top->setObjectName(QStringLiteral("top-frame"));
    }
    return m_top;
}

QFrame* QuestionDetailWidget::BottomFrame() {
    if (!m_bottom) {
        m_bottom = new QFrame(this);
        m_bottom->setObjectName(QStringLiteral("bottom-frame"));
    }
    return m_bottom;
}

QLabel* QuestionDetailWidget::QuestionImageLabel() {
    if (!m_image) {
        Label(m_image, QStringLiteral("que-image-label"))->setAlignment(Qt::AlignCenter);
        // The picture follows the room it is given; it never asks the window for more.
        m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_image->setPixmap(QPixmap(QStringLiteral(":/question_default_bg.png")));
    }
    return m_image;
}

QLabel* QuestionDetailWidget::HeadIcon() {
    if (!m_head) Label(m_head, QStringLiteral("head-icon"))->setAlignment(Qt::AlignCenter);
    return m_head;
}

QLabel* QuestionDetailWidget::NameLabel() { return Label(m_name, QStringLiteral("name-label")); }
QLabel* QuestionDetailWidget::ClassLabel() { return Label(m_class, QStringLiteral("class-label")); }
QLabel* QuestionDetailWidget::ResultLabel() { return Label(m_result, QStringLiteral("result-label")); }

// An empty right answer means that there is no verdict and hides the label; "1" is correct and any
// other value counts as wrong. The text and the bTrue property must change together, as the style
// follows the property.
void QuestionDetailWidget::SetResult(const HDKTLessonQuestionData& question) {
    const int type = question.GetQuestionType();
    BottomFrame()->setVisible(type == question_type::kRandom || type == question_type::kRush);
    const QString right = question.GetKTRightAnswer();
    QLabel* result = ResultLabel();
    if (right.isEmpty()) {
        result->hide();
        return;
    }
    const bool correct = right == QLatin1String("1");
    result->setText(correct ? Text(1446) + Text(1443) : Text(1447) + Text(1444));
    result->setVisible(true);
    SetStyleProperty(result, "bTrue", correct ? 1 : 0);
}

void QuestionDetailWidget::SetHeadText(QString text) {
    QLabel* head = HeadIcon();
    // Set before the check for empty text, so the visitor picture chosen by this path carries the
    // mark too.
    SetStyleProperty(head, "bMember", 1);
    if (text.isEmpty()) {
        SetVisitorHead();
        return;
    }
    head->setPixmap(QPixmap());
    head->setText(text);
}

void QuestionDetailWidget::SetVisitorHead() {
    HeadIcon()->setPixmap(QPixmap(QStringLiteral(":/icon_visitor.png"))
                              .scaled(kHeadSide, kHeadSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void QuestionDetailWidget::SetStemPicture(const QPixmap& picture) {
    // Stored even when null: that is how resizeEvent() knows to leave the default picture alone.
    m_stem = picture;
    if (m_stem.isNull()) {
        QuestionImageLabel()->setPixmap(QPixmap(QStringLiteral(":/question_default_bg.png")));
        return;
    }
    ShowStem();
}

void QuestionDetailWidget::ShowStem() {
    QLabel* image = QuestionImageLabel();
    const QSize room = image->size();
    // Without room there is nothing to scale to; a later resizeEvent() tries again.
    if (room.isEmpty()) return;
    // Scaling starts from m_stem and not from the pixmap on show, so shrinking and enlarging the
    // window loses no detail. The picture fills the label and takes on its proportions.
    image->setPixmap(m_stem.scaled(room, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void QuestionDetailWidget::resizeEvent(QResizeEvent* event) {
    ModalBaseWidget::resizeEvent(event);
    if (!m_stem.isNull()) ShowStem();
}
