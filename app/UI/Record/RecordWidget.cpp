#include "RecordWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"

namespace {
using kr::Text;

// The row of the box that holds this button.
QBoxLayout* RowOf(QLayout* layout, QWidget* button) {
    if (!layout) return nullptr;
    if (layout->indexOf(button) >= 0) return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* row = RowOf(layout->itemAt(i)->layout(), button)) return row;
    return nullptr;
}
// Buttons of their own kind: they only report their clicks and never end the box.
constexpr auto kOwnRole = QMessageBox::NRoles;
}  // namespace

RecordWidget::RecordWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_content = new KRWidget();
    m_content->setContentsMargins(0, 20, 0, 0);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    // The title bar names the window; the time below is the content.
    setTitle(Text(373));
    auto* title = new QLabel(Text(373));
    title->setObjectName(QStringLiteral("record-title"));
    title->setContentsMargins(0, 0, 0, 0);
    title->hide();
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    auto* redPoint = new QLabel();
    redPoint->setObjectName(QStringLiteral("red-point"));
    row->addWidget(redPoint);
    m_timeLabel = new QLabel();
    m_timeLabel->setObjectName(QStringLiteral("record-time"));
    row->addWidget(m_timeLabel);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();

    m_pauseButton = addButton(Text(57), kOwnRole);
    m_stopButton = addButton(Text(55), kOwnRole);
    // Pausing is the everyday action; stopping ends the recording.
    m_pauseButton->setProperty("role", QStringLiteral("secondary"));
    m_stopButton->setProperty("role", QStringLiteral("destructive"));
    // Both buttons centred under the time, as the time is.
    if (QBoxLayout* buttons = RowOf(layout(), m_stopButton)) buttons->addStretch(1);
    setWidget(m_content);
    const QString sheet = KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("record_widget.qss"));
    setStyleSheet(sheet);
    // The dialogs' general label rule of the theme would otherwise win over the sheet of the box.
    m_content->setStyleSheet(sheet);
    // An indicator, not a question: the window under it stays usable and unshaded while it shows.
    setWindowModality(Qt::NonModal);
    connect(m_pauseButton, &QPushButton::clicked, this, &RecordWidget::pauseButtonClicked);
    connect(m_stopButton, &QPushButton::clicked, this, &RecordWidget::stopButtonClicked);
}

RecordWidget::~RecordWidget() {
    delete m_timeLabel;
    delete m_content;
}

void RecordWidget::SetTime(const QString& text) { m_timeLabel->setText(text); }

void RecordWidget::SetPaused(bool paused) { m_pauseButton->setText(Text(paused ? 56 : 57)); }
