/*
 * Builds a PIN keypad inside a message box and keeps the typed digits in m_pin. On-screen keys and
 * the physical keyboard both go through PressKey, while SetText replaces the digits as a whole.
 * Either way UpdateCells redraws from m_pin before pinChanged is emitted, so listeners find the
 * display already up to date. A digit that fills the PIN can accept the box by itself.
 */
#include "PinCodeKeyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
const int kTextOk = 2;
}

PinCodeKeyboard::PinCodeKeyboard(int length, const QString& title, QMessageBox::StandardButtons buttons,
                                 QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, buttons, parent)
    , m_length(length >= 1 && length <= 12 ? length : 4)
{
    setObjectName(QStringLiteral("pin-code-keyboard"));
    setTitle(title);
    setMinimumWidth(0);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pin-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* cellRow = new QHBoxLayout;
    cellRow->setSpacing(8);
    cellRow->addStretch(1);
    for (int i = 0; i < m_length; ++i) {
        auto* cell = new QLabel(content);
        cell->setObjectName(QStringLiteral("pin-digit"));
        cell->setAlignment(Qt::AlignCenter);
        cell->setFixedSize(44, 52);
        cellRow->addWidget(cell);
        m_cells.append(cell);
    }
    cellRow->addStretch(1);
    column->addLayout(cellRow);

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    for (int digit = 0; digit <= 9; ++digit) {
        auto* key = new QPushButton(QString::number(digit), content);
        key->setObjectName(QStringLiteral("pin-key"));
        key->setProperty("digit", digit);
        key->setFixedSize(84, 52);
        // The keys never take focus, so after a click typed digits and Enter still reach the
        // keypad's own key handler.
        key->setFocusPolicy(Qt::NoFocus);
        connect(key, &QPushButton::clicked, this, [this, digit]() { PressKey(digit); });
        // 0 sits in the middle of the bottom row and the rest fill three rows of three: 8 gives
        // row 7 / 3 = 2, column 7 % 3 = 1.
        if (digit == 0)
            grid->addWidget(key, 3, 1);
        else
            grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    auto* remove = new QPushButton(content);
    remove->setObjectName(QStringLiteral("pin-delete-key"));
    remove->setFixedSize(84, 52);
    remove->setFocusPolicy(Qt::NoFocus);
    // Holding the key down repeats the click and deletes digit after digit; PressKey ignores the
    // repeats once the PIN is empty.
    remove->setAutoRepeat(true);
    connect(remove, &QPushButton::clicked, this, [this]() { PressKey(-1); });
    grid->addWidget(remove, 3, 0);
    m_okKey = new QPushButton(KRLocalization::ShareInstance()->krString(kTextOk), content);
    m_okKey->setObjectName(QStringLiteral("pin-ok-key"));
    m_okKey->setFixedSize(84, 52);
    m_okKey->setFocusPolicy(Qt::NoFocus);
    connect(m_okKey, &QPushButton::clicked, this, &KRMessageBox::accept);
    grid->addWidget(m_okKey, 3, 2);
    column->addLayout(grid);

    setWidget(content);
    setFocusPolicy(Qt::StrongFocus);
    // Has to come after the cells and the OK key are made, as it uses m_okKey unchecked.
    UpdateCells();
}

PinCodeKeyboard::~PinCodeKeyboard() = default;

void PinCodeKeyboard::SetPinMode(bool pinMode)
{
    m_pinMode = pinMode;
    UpdateCells();
}

void PinCodeKeyboard::SetAutoAccept(bool autoAccept)
{
    m_autoAccept = autoAccept;
}

// Keeps only ASCII digits up to the length: with 4 cells, "12-345" becomes "1234". A full prefill
// does not accept the box, unlike a typed last digit.
void PinCodeKeyboard::SetText(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < m_length)
            digits.append(c);
    }
    // Setting the same digits again emits nothing, so a pinChanged slot may write the value back
    // without looping.
    if (digits == m_pin)
        return;
    m_pin = digits;
    UpdateCells();
    emit pinChanged(m_pin);
}

void PinCodeKeyboard::PressKey(int key)
{
    if (key < 0) {
        if (m_pin.isEmpty())
            return;
        m_pin.chop(1);
    } else if (key <= 9) {
        if (m_pin.size() >= m_length)
            return;
        m_pin.append(QChar('0' + key));
    } else {
        return;
    }
    UpdateCells();
    emit pinChanged(m_pin);
    // Comes last, so the cells and the listeners have seen the final digit before the box closes.
    // Deleting never accepts.
    if (key >= 0 && m_autoAccept && m_pin.size() == m_length)
        accept();
}

bool PinCodeKeyboard::acceptIntercept()
{
    return m_pin.size() == m_length;
}

void PinCodeKeyboard::UpdateCells()
{
    for (int i = 0; i < m_cells.size(); ++i) {
        QLabel* cell = m_cells[i];
        if (i < m_pin.size())
            cell->setText(m_pinMode ? QString(m_pin[i]) : QString(QChar(0x25CF)));
        else
            cell->clear();
        // The current cell is the next one to fill: with two digits typed it is index 2, and with
        // a full PIN there is none.
        const bool current = i == m_pin.size();
        if (cell->property("current").toBool() != current) {
            cell->setProperty("current", current);
            // A style sheet does not follow a changed dynamic property by itself; the cell must be
            // polished again.
            cell->style()->unpolish(cell);
            cell->style()->polish(cell);
        }
    }
    m_okKey->setEnabled(m_pin.size() == m_length);
    const bool complete = m_pin.size() == m_length;
    // The box's own accepting buttons follow the same rule as the OK key, while a Cancel button
    // stays enabled.
    for (QAbstractButton* b : buttons()) {
        const QMessageBox::ButtonRole role = buttonRole(b);
        if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)
            b->setEnabled(complete);
    }
}

void PinCodeKeyboard::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        PressKey(key - Qt::Key_0);
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        PressKey(-1);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Completeness is not checked here; acceptIntercept holds that condition.
        accept();
        return;
    }
    KRMessageBox::keyPressEvent(event);
}
