/*
 * Closing runs through closeEvent, which emits closed() only when the event is still accepted
 * after QFrame has handled it, so a refused close stays silent.
 */
#pragma once

#include <QFrame>
#include <QVariant>

#include "kruikit_export.h"

// A frame that reports its close and carries a tag.
class KRUIKIT_EXPORT KRFrame : public QFrame {
    Q_OBJECT
public:
    explicit KRFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRFrame() override;

    QVariant userData() const { return m_userData; }
    void setUserData(const QVariant& data) { m_userData = data; }

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVariant m_userData;
};
