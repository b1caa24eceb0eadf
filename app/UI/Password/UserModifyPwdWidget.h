#pragma once

#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;
class QFrame;
class QLabel;
class QPushButton;

// Asks for a new password twice and checks its rule; the result goes out by signals, the opener
// reads the password and deletes the dialog. It stores and sends nothing itself.
class UserModifyPwdWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Tag { kNewPassword = 0, kConfirmation = 1 };

    explicit UserModifyPwdWidget(QWidget* parent = nullptr);
    ~UserModifyPwdWidget() override;

    // The new password, trimmed; empty when there is no such entry.
    QString PasswordText();

    KRInput* Input(int tag) const;
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* SkipButton() const { return m_skip; }

signals:
    void onApply();
    void onSkip();

public slots:
    void updateAcceptButtonsStatus(QString text);

private:
    KRInput* AddEntry(int tag, int placeholderId);
    void Apply();

    KRInputGroup* m_group = nullptr;
    QFrame* m_content = nullptr;
    QLabel* m_tip = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_skip = nullptr;
};
