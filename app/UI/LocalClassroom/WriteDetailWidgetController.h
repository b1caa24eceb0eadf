#pragma once

#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "KRWidgetController.h"
#include "WriteDetailWidget.h"

class HttpDownloadCacheManager;
class PictureDecoder;

// Shows one answer of a write board or short answer in its own dialog: for a running write board
// the box sends the board so far and then the student's new points while the dialog is open; a
// finished board shows its final picture.
class WriteDetailWidgetController : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    WriteDetailWidgetController(int questionType, int currentStatus, QWidget* parentWidget);
    ~WriteDetailWidgetController() override;

    QWidget* Widget() override;
    virtual void ShowDetail();
    virtual void LoadAnswer();
    void SetAnswer(const HDKTStudentAnswerData& answer, int orientation);
    void SetCastVisible(bool visible);
    HDKTStudentAnswerData CurrentAnswer() const { return m_answer; }
    void RequestAnswerShow(int operatingFlag);

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    WriteDetailWidget* Window() const { return m_window; }

    // Ours: what one dialog keeps of a student's strokes.
    static constexpr int kMaxPoints = 200000;

signals:
    void castDevice(QList<HDKTStudentAccount>& list);

private:
    void OnAnswerDownloaded(const HttpDownloadPair& pair);
    // The pictures shown, decoded off the GUI thread; a late one of another student is dropped.
    PictureDecoder* Pictures();
    void OnPictureDecoded(const QString& key, const QImage& image);
    void OnClosed();

    HDKTStudentAnswerData m_answer;
    int m_questionType = 8;
    int m_currentStatus = 0;
    QPointer<WriteDetailWidget> m_window;
    QPointer<QWidget> m_parentWidget;
    QPointer<HttpDownloadCacheManager> m_download;
    PictureDecoder* m_pictures = nullptr;
    HDKTStudentWriteBoardAnswerShowManager* m_show = nullptr;
    HDKTStudentWriteBoardAnswerShowNotifyManager* m_showNotify = nullptr;
};
