/*
 * Shows the state of a share that is run elsewhere. The owner feeds in statuses through ShowStatus
 * and percentages through SetProgress, and answers the signals, which carry out nothing by
 * themselves. The network mode dialog is created outside and handed in, but deleted here.
 */
#pragma once

#include <QList>
#include <QPointer>

#include "FileInfo.h"
#include "ModalBaseWidget.h"
#include "QRShareStatus.h"

class KRContainer;
class QLabel;
class QMovie;
class QPushButton;
class QRShareResultWidget;
class QRShareSelectNetworkWidget;

// The QR share dialog: it mirrors the box's share (sharing, network error, upload progress,
// failed upload, result) and reports the teacher's actions by its signals.
class QRShareWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    // The values are indexes into m_pageList, so a new page needs the same position in both.
    enum Page { PageSharing = 0, PageNetworkError, PageProgress, PageFailed, PageResult };

    QRShareWidget(QWidget* parent, Qt::WindowFlags flags);
    ~QRShareWidget() override;

    void ShowStatus(const QRShareStatus& status);
    // Changes the text only; it neither shows the progress page nor starts the animation.
    void SetProgress(int percent);
    void ShowFileList(const QList<FileInfo>& files);

    // Replaces the pointer without deleting the dialog held before; call RemoveNetworkWidget first
    // if there is one.
    void SetNetworkWidget(QRShareSelectNetworkWidget* widget) { m_networkWidget = widget; }
    QRShareSelectNetworkWidget* NetworkWidget() const { return m_networkWidget; }
    void RemoveNetworkWidget();

    int CurrentPage() const;
    QLabel* TitleLabel() const { return m_title; }
    QPushButton* SettingsButton() const { return m_settings; }
    QPushButton* PhotosButton() const { return m_photos; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* RedoButton() const { return m_redo; }
    QPushButton* FailedIconButton() const { return m_failedIcon; }
    QLabel* ProgressLabel() const { return m_progress; }
    QMovie* Animation() const { return m_movie; }
    QRShareResultWidget* ResultWidget() const { return m_result; }

signals:
    void showPhotos();
    void stopShare();
    void redo();
    void setNetworkMode(int mode);
    void getNetworkMode();

private:
    QWidget* TextPage(const char* icon, const char* tip, int text);
    QWidget* ProgressPage();
    QWidget* FailedPage();
    void SetHeader(bool title, bool settings, bool photos);

    KRContainer* m_pages = nullptr;
    // In the order of enum Page.
    QList<QWidget*> m_pageList;
    QLabel* m_title = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_photos = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_redo = nullptr;
    QPushButton* m_failedIcon = nullptr;
    QLabel* m_progress = nullptr;
    QMovie* m_movie = nullptr;
    QRShareResultWidget* m_result = nullptr;
    // Becomes null by itself when the dialog is destroyed elsewhere, for instance by its parent,
    // which prevents a second delete.
    QPointer<QRShareSelectNetworkWidget> m_networkWidget;
};
