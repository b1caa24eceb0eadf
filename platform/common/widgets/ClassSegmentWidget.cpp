/*
 * Lays out a row of exclusive buttons whose captions shrink to the room they get. The full texts
 * are kept in m_texts, parallel to m_buttons, and the buttons themselves carry only the elided
 * form. Setting a text or a count stores the full text and calls Elide, which also caps the
 * button's width; a later resize or font change comes back to Elide through the event filter.
 */
#include "ClassSegmentWidget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QtMath>

#include "KRTheme.h"

namespace {
// Room for the button's padding and border on both sides.
constexpr int kTextPadding = 18;
// A button is as wide as its text within these bounds; a longer text is cut in the middle, which
// keeps both a shared prefix and the class number with its count.
constexpr int kMinButtonWidth = 100;
constexpr int kMaxButtonWidth = 240;
}  // namespace

ClassSegmentWidget::ClassSegmentWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("ClassSegmentWidget"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Never wider than the buttons ask; narrower only by eliding.
    setSizePolicy(QSizePolicy::Maximum, sizePolicy().verticalPolicy());
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &ClassSegmentWidget::onButtonClicked);
    setStyleSheet(KRTheme::Sheet(QStringLiteral(
        "QPushButton{color:@text;background:@surface;border:1px solid @line;font-size:@fs-small;padding:0 8px;}"
        "QPushButton:checked{color:@white;background:@accent;border-color:@accent;}")));
}

ClassSegmentWidget::~ClassSegmentWidget() = default;

void ClassSegmentWidget::ClearAllButtons() {
    for (QPushButton* button : m_buttons) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    m_texts.clear();
    updateGeometry();
}

void ClassSegmentWidget::SetButtonText(const QString& text, int index) {
    if (index < 0) return;
    while (m_buttons.size() <= index) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumWidth(kMinButtonWidth);
        button->installEventFilter(this);
        // The explicit id is the button's position in m_buttons, so the id that the group reports
        // for a click or a selection can be used directly as an index.
        m_group->addButton(button, m_buttons.size());
        m_layout->addWidget(button);
        m_buttons << button;
        m_texts << QString();
    }
    m_texts[index] = text;
    Elide(index);
}

void ClassSegmentWidget::SetButtonSelected(int index) {
    if (index < 0 || index >= m_buttons.size()) return;
    m_buttons[index]->setChecked(true);
}

// The group gives -1 when no button is checked.
int ClassSegmentWidget::SelectedIndex() const { return m_group->checkedId(); }

void ClassSegmentWidget::UpdatePercentInfo(int signedCount, int total, int index) {
    if (index < 0 || index >= m_buttons.size()) return;
    static const QRegularExpression count(QStringLiteral(" ?\\(\\d+/\\d+\\)$"));
    QString text = m_texts[index];
    // Only a count at the very end is removed, so "Class 3 (5/40)" becomes "Class 3" and then
    // "Class 3 (6/40)". A text without a count simply gains one.
    text.remove(count);
    m_texts[index] = text + QStringLiteral(" (%1/%2)").arg(signedCount).arg(total);
    Elide(index);
}

int ClassSegmentWidget::PreferredButtonWidth(int index) const {
    // Measured with the font the style sheet gives the button.
    m_buttons[index]->ensurePolished();
    // Rounded up so that a fraction of a pixel does not cause eliding. A text of 150.2 px asks for
    // 151 + 18 = 169; one of 60 px gives 78 and is raised to 100; one of 300 px gives 318 and is
    // held at 240.
    const int text = qCeil(QFontMetricsF(m_buttons[index]->font()).horizontalAdvance(m_texts[index])) + kTextPadding;
    return qBound(kMinButtonWidth, text, kMaxButtonWidth);
}

QSize ClassSegmentWidget::sizeHint() const {
    int width = 0;
    for (int i = 0; i < m_buttons.size(); ++i) width += PreferredButtonWidth(i);
    return QSize(width, KRWidget::sizeHint().height());
}

QSize ClassSegmentWidget::minimumSizeHint() const {
    return QSize(kMinButtonWidth * m_buttons.size(), KRWidget::minimumSizeHint().height());
}

bool ClassSegmentWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
        // The cast pointer is only compared with the list entries, so an object that is not one of
        // the buttons gives -1 and is passed on.
        const int index = m_buttons.indexOf(static_cast<QPushButton*>(watched));
        if (index >= 0) Elide(index);
    }
    return KRWidget::eventFilter(watched, event);
}

void ClassSegmentWidget::Elide(int index) {
    QPushButton* button = m_buttons[index];
    const QString& full = m_texts[index];
    // Never wider than its text asks: the layout hands the spare room to the others.
    if (button->maximumWidth() != PreferredButtonWidth(index)) {
        // Changing the maximum can resize the button and so re-enter Elide through the event
        // filter. The comparison above ends that, because the maximum already matches the second
        // time.
        button->setMaximumWidth(PreferredButtonWidth(index));
        updateGeometry();
    }
    const int room = qMax(0, qMin(button->width(), PreferredButtonWidth(index)) - kTextPadding);
    const QString shown = QFontMetricsF(button->font()).elidedText(full, Qt::ElideMiddle, room);
    button->setText(shown);
    button->setToolTip(shown == full ? QString() : full);
}
