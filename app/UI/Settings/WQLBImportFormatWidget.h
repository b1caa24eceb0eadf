#pragma once

#include "KRMessageBox.h"

// Explains the class template and offers to have the box save an empty one. Accepting emits
// onApply() and keeps the dialog open until the save has succeeded or the user cancels.
class WQLBImportFormatWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit WQLBImportFormatWidget(QWidget* parent = nullptr);

    bool acceptIntercept() override;

    QPushButton* SaveButton() const { return m_save; }

signals:
    void onApply();

private:
    QPushButton* m_save = nullptr;
};

// The result of an import with failed rows: the summary above one line per failed row.
class WQLBImportResultWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit WQLBImportResultWidget(QWidget* parent = nullptr);

    void SetSummary(const QString& text);
    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    QString Summary() const;

private:
    class QLabel* m_summary = nullptr;
    class QStringListModel* m_lines = nullptr;
};
