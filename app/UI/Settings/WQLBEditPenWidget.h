#pragma once

#include "KRMessageBox.h"

class KRInput;

// The dialog of one teacher pen: its name and id. Accepting emits onApply() and keeps the dialog
// open until the box has taken the change or the user cancels.
class WQLBEditPenWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 30;

    explicit WQLBEditPenWidget(QWidget* parent = nullptr);

    QString PenId() const;
    QString PenName() const;
    void SetPenId(const QString& id);
    void SetPenName(const QString& name);
    void SetIdError(const QString& error);
    KRInput* NameInput() const { return m_name; }
    KRInput* IdInput() const { return m_id; }

    bool acceptIntercept() override;

public slots:
    void UpdateAcceptButtonsStatus();

signals:
    void onApply();

private:
    KRInput* m_name = nullptr;
    KRInput* m_id = nullptr;
};
