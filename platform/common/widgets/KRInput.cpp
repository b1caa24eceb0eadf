/*
 * Builds input rows (title, field, error line, tip line) and a group that stacks them. Both
 * constructors go through Build(), which makes the parts for the row's kind; later calls only
 * change or rearrange them. A combo box, where there is one, stands for the field in text() and
 * setText(), otherwise the line edit does. Changes of either are sent as the row's textChanged.
 */
#include "KRInput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

KRInput::KRInput(const QString& title, const QString& placeholder, QLineEdit::EchoMode echo, QWidget* parent)
    : KRWidget(parent)
{
    Build(KIND_LINEEDIT, title, placeholder, echo);
}

KRInput::KRInput(int kind, const QString& title, const QString& placeholder, QLineEdit::EchoMode echo,
                 QWidget* parent)
    : KRWidget(parent)
{
    Build(kind, title, placeholder, echo);
}

KRInput::~KRInput() = default;

void KRInput::Build(int kind, const QString& title, const QString& placeholder, QLineEdit::EchoMode echo)
{
    // An unknown kind becomes a line-edit row.
    m_kind = (kind == KIND_COMBOBOX || kind == KIND_WIDGET) ? kind : KIND_LINEEDIT;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("input-title"));
    // Plain text, so that a title with markup characters is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    layout->addWidget(m_title);
    if (m_kind == KIND_COMBOBOX) {
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("input-combo"));
        m_combo->setMinimumHeight(32);
        layout->addWidget(m_combo);
        connect(m_combo, &QComboBox::currentTextChanged, this, &KRInput::textChanged);
    }
    // Combo-box and widget rows keep a hidden line edit so that lineEdit() is never null.
    m_edit = new KRLineEdit(this);
    m_edit->setObjectName(QStringLiteral("input-edit"));
    m_edit->setMinimumHeight(32);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setEchoMode(echo);
    layout->addWidget(m_edit);
    if (m_kind != KIND_LINEEDIT)
        m_edit->hide();
    // Connected in each kind, so a change to the hidden line edit of a combo-box or widget row is
    // signalled too.
    connect(m_edit, &QLineEdit::textChanged, this, &KRInput::textChanged);
    // The error line over the tip line; each shows while it has a text.
    auto noteLine = [this, layout](const QString& name) {
        auto* line = new QLabel(this);
        line->setObjectName(name);
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        line->hide();
        layout->addWidget(line);
        return line;
    };
    m_errorLine = noteLine(QStringLiteral("input-error"));
    m_note = noteLine(QStringLiteral("input-tip"));
}

void KRInput::setWidget(QWidget* widget)
{
    // Setting the same widget again must stop here, or it would be deleted below and then
    // inserted.
    if (m_kind != KIND_WIDGET || widget == m_widget)
        return;
    auto* layout = static_cast<QVBoxLayout*>(KRWidget::layout());
    // The guarded pointer is null if the widget was already deleted elsewhere, and deleting null
    // does nothing. A null argument thus just empties the place.
    delete m_widget.data();
    m_widget = widget;
    // Put before the hidden line edit, which keeps it under the title and above the error and tip
    // lines.
    if (m_widget)
        layout->insertWidget(layout->indexOf(m_edit), m_widget);
}

void KRInput::setTitleBeside(int titleWidth, int spacing)
{
    // Works once per row: a later call returns here and the first width and spacing stay.
    if (m_kind == KIND_WIDGET || m_besideRow)
        return;
    auto* column = static_cast<QVBoxLayout*>(KRWidget::layout());
    QWidget* field = m_combo ? static_cast<QWidget*>(m_combo) : m_edit;
    // Title and field leave the column before they join the new row, as a widget should be managed
    // by one layout at a time.
    column->removeWidget(m_title);
    column->removeWidget(field);
    m_besideRow = new QHBoxLayout;
    m_besideRow->setContentsMargins(0, 0, 0, 0);
    m_besideRow->setSpacing(spacing);
    m_title->setFixedWidth(titleWidth);
    m_besideRow->addWidget(m_title);
    m_besideRow->addWidget(field, 1);
    column->insertLayout(0, m_besideRow);
    // With a title 80 wide and spacing 8 the lines start 88 pixels in, level with the field's left
    // edge.
    for (QLabel* line : {m_errorLine, m_note})
        line->setContentsMargins(titleWidth + spacing, 0, 0, 0);
}

QString KRInput::text() const
{
    return m_combo ? m_combo->currentText() : m_edit->text();
}

void KRInput::setText(const QString& text)
{
    if (m_combo) {
        // A text that is not among the items leaves the current choice as it is.
        const int index = m_combo->findText(text);
        if (index >= 0)
            m_combo->setCurrentIndex(index);
        return;
    }
    m_edit->setText(text);
}

QString KRInput::title() const
{
    return m_title->text();
}

void KRInput::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void KRInput::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void KRInput::setEchoMode(QLineEdit::EchoMode mode)
{
    m_edit->setEchoMode(mode);
}

void KRInput::setError(const QString& error)
{
    m_errorText = error;
    UpdateNote();
}

void KRInput::setTip(const QString& tip)
{
    m_tipText = tip;
    UpdateNote();
}

void KRInput::UpdateNote()
{
    const bool error = !m_errorText.isEmpty();
    m_errorLine->setText(m_errorText);
    m_errorLine->setVisible(error);
    m_note->setText(m_tipText);
    m_note->setVisible(!m_tipText.isEmpty());
    // The property lets a style sheet mark the field; its rules are matched again only after the
    // repolishing below.
    m_edit->setProperty("error", error);
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
}

KRInputGroup::KRInputGroup(QWidget* parent)
    : KRWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

KRInputGroup::~KRInputGroup() = default;

void KRInputGroup::addInput(KRInput* input)
{
    // Adding a row twice would list it twice, and removeInput() takes out only one entry.
    if (!input || m_inputs.contains(input))
        return;
    m_inputs.append(input);
    m_layout->addWidget(input);
}

void KRInputGroup::removeInput(KRInput* input)
{
    // False for a row that is not in this group, which is then left untouched.
    if (!m_inputs.removeOne(input))
        return;
    m_layout->removeWidget(input);
    // Leaving the layout does not change the row's parent, so unless hidden it would stay painted
    // at its last place.
    input->hide();
}

void KRInputGroup::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}
