#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <QTextBrowser>

#include "KRMessageBox.h"

class PlainTextEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The answer pane: what it copies is what the box sent.
class TcpAnswerPane : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

// The developer's TCP test tool: request texts, separated by blank lines, are sent one per tick
// (once or in a loop); the answers are collected, exported when the run stops, and a shell
// script can be started at the end. Its texts are fixed English.
class TcpTestWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit TcpTestWidget(QWidget* parent = nullptr);
    ~TcpTestWidget() override;

    // One answer, as a paragraph of its own.
    void AppendAnswer(const QString& text);
    // The answers as the box sent them, one a line (what the export writes).
    QString AnswersText() const;
    // A shown answer without the marks that steer its wrap.
    static QString SentAnswer(QString shown);

    PlainTextEdit* RequestEditor();
    QTextBrowser* AnswerPane();
    QLineEdit* RequestPath();
    QLineEdit* ExportPath();
    QLineEdit* ScriptPath();
    QPushButton* StartButton();
    QSpinBox* Interval();
    QCheckBox* LoopSend();
    QCheckBox* RunScriptCheck();
    QLabel* ProgressLabel();
    QTimer* Clock();
    // The question before an existing export file is replaced, while it is open.
    KRMessageBox* ReplaceQuestion() const { return m_replaceQuestion; }

signals:
    void send(QString data);

public slots:
    void LoadRequestFile();
    void OnExportClicked();
    void StartRun();
    void StopRun();
    void OnTick();

private:
    QWidget* Content();
    void ChangeRequestFile();
    void ChangeScriptFile();
    // Writes the answers to the export path; a file that exists is replaced only once the user
    // agrees (replaceAgreed: the save dialog has asked already).
    void ExportAnswers(bool replaceAgreed = false);
    void WriteExport();
    void RunScript();
    void Warn(const QString& text);

    QWidget* m_content = nullptr;
    PlainTextEdit* m_requestEditor = nullptr;
    QTextBrowser* m_answerPane = nullptr;
    QLineEdit* m_requestPath = nullptr;
    QPushButton* m_requestChange = nullptr;
    QPushButton* m_reload = nullptr;
    QLineEdit* m_exportPath = nullptr;
    QPushButton* m_export = nullptr;
    QLineEdit* m_scriptPath = nullptr;
    QPushButton* m_scriptChange = nullptr;
    QPushButton* m_start = nullptr;
    QTimer* m_clock = nullptr;
    QSpinBox* m_interval = nullptr;
    QCheckBox* m_loopSend = nullptr;
    QCheckBox* m_runScript = nullptr;
    QLabel* m_progress = nullptr;
    int m_sendIndex = 0;
    int m_requestCount = 0;
    QStringList m_requests;
    QPointer<KRMessageBox> m_replaceQuestion;
};
