#pragma once

#include <QPushButton>

class QLabel;

// One network mode of the share: a checkable row with a title and a word-wrapped explanation.
class NetworkCellButton : public QPushButton {
    Q_OBJECT
public:
    NetworkCellButton();
    void SetMessage(const QString& message);
    void SetSubMessage(const QString& message);
    QLabel* MessageLabel() const { return m_message; }
    QLabel* SubMessageLabel() const { return m_subMessage; }

private:
    QLabel* m_message = nullptr;
    QLabel* m_subMessage = nullptr;
};
