#include "BaseValidator.h"

void BaseValidator::setRange(int minimum, int maximum) {
    m_min = qMax(0, minimum);
    m_max = qMax(m_min, maximum);
}

QValidator::State BaseValidator::validate(QString& input, int&) const {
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
        if (!c.isPrint()) return Invalid;
    }
    return BaseValidator::validate(input, pos);
}
