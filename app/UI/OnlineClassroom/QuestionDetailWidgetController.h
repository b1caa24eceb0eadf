#pragma once

#include <QPointer>

#include "CommonApi.h"
#include "KRWidgetController.h"
#include "QuestionDetailWidget.h"

class HttpDownloadCacheManager;
class PictureDecoder;

// Fills the answered-question detail and fetches its pictures from the box: the stem as it was
// when the question stopped and the student's head picture.
class QuestionDetailWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    static const QString kHeadKey;
    static const QString kStemKey;

    QuestionDetailWidgetController(QWidget* parentWidget, QObject* parent);
    ~QuestionDetailWidgetController() override;

    QWidget* Widget() override;
    void Show();
    void SetQuestionData(const HDKTLessonQuestionData& question);
    void DownloadPicture(QString id, QString url);

    QuestionDetailWidget* Window() const { return m_window; }
    HDKTLessonQuestionData Question() const { return m_question; }

private:
    void OnPictureDownloaded(const HttpDownloadPair& pair);
    void OnPictureDecoded(const QString& id, const QImage& image);

    HDKTLessonQuestionData m_question;
    QPointer<QuestionDetailWidget> m_window;
    QPointer<HttpDownloadCacheManager> m_downloader;
    PictureDecoder* m_decoder = nullptr;
};
