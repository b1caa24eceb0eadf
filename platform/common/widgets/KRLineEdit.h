#pragma once

#include <QLineEdit>

#include "common_export.h"

// A line edit that reports when it gains and loses the keyboard focus.
class COMMON_EXPORT KRLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KRLineEdit(QWidget* parent = nullptr);
    explicit KRLineEdit(const QString& text, QWidget* parent = nullptr);
    ~KRLineEdit() override;

signals:
    void focusChanged(bool focused);
    void focusIn();
    void focusOut();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
