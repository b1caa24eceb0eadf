/*
 * Judges text as it is typed into name, password, address and number fields. Invalid refuses the
 * input, while Intermediate marks a text that may still grow into an acceptable one. Most
 * validators here check their characters first and leave the length to BaseValidator; the two
 * count validators take the length first, and the address validator does without it.
 */
#include "BaseValidator.h"

#include <QStringList>
#include <cctype>

void BaseValidator::setRange(int minimum, int maximum) {
    // Keeps 0 <= m_min <= m_max: setRange(5, 3) gives 5 to 5, so some length is always acceptable.
    m_min = qMax(0, minimum);
    m_max = qMax(m_min, maximum);
}

QValidator::State BaseValidator::validate(QString& input, int&) const {
    // Too long can't be mended by typing more, so it is Invalid; too short can, so it is
    // Intermediate.
    if (input.size() > m_max) return Invalid;
    return input.size() < m_min ? Intermediate : Acceptable;
}

QValidator::State DeviceNameValidator::validate(QString& input, int& pos) const {
    static const QString kReserved = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : input) {
        if (c.category() == QChar::Other_Control || kReserved.contains(c)) return Invalid;
    }
    return BaseValidator::validate(input, pos);
}

PasswordValidator::PasswordValidator(QObject* parent) : BaseValidator(parent) { setRange(kMinLength, kMaxLength); }

QValidator::State PasswordValidator::validate(QString& input, int& pos) const {
    for (const QChar c : input) {
        // Spaces and letters beyond ASCII are printable and pass here, unlike in a Wi-Fi key.
        if (!c.isPrint()) return Invalid;
    }
    return BaseValidator::validate(input, pos);
}

WifiPasswordValidator::WifiPasswordValidator(QObject* parent) : BaseValidator(parent) {
    // The upper limit is 64, not 63, to let a raw hexadecimal key through; validate() then holds
    // that one length to hex digits.
    setRange(kMinLength, kHexKeyLength);
}

void WifiPasswordValidator::setMin(int minimum) { setRange(minimum, kHexKeyLength); }

QValidator::State WifiPasswordValidator::validate(QString& input, int& pos) const {
    bool hex = true;
    for (const QChar c : input) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return Invalid;
        // Remembers whether every character so far is a hex digit; it matters only at 64
        // characters. The ASCII check above keeps the value within what isxdigit() accepts.
        hex = hex && isxdigit(c.unicode());
    }
    // 64 characters are a raw key, never a passphrase.
    if (input.size() == kHexKeyLength && !hex) return Invalid;
    return BaseValidator::validate(input, pos);
}

QValidator::State IpAddressValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Intermediate;
    // Empty parts are kept by the split, so "192." has two parts and "1..2.3" has four; both stay
    // Intermediate through the empty part.
    const QStringList parts = input.split(QLatin1Char('.'));
    if (parts.size() > 4) return Invalid;
    bool complete = parts.size() == 4;
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            complete = false;
            continue;
        }
        if (part.size() > 3) return Invalid;
        for (const QChar c : part) {
            // isDigit() also accepts digits of other scripts, hence the ASCII limit.
            if (!c.isDigit() || c.unicode() > 0x7f) return Invalid;
        }
        if (part.toInt() > 255) return Invalid;
        // "01" is no part of an address.
        if (part.size() > 1 && part.startsWith(QLatin1Char('0'))) return Invalid;
    }
    return complete ? Acceptable : Intermediate;
}

namespace {
// Digits only, of a value from 1 to max; empty and zero are on the way to one.
QValidator::State ValidateCount(const QString& input, int max) {
    if (input.isEmpty()) return QValidator::Intermediate;
    for (const QChar c : input) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QValidator::Invalid;
    }
    // Both callers have already limited the length to 3 or 2 digits, so toInt() can't overflow and
    // return 0.
    const int value = input.toInt();
    if (value > max) return QValidator::Invalid;
    // With a maximum of 20, "0" is Intermediate, "05" and "20" are Acceptable, and "21" was
    // refused above.
    return value < 1 ? QValidator::Intermediate : QValidator::Acceptable;
}
}  // namespace

QValidator::State CourseDurationValidator::validate(QString& input, int& pos) const {
    // The minimum length is 0, so this yields Invalid or Acceptable, and ValidateCount() decides
    // about an empty text.
    const State length = BaseValidator::validate(input, pos);
    return length == Invalid ? Invalid : ValidateCount(input, kMax);
}

QValidator::State CourseRoomValidator::validate(QString& input, int& pos) const {
    const State length = BaseValidator::validate(input, pos);
    return length == Invalid ? Invalid : ValidateCount(input, kMax);
}
