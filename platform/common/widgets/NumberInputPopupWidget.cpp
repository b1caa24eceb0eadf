/*
 * Lays out a number field and a confirm button in the popup's container and hands the typed text
 * over as a string. Return in the field clicks the button, so both ways of confirming run one
 * handler, which dismisses the popup and then emits result().
 */
#include "NumberInputPopupWidget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "KRContainer.h"
#include "KRLocalization.h"

NumberInputPopupWidget::NumberInputPopupWidget(QWidget* parent) : PopupWidget(parent) {
    setObjectName(QStringLiteral("NumberInputPopupWidget"));
    auto* page = new QWidget(GetContainer());
    page->setObjectName(QStringLiteral("number-input-page"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_input = new QLineEdit(page);
    m_input->setObjectName(QStringLiteral("number-input"));
    m_input->setMaxLength(kMaxLength);
    // Each part of the pattern is optional, so an empty field, "-" and "." pass as well as "-3.5";
    // a receiver of result() has to expect text that is no number.
    m_input->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), m_input));
    m_input->setFixedWidth(140);
    m_confirm = new QPushButton(kr::Text(2), page);
    m_confirm->setObjectName(QStringLiteral("number-confirm"));
    m_confirm->setProperty("role", QStringLiteral("primary"));
    layout->addWidget(m_input);
    layout->addWidget(m_confirm);
    GetContainer()->AddWidget(page);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        const QString text = m_input->text();
        Dismiss();
        emit result(text);
    });
    connect(m_input, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
}

// The validator holds back typing, not text set by code, so this applies the length limit alone.
void NumberInputPopupWidget::SetText(const QString& text) { m_input->setText(text.left(kMaxLength)); }

void NumberInputPopupWidget::showEvent(QShowEvent* event) {
    PopupWidget::showEvent(event);
    // Typing goes into the field at once, behind what it holds.
    m_input->setFocus(Qt::PopupFocusReason);
    m_input->end(false);
}

QString NumberInputPopupWidget::Text() const { return m_input->text(); }
