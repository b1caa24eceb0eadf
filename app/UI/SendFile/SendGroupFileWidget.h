#pragma once

#include "KRMessageBox.h"

class QListView;
class QPushButton;

// The send dialog: one row per group with its progress or result, retry and close.
class SendGroupFileWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit SendGroupFileWidget(QWidget* parent);

    // The sending look (close, no retry) or the retry look (close, retry).
    void SetSendingLook(bool sending);
    QListView* ListView() const { return m_list; }
    QPushButton* RetryButton() const { return m_retry; }
    QPushButton* CloseButton() const { return m_close; }

signals:
    void redo();

private:
    QListView* m_list = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_close = nullptr;
};
