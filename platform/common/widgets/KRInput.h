#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>

#include "KRLineEdit.h"
#include "KRWidget.h"
#include "common_export.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// One input row: a title, a line edit (kind 0), a combo box (kind 1) or a widget of the caller
// (kind 2, see setWidget), and a line under it for a tip or an error. The row's user data tells
// inputs of one group apart.
class COMMON_EXPORT KRInput : public KRWidget {
    Q_OBJECT
public:
    enum Kind { KIND_LINEEDIT = 0, KIND_COMBOBOX = 1, KIND_WIDGET = 2 };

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
    // Kind 2: the caller's widget, held in place of the line edit (the row becomes its parent and
    // deletes the one it held before). Null before it is set and in other kinds.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    // The line edit's text, or the combo box's current text.
    QString text() const;
    void setText(const QString& text);
    QString title() const;
    void setTitle(const QString& title);
    void setPlaceholderText(const QString& text);
    void setEchoMode(QLineEdit::EchoMode mode);
    // Line-edit and combo-box rows: the title stands left of the field, titleWidth wide and spacing
    // before the field, and the tip and error lines start under the field.
    void setTitleBeside(int titleWidth, int spacing);

    // A red line under the input; empty clears it.
    void setError(const QString& error);
    QString error() const { return m_errorText; }
    // A grey line under the input (under the error when both are set); empty clears it.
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
    QPointer<QWidget> m_widget;
    QLabel* m_errorLine = nullptr;
    QLabel* m_note = nullptr;
    QHBoxLayout* m_besideRow = nullptr;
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
