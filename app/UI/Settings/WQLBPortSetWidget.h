#pragma once

#include "KRMessageBox.h"

class KRInput;

// The port of one pen receiver: its type (shown, not changeable) and the port, which must be 1 to
// 65535 before Ok is offered.
class WQLBPortSetWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kMinPort = 1;
    static constexpr int kMaxPort = 65535;

    explicit WQLBPortSetWidget(QWidget* parent = nullptr);

    // Shows the port (all of it selected) and the receiver type's label.
    void SetConfig(int port, int type);
    QString PortText() const;
    KRInput* PortInput() const { return m_port; }
    KRInput* TypeInput() const { return m_type; }

    // The name of a receiver type as the page titles it ("Receiver 2"), a word for an unknown type.
    static QString TypeLabel(int type);
    // The port a text stands for, or 0 when it is none.
    static int PortOf(const QString& text);

private:
    void OnPortEdited();

    KRInput* m_type = nullptr;
    KRInput* m_port = nullptr;
};
