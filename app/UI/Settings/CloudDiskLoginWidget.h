#pragma once

#include "DiskInfo.h"
#include "KRMessageBox.h"

class QLabel;
class KRInput;
class KRInputGroup;
class KRWidget;

// Asks for the account and the password of a cloud disk. OK does not close it: it reports onApply
// and stays open until the caller has the box's answer.
class CloudDiskLoginWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;

    explicit CloudDiskLoginWidget(QWidget* parent = nullptr);

    void SetDisk(DiskInfo disk);
    DiskInfo GetDisk() const { return m_disk; }
    QString Account() const;
    QString Password() const;
    void SetPasswordError(const QString& text);

    bool acceptIntercept() override;

    KRInput* AccountInput() const { return m_account; }
    KRInput* PasswordInput() const { return m_password; }
    QLabel* NameLabel() const { return m_name; }

signals:
    void onApply();

private:
    DiskInfo m_disk;
    KRInputGroup* m_group = nullptr;
    KRWidget* m_content = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_tip = nullptr;
    KRInput* m_account = nullptr;
    KRInput* m_password = nullptr;
};
