#include "ClassSegmentWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>

#include "KRTheme.h"

namespace {
// Room for the button's padding on both sides when eliding.
constexpr int kTextPadding = 12;
}  // namespace

ClassSegmentWidget::ClassSegmentWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("ClassSegmentWidget"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &ClassSegmentWidget::onButtonClicked);
    setStyleSheet(KRTheme::Sheet(QStringLiteral(
        "QPushButton{color:@text;background:@surface;border:1px solid @line;font-size:@fs-small;padding:0 4px;}"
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
}

void ClassSegmentWidget::SetButtonText(const QString& text, int index) {
    if (index < 0) return;
    while (m_buttons.size() <= index) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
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

int ClassSegmentWidget::SelectedIndex() const { return m_group->checkedId(); }

void ClassSegmentWidget::UpdatePercentInfo(int signedCount, int total, int index) {
    if (index < 0 || index >= m_buttons.size()) return;
    static const QRegularExpression count(QStringLiteral(" ?\\(\\d+/\\d+\\)$"));
    QString text = m_texts[index];
    text.remove(count);
    m_texts[index] = text + QStringLiteral(" (%1/%2)").arg(signedCount).arg(total);
    Elide(index);
}

void ClassSegmentWidget::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    for (int i = 0; i < m_buttons.size(); ++i) Elide(i);
}

void ClassSegmentWidget::Elide(int index) {
    QPushButton* button = m_buttons[index];
    const QString& full = m_texts[index];
    const int room = qMax(0, button->width() - kTextPadding);
    const QString shown = button->fontMetrics().elidedText(full, Qt::ElideRight, room);
    button->setText(shown);
    button->setToolTip(shown == full ? QString() : full);
}
