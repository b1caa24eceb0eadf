#pragma once

#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QStringList>

#include "QuestionBaseWidgetController.h"
#include "QuestionWriteWidget.h"

class PictureDecoder;
class QTimer;
class QuestionWriteModel;
class WriteDetailWidgetController;

// Write board and short answer: the grid of answers with live thumbnails (asked every 5000 ms,
// received on the stream channel) or final pictures, the short-answer cards, the thumbnail size
// and orientation that the box keeps, casting answers to the box's display, and the detail.
class QuestionWriteWidgetController : public QuestionBaseWidgetController {
    Q_OBJECT
public:
    QuestionWriteWidgetController(QWidget* parentWidget, QObject* parent);
    ~QuestionWriteWidgetController() override;

    QWidget* Widget() override;
    void LoadQuestion() override;
    void SetQuestionData(const HDKTLessonQuestionData& question) override;
    void SetSegments(const QStringList& titles) override;
    void WidgetConnect() override;
    void OnStudentAnswer(const HDKTStudentAnswerData& answer) override;
    void RefreshAnswers() override;
    AnswerCount CountOf(const HDKTStudentAnswerData& answer) const override;
    void SetStudentAvatar(const QString& studentAccountId, const QPixmap& avatar) override;
    void OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) override;
    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    bool ShowsFailureOf(ApiManager* manager) const override;
    void RestoreAfterRefusal(ApiManager* manager) override;

    QPixmap ThumbnailForKey(const QString& key) const;
    void ApplyThumbnailSetting(int size, int orientation);
    void RequestThumbnails(const QStringList& accountIds);
    void AddShortAnswer(const HDKTStudentAnswerData& answer);
    void OpenAnswerDetail(const HDKTStudentAnswerData& answer);

    // The cell size of a size index (1 to 3) in orientation 1 or 2; anything else keeps current.
    static QSize CellSize(int size, int orientation, const QSize& current);

    QuestionWriteWidget* Window() const { return m_window; }
    QuestionWriteModel* Model() const { return m_model; }
    WriteDetailWidgetController* Detail() const { return m_detail; }
    QTimer* ThumbnailTimer() const { return m_timer; }
    QStringList ThumbnailAccounts() const { return m_thumbnailAccounts; }
    QSize ThumbnailSize() const { return m_thumbnailSize; }
    int Orientation() const { return m_orientation; }
    int CachedThumbnails() const { return m_cache.size(); }

    static constexpr int kThumbnailIntervalMs = 5000;
    // Ours: a lesson has at most a few hundred students; the cache keeps the newest pictures.
    static constexpr int kMaxCachedThumbnails = 1000;
    static constexpr int kMaxAnswersPerRecord = 2000;

public slots:
    void HandleCastDevice(QList<HDKTStudentAccount>& list);
    void OnThumbnailTimeout();

private:
    void SendWriteSet(int size, int orientation);
    void OnThumbnailDownloaded(const HttpDownloadPair& pair);
    void OnFinalPictureDecoded(const QString& id, const QImage& image);
    void DownloadFinalPicture(const HDKTStudentAnswerData& answer);
    void Cache(const QString& key, const QPixmap& picture);
    PictureDecoder* ThumbnailDecoder();
    bool Finished() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Live thumbnails are asked for while the window is shown and the write board goes on.
    bool ThumbnailsWanted() const;
    void UpdateThumbnailTimer();

    QMap<QString, QPixmap> m_cache;
    QStringList m_cacheOrder;  // oldest first
    QTimer* m_timer = nullptr;  // runs while the window is shown and the question goes on
    QStringList m_thumbnailAccounts;
    QSize m_thumbnailSize{270, 200};
    int m_orientation = 0;
    QPointer<QuestionWriteWidget> m_window;  // the parent window may delete it first
    // The same window as a QWidget, for its filter: its destructor still hides it and sends events
    // when it is no longer a QuestionWriteWidget, which m_window would cast it to.
    QPointer<QWidget> m_watched;
    QuestionWriteModel* m_model = nullptr;
    WriteDetailWidgetController* m_detail = nullptr;
    HDKTQuestionCastManager* m_cast = nullptr;
    // What the last cast was chosen from: the compare selection is given back when the box refuses it.
    bool m_castFromCompare = false;
    QList<HDKTStudentAccount> m_castAccounts;
    HDKTQuestionCastNotifyManager* m_castNotify = nullptr;
    HDKTQuestionWriteSetManager* m_writeSet = nullptr;
    HDKTQuestionWriteSetNotifyManager* m_writeSetNotify = nullptr;
    HDKTQuestionWriteGetManager* m_writeGet = nullptr;
    HDKTStudentWriteBoardAnswerThumbnailListManager* m_thumbnailList = nullptr;
    HttpDownloadCacheManager* m_finalPictures = nullptr;
    StreamApiManager* m_stream = nullptr;
    PictureDecoder* m_thumbnailDecoder = nullptr;  // the pushed live thumbnails, off the GUI thread
    PictureDecoder* m_finalDecoder = nullptr;      // the downloaded final pictures, off the GUI thread
    QSet<QString> m_downloading;
};
