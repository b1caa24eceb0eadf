#pragma once

#include <QMap>
#include <QPixmap>
#include <QPointer>

#include "ApiManagerCallback.h"
#include "CommonApi.h"
#include "CourseDetailWidget.h"
#include "KRWidgetController.h"

class CourseDetailItemModel;
class HttpDownloadCacheManager;
class PictureDecoder;

// The lesson statistics: loads the summary and the questions of the whole lesson or, in an online
// lesson, of the classroom chosen in the segment bar, and fetches each question's stem picture
// once. Clicks are reported: the running question, a finished one, the sign-in.
class CourseDetailWidgetConroller : public KRWidgetController, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kMaxQuestions = 500;  // ours: more than any lesson asks

    CourseDetailWidgetConroller(QWidget* parentWidget, QObject* parent);
    ~CourseDetailWidgetConroller() override;

    QWidget* Widget() override;
    void Show();
    void LoadStatistics();
    // Asks for the summary and the questions again, for the class they last asked about.
    void LoadCourse();

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;
    void OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) override;

    CourseDetailWidget* Window() const { return m_window; }
    CourseDetailItemModel* Model();
    int SelectedSegment() const { return m_selected; }
    QList<OLCRAttendClass> Members() const { return m_members; }
    bool IsOnline() const { return m_online; }

public slots:
    void onSegmentClicked(int id);

signals:
    void jumpCurrentQuestion(OLCRAttendClass member);
    void showQuestion(HDKTLessonQuestionData que, OLCRAttendClass member);
    void jumpSignin();

private:
    OLCRAttendClass SelectedMember() const;
    KTGetCourseInfoManager* SummaryRequest();
    KTGetQueListManager* QuestionRequest();
    void StartDownloadQuestionPic(QString key, QString url);
    void OnPictureDownloaded(const HttpDownloadPair& pair);
    void OnPictureDecoded(const QString& id, const QImage& image);
    void OnSummary(KTGetCourseInfoResponse* response);
    void OnQuestions(KTGetQueListResponse* response);
    void ShowFailure(ApiResponse* response);

    bool m_online = false;
    int m_selected = 0;
    QList<OLCRAttendClass> m_members;
    QMap<QString, QPixmap> m_pictures;
    QPointer<CourseDetailWidget> m_window;
    QPointer<CourseDetailItemModel> m_model;
    QPointer<HttpDownloadCacheManager> m_downloader;
    PictureDecoder* m_decoder = nullptr;  // the downloaded pictures, off the GUI thread
    KTGetCourseInfoManager* m_summary = nullptr;
    KTGetQueListManager* m_questions = nullptr;
};
