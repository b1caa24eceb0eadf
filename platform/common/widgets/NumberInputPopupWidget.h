#pragma once

#include "PopupWidget.h"

class QLineEdit;
class QPushButton;

// A small popup to enter a number: a field that takes digits, one point and a leading minus, and a
// confirm button that reports the text through result() and closes the popup.
class COMMON_EXPORT NumberInputPopupWidget : public PopupWidget {
    Q_OBJECT
public:
    explicit NumberInputPopupWidget(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;
    QLineEdit* Input() const { return m_input; }
    QPushButton* ConfirmButton() const { return m_confirm; }

    // Ours: long enough for any answer a student types on a pad.
    static constexpr int kMaxLength = 16;

signals:
    void result(QString text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_input = nullptr;
    QPushButton* m_confirm = nullptr;
};
