/*
 * Lays out a strip of lesson figures and refreshes it. The constructor reads once whether the
 * lesson is temporary and picks one of two arrangements; SetPreviewData later follows the same
 * flag, so it only fills what was laid out. The named labels, the bars and the sign-in frame are
 * created by their getters on first access and kept, which lets layout code and data code reach
 * the same widgets in either order. A left click released over the sign-in frame becomes the
 * jumpSignin signal while jumping is enabled.
 */
#include "CoursePreviewWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "DataCenter.h"
#include "DownloadProgressBar.h"
#include "KRLocalization.h"
#include "OVManager.h"

namespace {
constexpr int kInitialBarValue = 50;
constexpr int kTitlePixels = 16;
const char kBarBackground[] = "#DDDDDD";
const char kBlue[] = "#0078FF";
const char kRed[] = "#D31322";

using kr::Text;
}  // namespace

CoursePreviewWidget::CoursePreviewWidget(QWidget* parent) : KRWidget(parent) {
    // Read only here, so a later change of the lesson header data does not alter a strip that
    // already exists.
    m_temporary = OVManager::ShareInstance()->GetDataCenter()->GetHDKTLessonHeaderData().GetTemporaryLesson();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* signInLayout = new QVBoxLayout;
    signInLayout->setContentsMargins(0, 0, 0, 0);
    signInLayout->setSpacing(10);
    signInLayout->addWidget(PreLabel(1399), 0, Qt::AlignHCenter);
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->setSpacing(10);
    countRow->addStretch();
    countRow->addWidget(SignInLabel());
    countRow->addWidget(ArrowLabel());
    countRow->addStretch();
    signInLayout->addLayout(countRow);
    // The labels were created as children of the strip; installing the layout moves them into the
    // frame, so they are placed relative to it and its geometry covers them.
    SignInFrame()->setLayout(signInLayout);

    // Spare width is shared by the stretch factors, 2:2:3 here and 3:1:1:3:3 below, while the
    // separators have factor 0. The class name and the sign-in rate are not created at all on this
    // path.
    if (m_temporary) {
        layout->addLayout(QuestionBlock(), 2);
        layout->addWidget(Separator(), 0, Qt::AlignCenter);
        layout->addWidget(SignInFrame(), 2);
        layout->addWidget(Separator(), 0, Qt::AlignCenter);
        layout->addLayout(RateBlock(1402, SecondRateBar(), SecondRateLabel()), 3);
        return;
    }
    layout->addWidget(ClassNameLabel(), 3, Qt::AlignCenter);
    layout->addWidget(Separator(), 0, Qt::AlignCenter);
    layout->addLayout(QuestionBlock(), 1);
    layout->addWidget(Separator(), 0, Qt::AlignCenter);
    layout->addWidget(SignInFrame(), 1);
    layout->addWidget(Separator(), 0, Qt::AlignCenter);
    layout->addLayout(RateBlock(1401, SignInRateBar(), SignInRateLabel()), 3);
    layout->addWidget(Separator(), 0, Qt::AlignCenter);
    layout->addLayout(RateBlock(1402, SecondRateBar(), SecondRateLabel()), 3);
}

