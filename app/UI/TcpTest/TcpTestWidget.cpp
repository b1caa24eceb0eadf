#include "TcpTestWidget.h"

#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QMimeData>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QVBoxLayout>

#include <utility>

#include "KRQssReader.h"
#include "KRToast.h"
#include "PlainTextEdit.h"
#include "KRTheme.h"

namespace {
constexpr int kContentWidth = 800;
constexpr int kContentHeight = 600;
constexpr int kRowSpacing = 10;
constexpr int kMsPerSecond = 1000;
constexpr unsigned kToastSeconds = 3;
const QString kSeparator = QStringLiteral("\n\n");
const QString kShell = QStringLiteral("/bin/sh");

QString Desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QHBoxLayout* Row(int spacing = kRowSpacing) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}
}  // namespace

TcpTestWidget::TcpTestWidget(QWidget* parent) : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, parent) {
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &TcpTestWidget::OnTick);
    setWidget(Content());
}

TcpTestWidget::~TcpTestWidget() {
    m_clock->stop();
    m_requests.clear();
}

QWidget* TcpTestWidget::Content() {
    if (m_content) return m_content;
    m_content = new QWidget(this);
    m_content->setFixedSize(kContentWidth, kContentHeight);

    m_requestPath = new QLineEdit(Desktop() + QStringLiteral("/SavedRequest.json"), m_content);
    m_requestChange = new QPushButton(QStringLiteral("Change"), m_content);
    m_reload = new QPushButton(QStringLiteral("Reload"), m_content);
    m_exportPath = new QLineEdit(Desktop() + QStringLiteral("/untitled.txt"), m_content);
    m_export = new QPushButton(QStringLiteral("Export"), m_content);
    m_scriptPath = new QLineEdit(Desktop() + QStringLiteral("/test.sh"), m_content);
    m_scriptChange = new QPushButton(QStringLiteral("Change"), m_content);
    m_interval = new QSpinBox(m_content);
    m_interval->setValue(1);
    // The interval counts seconds: the box says so.
    m_interval->setSuffix(QStringLiteral(" s"));
    m_start = new QPushButton(QStringLiteral("Start"), m_content);
    m_start->setCheckable(true);
    // Start is the tool's one primary; the file buttons beside their paths are secondary.
    for (QPushButton* b : {m_requestChange, m_reload, m_export, m_scriptChange})
        b->setProperty("role", QStringLiteral("secondary"));
    for (QPushButton* b : {m_requestChange, m_reload, m_export, m_scriptChange, m_start})
        KRTheme::SizeButton(b, KRTheme::ButtonSize::Compact);
    m_loopSend = new QCheckBox(QStringLiteral("Loop Send"), m_content);
    m_runScript = new QCheckBox(QStringLiteral("Run Script"), m_content);
    m_progress = new QLabel(m_content);
    m_progress->setTextFormat(Qt::PlainText);
    m_requestEditor = new PlainTextEdit(m_content);
    m_requestEditor->setObjectName(QStringLiteral("request-editor"));
    m_answerPane = new TcpAnswerPane(m_content);
    m_answerPane->setObjectName(QStringLiteral("answer-pane"));
    // An answer wraps to the pane's width, between its members where it can (see ShownAnswer), and
    // anywhere only when one member is longer than a line.
    m_answerPane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The two panes side by side share one frame with one line between them.
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("tcp_test_widget.qss")));
    // Each path says what it is for, also while it is empty.
    const std::pair<QLineEdit*, QString> names[] = {{m_requestPath, QStringLiteral("Request file")},
                                                    {m_exportPath, QStringLiteral("Export file")},
                                                    {m_scriptPath, QStringLiteral("Script")}};
    for (const auto& name : names) {
        name.first->setToolTip(name.second);
        name.first->setPlaceholderText(name.second);
    }
    // The path fields end on one line and the buttons stand in columns: every path button as wide
    // as the widest, the fields of the shorter rows as wide as the first row's.
    int buttonWidth = 0;
    for (QPushButton* b : {m_requestChange, m_reload, m_export, m_scriptChange}) {
        b->ensurePolished();
        buttonWidth = qMax(buttonWidth, b->sizeHint().expandedTo(b->minimumSize()).width());
    }
    for (QPushButton* b : {m_requestChange, m_reload, m_export, m_scriptChange}) b->setFixedWidth(buttonWidth);
    const int pathWidth = kContentWidth - 2 * (buttonWidth + kRowSpacing);
    for (QLineEdit* path : {m_requestPath, m_exportPath, m_scriptPath}) path->setFixedWidth(pathWidth);

    auto* column = new QVBoxLayout(m_content);
    // The dialog keeps the page margin at the sides but only a gap above and below a content
    // without buttons; the rest of the page margin here puts the panes as far from the bottom
    // edge (and the rows from the title) as from the sides.
    const int extra = qMax(0, KRTheme::PageMargin() - KRTheme::Gap());
    column->setContentsMargins(0, extra, 0, extra);
    QHBoxLayout* row = Row();
    row->addWidget(m_requestPath);
    row->addWidget(m_requestChange);
    row->addWidget(m_reload);
    column->addLayout(row);
    row = Row();
    row->addWidget(m_exportPath);
    row->addWidget(m_export);
    row->addStretch();
    column->addLayout(row);
    row = Row();
    row->addWidget(m_scriptPath);
    row->addWidget(m_scriptChange);
    row->addStretch();
    column->addLayout(row);
    row = Row();
    row->addWidget(new QLabel(QStringLiteral("Time Interval"), m_content));
    row->addWidget(m_interval);
    row->addWidget(m_start);
    row->addWidget(m_loopSend);
    row->addWidget(m_runScript);
    row->addWidget(m_progress);
    row->addStretch();
    column->addLayout(row);
    row = Row(0);
    row->addWidget(m_requestEditor);
    row->addWidget(m_answerPane);
    column->addLayout(row);

    connect(m_requestChange, &QPushButton::clicked, this, &TcpTestWidget::ChangeRequestFile);
    connect(m_reload, &QPushButton::clicked, this, &TcpTestWidget::LoadRequestFile);
    connect(m_export, &QPushButton::clicked, this, &TcpTestWidget::OnExportClicked);
    connect(m_scriptChange, &QPushButton::clicked, this, &TcpTestWidget::ChangeScriptFile);
    connect(m_start, &QPushButton::clicked, this, [this](bool checked) {
        if (checked) {
            StartRun();
        } else {
            StopRun();
        }
    });
    return m_content;
}

