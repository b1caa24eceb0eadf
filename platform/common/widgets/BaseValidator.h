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