// Takes the member itself by reference, so the first call creates the label and stores it there,
// and later calls return that same label. The name is applied only at creation. Plain text format
// makes a title containing markup appear literally.
QLabel* CoursePreviewWidget::Label(QPointer<QLabel>& label, const QString& name) {
    if (!label) {
        label = new QLabel(this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}

QLabel* CoursePreviewWidget::ClassNameLabel() { return Label(m_className, QStringLiteral("class-name-label")); }
QLabel* CoursePreviewWidget::CountLabel() { return Label(m_count, QStringLiteral("count-label")); }
QLabel* CoursePreviewWidget::SignInLabel() { return Label(m_signIn, QStringLiteral("count-label")); }
QLabel* CoursePreviewWidget::ArrowLabel() {
    // The same ">" as the question cards' way to their detail.
    if (!m_arrow) Label(m_arrow, QStringLiteral("arrow-label"))->setText(QStringLiteral(">"));
    return m_arrow;
}
QLabel* CoursePreviewWidget::SignInRateLabel() { return Label(m_signInPercent, QStringLiteral("percent-label")); }
QLabel* CoursePreviewWidget::SecondRateLabel() { return Label(m_secondPercent, QStringLiteral("percent-label")); }

QFrame* CoursePreviewWidget::SignInFrame() {
    if (!m_signInFrame) {
        m_signInFrame = new QFrame(this);
        m_signInFrame->setObjectName(QStringLiteral("btn-frame"));
    }
    return m_signInFrame;
}

// Creates and caches a bar in the same way as Label. The colour counts only on the creating call,
// and the bar stands at kInitialBarValue until SetPreviewData gives it a rate.
DownloadProgressBar* CoursePreviewWidget::Bar(QPointer<DownloadProgressBar>& bar, const char* colour) {
    if (!bar) {
        bar = new DownloadProgressBar(this);
        bar->setFixedSize(kBarWidth, kBarHeight);
        bar->setTextVisible(false);
        bar->setBackgroundColor(QColor(kBarBackground));
        bar->setForegroundColor(QColor(colour));
        bar->setValue(kInitialBarValue);
    }
    return bar;
}

DownloadProgressBar* CoursePreviewWidget::SignInRateBar() { return Bar(m_signInBar, kBlue); }
DownloadProgressBar* CoursePreviewWidget::SecondRateBar() { return Bar(m_secondBar, kRed); }

// Makes a new caption on every call, unlike the cached labels; the strip owns it as its parent.
QLabel* CoursePreviewWidget::PreLabel(int textId) {
    auto* label = new QLabel(Text(textId), this);
    label->setObjectName(QStringLiteral("pre-label"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Created without a parent: adding it to the strip's installed layout makes the strip its owner.
QFrame* CoursePreviewWidget::Separator() {
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("line-widget"));
    return line;
}

QVBoxLayout* CoursePreviewWidget::Block() {
    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(10);
    return block;
}

QVBoxLayout* CoursePreviewWidget::QuestionBlock() {
    QVBoxLayout* block = Block();
    block->addWidget(PreLabel(1400), 0, Qt::AlignHCenter);
    block->addWidget(CountLabel(), 0, Qt::AlignHCenter);
    return block;
}

// The returned layout has no owner until the caller adds it to another layout. The stretches at
// both ends keep the bar and its percentage together in the middle of the block.
QVBoxLayout* CoursePreviewWidget::RateBlock(int textId, DownloadProgressBar* bar, QLabel* percent) {
    QVBoxLayout* block = Block();
    block->addWidget(PreLabel(textId), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch();
    row->addWidget(bar);
    row->addWidget(percent);
    row->addStretch();
    block->addLayout(row);
    return block;
}

int CoursePreviewWidget::WholePercent(float rate) { return rate > 0 ? int((rate * 10 + 5) / 10) : 0; }

// With a font of equal widths and room for 10 characters, "Grade Five Maths Group" is cut at blank
// 10, since "Grade Five" just fits and "Grade Five Maths" does not. The second line, "Maths
// Group", is one character too long and gets elided.
QString CoursePreviewWidget::TitleLines(const QString& title, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(title) <= width) return title;
    int cut = -1;  // the blank that ends the first line
    // Keeps the last blank whose left part still fits. The search ends when no blank is left, and
    // also at once when the title starts with a blank, because index 0 would give an empty first
    // line.
    for (int i = title.indexOf(QLatin1Char(' ')); i > 0; i = title.indexOf(QLatin1Char(' '), i + 1)) {
        if (metrics.horizontalAdvance(title.left(i)) > width) break;
        cut = i;
    }
    // No usable blank, for instance when the first word alone is too wide: the title stays on one
    // line and is elided.
    if (cut < 0) return metrics.elidedText(title, Qt::ElideRight, width);
    const QString rest = title.mid(cut + 1).trimmed();
    return title.left(cut) + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

// Can be called repeatedly, as each call overwrites the earlier figures. The number of questions
// is not among them: CountLabel is left untouched and has to be set through its getter.
void CoursePreviewWidget::SetPreviewData(QString title, int signedIn, int students, float signInRate,
                                         float secondRate) {
    if (!m_temporary) {
        ClassNameLabel()->ensurePolished();  // measured in the style sheet's weight
        QFont font = ClassNameLabel()->font();
        // The line break is computed with the very font handed to the label, so a change of size
        // must go through both.
        font.setPixelSize(kTitlePixels);
        ClassNameLabel()->setFont(font);
        ClassNameLabel()->setText(TitleLines(title, QFontMetrics(font), kTitleWidth));
        // The label may show a shortened title, so the tooltip carries the full one.
        ClassNameLabel()->setToolTip(title);
        const int signIn = WholePercent(signInRate);
        SignInRateBar()->setValue(signIn);
        SignInRateLabel()->setText(QStringLiteral("%1%").arg(signIn));
    }
    // With 12 signed in of 30 students this shows "12/30", or just "12" in a temporary lesson,
    // where the student total is ignored.
    SignInLabel()->setText(m_temporary ? QStringLiteral("%1").arg(signedIn)
                                       : QStringLiteral("%1/%2").arg(signedIn).arg(students));
    const int second = WholePercent(secondRate);
    SecondRateBar()->setValue(second);
    SecondRateLabel()->setText(QStringLiteral("%1%").arg(second));
}

void CoursePreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    KRWidget::mouseReleaseEvent(event);
    // The frame's geometry and the event position are both in the strip's coordinates, which holds
    // only while the frame is a direct child of the strip.
    if (event->button() == Qt::LeftButton && m_jumpEnabled && SignInFrame()->geometry().contains(event->pos()))
        emit jumpSignin();
}
