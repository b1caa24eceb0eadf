/*
 * Builds an upgrade row as a single column: a head line whose two labels are pushed apart by a
 * stretch, a horizontal rule, and the description below. The constructor leaves the labels empty;
 * the owner sets their texts through the getters.
 */
#include "UpdateInfoWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
// The object name lets a style sheet rule pick the label; the parent owns the label.
QLabel* PlainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // versions and notes come from the box
    return label;
}
}  // namespace

UpdateInfoWidget::UpdateInfoWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("update-info"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("update_widget.qss")));
    auto* column = new QVBoxLayout(this);
    // A row of the page: its text starts where the form rows' titles start.
    column->setContentsMargins(KRTheme::RowIndent(), KRTheme::Gap(), KRTheme::RowIndent(), KRTheme::Gap());
    auto* head = new QHBoxLayout;
    m_title = PlainLabel(QStringLiteral("title"), this);
    m_version = PlainLabel(QStringLiteral("version"), this);
    head->addWidget(m_title);
    head->addStretch();
    head->addWidget(m_version);
    column->addLayout(head);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("line-style1"));
    column->addWidget(line);
    m_description = PlainLabel(QStringLiteral("description"), this);
    // A long note breaks into lines instead of asking for a wider page.
    m_description->setWordWrap(true);
    column->addWidget(m_description);
}
