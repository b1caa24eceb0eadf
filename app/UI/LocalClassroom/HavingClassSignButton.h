#pragma once

#include <QPushButton>

class QLabel;

// The in-class panel's sign-in button: the signed-in count, "/total" beside it, and its caption.
class HavingClassSignButton : public QPushButton {
    Q_OBJECT
public:
    explicit HavingClassSignButton(QWidget* parent = nullptr);

    QLabel* SignInLabel() const { return m_signIn; }
    QLabel* TotalLabel() const { return m_total; }
    QLabel* SubTitleLabel() const { return m_subTitle; }

private:
    QLabel* m_signIn = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_subTitle = nullptr;
};
