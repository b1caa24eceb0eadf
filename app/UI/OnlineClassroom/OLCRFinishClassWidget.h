#pragma once

#include "KRMessageBox.h"

class QLabel;
class QPushButton;

// Asks to end the running lesson: the message, the finish button (logout()) and cancel.
class OLCRFinishClassWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit OLCRFinishClassWidget(QWidget* parent = nullptr);

    void SetMessageText(const QString& text);
    QWidget* ContentWidget() const { return m_content; }
    QLabel* MessageLabel() const { return m_message; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void logout();

private:
    QWidget* m_content = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};
