#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>

#include "BaseWidget.h"

class QAbstractButton;
class QEventLoop;
class QHBoxLayout;
class QLabel;
class QLayoutItem;
class QPushButton;
class QVBoxLayout;
class KRInput;

// The dialog box of the program: type 0 shows a message, type 1 a text input, type 2 a widget of
// the caller. Buttons by role: accept buttons ask acceptIntercept() and, when it agrees, end the
// box with accepted(); reject buttons end it with rejected(); action buttons emit actioned(); other
// roles (apply among them) only report buttonClicked(). Closing the window or Esc rejects. Every
// end emits finished() and then closed().
class COMMON_EXPORT KRMessageBox : public BaseWidget {
    Q_OBJECT
public:
    enum TYPE { TYPE_MESSAGE = 0, TYPE_INPUT = 1, TYPE_WIDGET = 2 };
    enum DialogCode { Rejected = 0, Accepted = 1 };

    explicit KRMessageBox(int type = TYPE_MESSAGE, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                          QWidget* parent = nullptr);
    ~KRMessageBox() override;

    int type() const { return m_type; }

    void setTitle(const QString& title);
    QString title() const;
    void setMessage(const QString& message);
    QString message() const;

    // Type 1: the input row and its text.
    KRInput* textInput() const { return m_input; }
    QString text() const;
    // Type 1: with the check on, the accept buttons stay disabled while the trimmed text is empty.
    void setTextCheckEnable(bool enable);

    // Type 2 (any type in fact): the content widget; the box becomes its parent.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    QPushButton* addButton(const QString& text, QMessageBox::ButtonRole role);
    QPushButton* addButton(QMessageBox::StandardButton button);
    QPushButton* button(QMessageBox::StandardButton which) const;
    QMessageBox::ButtonRole buttonRole(QAbstractButton* button) const;
    QList<QAbstractButton*> buttons() const;
    void setButtonEnable(QMessageBox::StandardButton which, bool enable);
    // The confirming button of an action that destroys takes the theme's danger look instead of
    // the primary one.
    void setDestructive(QMessageBox::StandardButton which = QMessageBox::Ok);
    // Disables (true) or enables (false) every accept button.
    void disableAcceptButtons(bool disable);
    // Makes one of the box's buttons its one primary button and puts it at the row's end.
    void setPrimary(QPushButton* button);
    // Gives one of the box's buttons the plain look, e.g. a confirming button whose action is not
    // the box's main one; the box may then have no primary button.
    void setSecondary(QPushButton* button);
    // Centres the button row under content that is itself centred (a message box does so for its
    // message from the start); otherwise the row stands on the right.
    void setButtonsCentred(bool centred);
    // The button row ends this far inside the content's right edge, for a content whose own
    // right edge lies further in than its layout's margin (a grid that does not fill its width).
    // Negative: the content layout's right margin (the default).
    void setButtonRowRightInset(int inset) { m_buttonRowRightInset = inset; }

    // Consulted before the box accepts; false keeps it open.
    virtual bool acceptIntercept();

    // Non-blocking: shown modal to its parent window; answered through the signals.
    void open();
    // Blocking: modal to the application; returns the result (Accepted, Rejected or done's code).
    int exec();
    int result() const { return m_result; }

public slots:
    void accept();
    void reject();
    void done(int result);

signals:
    void accepted();
    void rejected();
    void finished(int result);
    void actioned();
    void buttonClicked(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnButtonClicked();
    void UpdateTextCheck();
    void UpdateButtonRow();
    void Finish(int result);

    int m_type = TYPE_MESSAGE;
    QVBoxLayout* m_content = nullptr;
    QVBoxLayout* m_boxLayout = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QLayoutItem* m_trailingStretch = nullptr;  // after the buttons while they are centred
    bool m_centreButtons = false;
    int m_buttonRowRightInset = -1;
    QLabel* m_message = nullptr;
    KRInput* m_input = nullptr;
    QWidget* m_widget = nullptr;
    QList<QPushButton*> m_buttons;
    bool m_textCheck = false;
    bool m_acceptDisabled = false;
    bool m_finished = false;
    int m_result = Rejected;
    QPointer<QEventLoop> m_loop;
};