PlainTextEdit* TcpTestWidget::RequestEditor() { return m_requestEditor; }
QTextBrowser* TcpTestWidget::AnswerPane() { return m_answerPane; }
QLineEdit* TcpTestWidget::RequestPath() { return m_requestPath; }
QLineEdit* TcpTestWidget::ExportPath() { return m_exportPath; }
QLineEdit* TcpTestWidget::ScriptPath() { return m_scriptPath; }
QPushButton* TcpTestWidget::StartButton() { return m_start; }
QSpinBox* TcpTestWidget::Interval() { return m_interval; }
QCheckBox* TcpTestWidget::LoopSend() { return m_loopSend; }
QCheckBox* TcpTestWidget::RunScriptCheck() { return m_runScript; }
QLabel* TcpTestWidget::ProgressLabel() { return m_progress; }
QTimer* TcpTestWidget::Clock() { return m_clock; }

namespace {
// Invisible marks that steer where a shown answer wraps; the export and a copy drop them again.
constexpr QChar kBreakHere(0x200B);  // zero-width space: a line may end here
constexpr QChar kKeepTogether(0x2060);  // word joiner: no line ends here
constexpr QChar kNoBreakSpace(0x00A0);  // a blank inside a value (a line would end at a plain one)

// An answer as the pane shows it: a line may end after a comma between members, never inside a
// quoted value at its blanks, slashes or hyphens ("(UTC+01:00) Berlin", "Europe/London").
QString ShownAnswer(const QString& text) {
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    bool quoted = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (quoted && !escaped && c == QLatin1Char(' ')) {
            shown.append(kNoBreakSpace).append(kKeepTogether);
            continue;
        }
        shown.append(c);
        if (quoted) {
            if (escaped) escaped = false;
            else if (c == QLatin1Char('\\')) escaped = true;
            else if (c == QLatin1Char('"')) quoted = false;
            else if (c == QLatin1Char('/') || c == QLatin1Char('-')) shown.append(kKeepTogether);
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            shown.append(kBreakHere);
        }
    }
    return shown;
}
}  // namespace

QString TcpTestWidget::SentAnswer(QString shown) {
    // A blank of a value stands as a no-break space and a joiner; a no-break space of the box's own has none.
    shown.replace(QString(kNoBreakSpace) + kKeepTogether, QStringLiteral(" "));
    shown.remove(kBreakHere);
    shown.remove(kKeepTogether);
    return shown;
}

QMimeData* TcpAnswerPane::createMimeDataFromSelection() const {
    // A copy carries the answer as the box sent it, without the marks that steer the wrap.
    auto* data = new QMimeData;
    data->setText(TcpTestWidget::SentAnswer(textCursor().selection().toPlainText()));
    return data;
}

void TcpTestWidget::AppendAnswer(const QString& text) {
    // The box's answer goes in as it stands: append() would read text that looks like HTML as rich text.
    QTextCursor cursor(m_answerPane->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_answerPane->document()->isEmpty()) {
        // A blank line's height stands between answers, as between the requests, while the text
        // keeps one line per answer for the export and a copy.
        QTextBlockFormat apart;
        apart.setTopMargin(QFontMetricsF(m_answerPane->document()->defaultFont()).lineSpacing());
        cursor.insertBlock(apart);
    }
    cursor.insertText(ShownAnswer(text));
}

