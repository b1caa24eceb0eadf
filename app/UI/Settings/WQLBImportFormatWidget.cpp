/*
 * Builds two dialogs for a class import, each as a content widget handed to KRMessageBox. The
 * first shows a text above an image and turns its accept button into the onApply() signal, leaving
 * the work to whoever listens. The second puts a summary label over a one-column table fed by a
 * string list model. The caller sets both texts; no import reply is read here.
 */
#include "WQLBImportFormatWidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
// Keys for kr::Text, not sizes or result codes.
constexpr int kTextSave = 867;
constexpr int kTextCancel = 3;
constexpr int kTextFormat = 866;
}  // namespace

WQLBImportFormatWidget::WQLBImportFormatWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_save = addButton(kr::Text(kTextSave), QMessageBox::AcceptRole);
    addButton(kr::Text(kTextCancel), QMessageBox::RejectRole);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    // Escaped before it enters the paragraph, so a "<" or "&" in a translation shows as that
    // character instead of breaking the markup.
    auto* text = new QLabel(QStringLiteral("<p style='line-height:16px'>%1</p>").arg(kr::Text(kTextFormat).toHtmlEscaped()));
    text->setObjectName(QStringLiteral("import-format-text"));
    // Our own text in a paragraph of its own line height; nothing from outside goes in.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("import-format-image"));
    image->setFixedSize(427, 198);
    layout->addWidget(image);
    setWidget(content);
}

bool WQLBImportFormatWidget::acceptIntercept() {
    // Directly connected slots have already run when false tells the base class not to accept.
    emit onApply();
    return false;
}

WQLBImportResultWidget::WQLBImportResultWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok, parent) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("import-total-result"));
    // The summary comes from the caller, so a tag in it is shown as typed and not rendered.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setFixedHeight(30);
    layout->addWidget(m_summary);
    // The dialog owns the model, because QTableView::setModel() takes no ownership.
    m_lines = new QStringListModel(this);
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("import-result-list"));
    table->setFocusPolicy(Qt::NoFocus);
    table->setMinimumSize(800, 365);
    table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // A string list model has a single column, so stretching the last section gives each line the
    // full width.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(36);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setHighlightSections(false);
    table->setModel(m_lines);
    // Both scroll bars are off, so on a touch screen a drag is what moves a list longer than the
    // view.
    QScroller::grabGesture(table, QScroller::TouchGesture);
    layout->addWidget(table);
    setWidget(content);
}

void WQLBImportResultWidget::SetSummary(const QString& text) { m_summary->setText(text); }
QString WQLBImportResultWidget::Summary() const { return m_summary->text(); }
// Replaces the earlier lines as a whole; nothing is appended.
void WQLBImportResultWidget::SetLines(const QStringList& lines) { m_lines->setStringList(lines); }
QStringList WQLBImportResultWidget::Lines() const { return m_lines->stringList(); }
