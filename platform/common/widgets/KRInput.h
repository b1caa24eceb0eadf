#pragma once

#include <QLineEdit>
#include <QList>

#include "KRLineEdit.h"
#include "KRWidget.h"
#include "common_export.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

// One input row: a title, a line edit (kind 0) or a combo box (kind 1), and a line under it for a
// tip or an error. The row's user data tells inputs of one group apart.
class COMMON_EXPORT KRInput : public KRWidget {
    Q_OBJECT
public:
    enum Kind { KIND_LINEEDIT = 0, KIND_COMBOBOX = 1 };

    // A line-edit row: title, placeholder (the second text) and echo mode.
    explicit KRInput(const QString& title = QString(), const QString& placeholder = QString(),
                     QLineEdit::EchoMode echo = QLineEdit::Normal, QWidget* parent = nullptr);
    // A row of the given kind.
    KRInput(int kind, const QString& title, const QString& placeholder = QString(),
            QLineEdit::EchoMode echo = QLineEdit::Normal, QWidget* parent = nullptr);
    ~KRInput() override;

    int kind() const { return m_kind; }
    KRLineEdit* lineEdit() const { return m_edit; }
    // Null for a line-edit row.
    QComboBox* comboBox() const { return m_combo; }

    // The line edit's text, or the combo box's current text.
    QString text() const;
    void setText(const QString& text);
    QString title() const;
    void setTitle(const QString& title);
    void setPlaceholderText(const QString& text);
    void setEchoMode(QLineEdit::EchoMode mode);

    // A red line under the input; empty clears it (and shows the tip again).
    void setError(const QString& error);
    QString error() const { return m_errorText; }
    // A grey line under the input, shown while there is no error.
    void setTip(const QString& tip);
    QString tip() const { return m_tipText; }

signals:
    void textChanged(const QString& text);

private:
    void Build(int kind, const QString& title, const QString& placeholder, QLineEdit::EchoMode echo);
    void UpdateNote();

    int m_kind = KIND_LINEEDIT;
    QLabel* m_title = nullptr;
    KRLineEdit* m_edit = nullptr;
    QComboBox* m_combo = nullptr;
    QLabel* m_note = nullptr;
    QString m_errorText;
    QString m_tipText;
};

// A column of input rows.
class COMMON_EXPORT KRInputGroup : public KRWidget {
    Q_OBJECT
public:
    explicit KRInputGroup(QWidget* parent = nullptr);
    ~KRInputGroup() override;

    void addInput(KRInput* input);
    // Takes the row out of the group; it is not deleted.
    void removeInput(KRInput* input);
    QList<KRInput*> inputs() const { return m_inputs; }
    void setSpacing(int spacing);

private:
    QVBoxLayout* m_layout = nullptr;
    QList<KRInput*> m_inputs;
};