QString TcpTestWidget::AnswersText() const { return SentAnswer(m_answerPane->toPlainText()); }

void TcpTestWidget::Warn(const QString& text) {
    showOVToastInWidget(this, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

void TcpTestWidget::ChangeRequestFile() {
    const QString path = QFileDialog::getOpenFileName(this, tr("select input file"), Desktop(), QStringLiteral("Files (*.*)"));
    if (!path.isEmpty()) m_requestPath->setText(path);
}

void TcpTestWidget::ChangeScriptFile() {
    const QString path = QFileDialog::getOpenFileName(this, tr("select script file"), Desktop(), QStringLiteral("Files (*.sh)"));
    if (!path.isEmpty()) m_scriptPath->setText(path);
}

void TcpTestWidget::LoadRequestFile() {
    QFile file(m_requestPath->text());
    if (!file.exists()) {
        Warn(QStringLiteral("send file is not exists"));
        m_start->setChecked(false);
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "cannot read the request file" << file.fileName() << file.errorString();
        return;
    }
    m_requestEditor->setPlainText(QString::fromUtf8(file.readAll()));
}

void TcpTestWidget::OnExportClicked() {
    if (m_exportPath->text().isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("export file path"),
                                                          Desktop() + QStringLiteral("/untitled.txt"),
                                                          QStringLiteral("Files (*.txt)"));
        if (path.isEmpty()) return;
        m_exportPath->setText(path);
        ExportAnswers(true);
        return;
    }
    ExportAnswers();
}

void TcpTestWidget::ExportAnswers(bool replaceAgreed) {
    if (m_exportPath->text().isEmpty()) {
        qDebug() << "export file path is empty";
        return;
    }
    if (replaceAgreed || !QFileInfo::exists(m_exportPath->text())) {
        WriteExport();
        return;
    }
    // The path may be the default one on the desktop: an earlier file there is not lost unasked.
    if (m_replaceQuestion) return;
    auto* question = new KRMessageBox(TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    question->setTitle(QStringLiteral("export file path"));
    question->setMessage(QStringLiteral("%1 already exists. Replace it?").arg(m_exportPath->text()));
    m_replaceQuestion = question;
    connect(question, &KRMessageBox::accepted, this, &TcpTestWidget::WriteExport);
    connect(question, &KRMessageBox::closed, question, &QObject::deleteLater, Qt::QueuedConnection);
    question->open();
}

void TcpTestWidget::WriteExport() {
    QFile file(m_exportPath->text());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "cannot open the export file" << file.fileName() << file.errorString();
        return;
    }
    const QByteArray bytes = AnswersText().toUtf8();
    // A full disk shows only when the buffer is flushed: the export counts once it is closed clean.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        qWarning() << "cannot write the export file" << file.fileName() << file.errorString();
        return;
    }
    Warn(QStringLiteral("save success"));
}

void TcpTestWidget::StartRun() {
    if (m_requestEditor->toPlainText().isEmpty()) LoadRequestFile();
    // Nothing to send is no run: its stop would export an empty answer list over the export file.
    if (m_requestEditor->toPlainText().trimmed().isEmpty()) {
        m_start->setChecked(false);
        return;
    }
    QString text = m_requestEditor->toPlainText();
    if (text.endsWith(kSeparator)) text.chop(kSeparator.size());
    m_requests = text.split(kSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    m_sendIndex = 0;
    m_requestCount = m_requests.size();
    m_clock->start(m_interval->value() * kMsPerSecond);
    m_start->setText(QStringLiteral("Stop"));
    m_answerPane->clear();
}

void TcpTestWidget::OnTick() {
    if (m_requests.isEmpty()) {
        StopRun();
        return;
    }
    if (m_loopSend->isChecked()) {
        if (m_sendIndex < 0 || m_sendIndex >= m_requests.size()) {
            m_sendIndex = 0;
            m_answerPane->clear();
        }
        emit send(m_requests.at(m_sendIndex));
    } else {
        emit send(m_requests.takeFirst().trimmed());
    }
    m_progress->setText(QStringLiteral("Progress: %1/%2").arg(m_sendIndex + 1).arg(m_requestCount));
    ++m_sendIndex;
}

void TcpTestWidget::StopRun() {
    m_clock->stop();
    m_start->setText(QStringLiteral("Start"));
    m_start->setChecked(false);
    ExportAnswers();  // an empty path is only logged: a stop never asks for one
    if (m_runScript->isChecked()) RunScript();
}

void TcpTestWidget::RunScript() {
    const QString path = m_scriptPath->text();
    if (path.isEmpty()) {
        Warn(QStringLiteral("script path is not exist"));
        return;
    }
    // The path is the shell's one argument, never a command line of its own.
    if (!QProcess::startDetached(kShell, {path})) qWarning() << "cannot start the script" << path;
    Warn(QStringLiteral("start run script"));
}
