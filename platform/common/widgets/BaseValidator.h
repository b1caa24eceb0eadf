#pragma once

#include <QValidator>

#include "common_export.h"

// Accepts texts whose length lies within a range (intermediate while shorter than the minimum).
class COMMON_EXPORT BaseValidator : public QValidator {
    Q_OBJECT
public:
    explicit BaseValidator(QObject* parent = nullptr) : QValidator(parent) {}
    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    State validate(QString& input, int& pos) const override;

private:
    int m_min = 0;
    int m_max = 32767;
};

// A device or group name: a BaseValidator that also refuses control characters and the characters
// that file systems and the box's protocols reserve.
class COMMON_EXPORT DeviceNameValidator : public BaseValidator {
    Q_OBJECT
public:
    explicit DeviceNameValidator(QObject* parent = nullptr) : BaseValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// A device password: printable characters only, between minLength() and 64 characters
// (intermediate while shorter).
class COMMON_EXPORT PasswordValidator : public BaseValidator {
    Q_OBJECT
public:
    // Our own floor: short enough for the cameras' factory passwords, long enough to catch a slip.
    static constexpr int kMinLength = 6;
    static constexpr int kMaxLength = 64;
    explicit PasswordValidator(QObject* parent = nullptr);
    int minLength() const { return minimum(); }
    State validate(QString& input, int& pos) const override;
};

// A Wi-Fi key: printable ASCII of minLength() to 63 characters, or 64 hexadecimal digits
// (intermediate while shorter than the minimum).
class COMMON_EXPORT WifiPasswordValidator : public BaseValidator {
    Q_OBJECT
public:
    static constexpr int kMinLength = 8;
    static constexpr int kMaxPassphrase = 63;
    static constexpr int kHexKeyLength = 64;
    explicit WifiPasswordValidator(QObject* parent = nullptr);
    void setMin(int minimum);
    int minLength() const { return minimum(); }
    State validate(QString& input, int& pos) const override;
};

// A dotted IPv4 address: four numbers of 0 to 255 (intermediate while incomplete).
class COMMON_EXPORT IpAddressValidator : public QValidator {
    Q_OBJECT
public:
    explicit IpAddressValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};

// A lesson's length in whole minutes: digits only, 1 to kMax (empty or 0 intermediate).
class COMMON_EXPORT CourseDurationValidator : public BaseValidator {
    Q_OBJECT
public:
    static constexpr int kMax = 999;
    explicit CourseDurationValidator(QObject* parent = nullptr) : BaseValidator(parent) { setRange(0, 3); }
    State validate(QString& input, int& pos) const override;
};

// The number of classrooms that may join an online course: digits only, 1 to kMax (empty or 0
// intermediate).
class COMMON_EXPORT CourseRoomValidator : public BaseValidator {
    Q_OBJECT
public:
    static constexpr int kMax = 20;
    explicit CourseRoomValidator(QObject* parent = nullptr) : BaseValidator(parent) { setRange(0, 2); }
    State validate(QString& input, int& pos) const override;
};
