#pragma once

#include <QVariant>
#include <QWidget>

#include "kruikit_export.h"

// A plain widget that paints its style sheet (background, border) and reports its close.
class KRUIKIT_EXPORT KRWidget : public QWidget {
    Q_OBJECT
public:
    explicit KRWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRWidget() override;

    QVariant userData() const { return m_userData; }
    void setUserData(const QVariant& data) { m_userData = data; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVariant m_userData;
};
