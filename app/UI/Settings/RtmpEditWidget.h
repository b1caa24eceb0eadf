#pragma once

#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;
class QFrame;

// The dialog of one RTMP server: its name (at most ten characters) and its address. Ok asks the
// page (onApply) and keeps the dialog open until the box has answered.
class RtmpEditWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 10;

    explicit RtmpEditWidget(QWidget* parent = nullptr);
    ~RtmpEditWidget() override;

    void SetData(const QString& name, const QString& address);
    // The trimmed texts of the two inputs.
    QString Name() const;
    QString Address() const;
    KRInput* NameInput() const;
    KRInput* AddressInput() const;

    bool acceptIntercept() override;

public slots:
    void updateAcceptButtonsStatus(const QString& text);

signals:
    void onApply();

private:
    KRInput* Input(int tag) const;

    KRInputGroup* m_group = nullptr;
    QFrame* m_content = nullptr;
};
