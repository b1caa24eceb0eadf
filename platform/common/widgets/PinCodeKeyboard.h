#pragma once

#include <QVector>

#include "KRMessageBox.h"

class QLabel;
class QPushButton;

// The PIN keypad: a row of digit cells, keys 0 to 9, a delete key and an OK key. Digits also come
// from the keyboard (Backspace deletes, Enter confirms, Esc cancels). With auto-accept on (the
// default) the last digit accepts the keypad at once; OK accepts only a complete PIN.
class COMMON_EXPORT PinCodeKeyboard : public KRMessageBox {
    Q_OBJECT
public:
    // length: digits of the PIN (values outside 1..12 give 4).
    PinCodeKeyboard(int length, const QString& title, QMessageBox::StandardButtons buttons = QMessageBox::NoButton,
                    QWidget* parent = nullptr);
    ~PinCodeKeyboard() override;

    QString GetPinCode() const { return m_pin; }
    int PinLength() const { return m_length; }

    // Pin mode shows the digits themselves (for choosing a PIN); otherwise they show as dots.
    void SetPinMode(bool pinMode);
    void SetAutoAccept(bool autoAccept);
    // Prefills the PIN (digits only, at most the length).
    void SetText(const QString& text);

    // Types one digit (0..9); -1 deletes the last digit.
    void PressKey(int key);

    bool acceptIntercept() override;

signals:
    void pinChanged(const QString& pin);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCells();

    int m_length = 4;
    QString m_pin;
    bool m_pinMode = false;
    bool m_autoAccept = true;
    QVector<QLabel*> m_cells;
    QPushButton* m_okKey = nullptr;
};
