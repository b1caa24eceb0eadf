#pragma once

#include "KRWidget.h"

class QLabel;
class QProgressBar;
class QPushButton;
class UpgradeDownloadInfo;

// The bottom block of an upgrade page: by the download's state, the check button, the download
// button with its tip, the speed and progress, or the install button.
class UpdateDownloadWidget : public KRWidget {
    Q_OBJECT
public:
    explicit UpdateDownloadWidget(QWidget* parent = nullptr);

    // Shows the block for this state (null: nothing offered); the record stays the caller's.
    void SetDownloadInfo(UpgradeDownloadInfo* info);

    QLabel* TipLabel();
    QPushButton* CheckButton();
    QPushButton* InstallButton();
    QPushButton* DownloadButton();
    QLabel* SpeedLabel();
    QProgressBar* ProgressBar();

    // The whole percentage done of a download.
    static int Percent(const UpgradeDownloadInfo* info);

private:
    QPushButton* Button(QPushButton*& member, int textId);

    QLabel* m_tip = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_download = nullptr;
    QLabel* m_speed = nullptr;
    QProgressBar* m_progress = nullptr;
};
