/*
 * Drives one answer dialog: it makes the window on first use, fills it and feeds it from the box.
 * SetAnswer names the student and must come before LoadAnswer, which either downloads a finished
 * board's picture or asks the box to open a running board. Replies, pushes, downloads and decoded
 * pictures arrive later, so their handlers compare the student id with m_answer and drop what
 * belongs to someone else. Closing the dialog of a write board sends the box the closing flag.
 */
#include "WriteDetailWidgetController.h"

#include <QFrame>
#include <QPushButton>

#include "HandwritingWidget.h"
#include "HttpDownloadCacheManager.h"
#include "PictureDecoder.h"
#include "QuestionBaseWidgetController.h"
#include "QuestionTypes.h"

namespace {
constexpr int kStatusFinished = 3;
constexpr int kShowOpen = 2;
constexpr int kShowClose = 1;
// Degrees clockwise, that is a quarter turn to the left: a 1600 by 1200 picture is shown 1200 by
// 1600.
constexpr int kFinishedTurn = 270;
// Ours: a board picture is shown at most at the dialog's size; twice that keeps it sharp.
const QSize kMaxPicture(1600, 1600);
// The decoded pictures' keys: a student's final picture and the board so far.
const QString kFinalKey = QStringLiteral("final:");
const QString kBoardKey = QStringLiteral("board:");
}  // namespace

// The base gets no parent, so whoever makes this controller must also delete it; parentWidget is
// handed to the window alone.
WriteDetailWidgetController::WriteDetailWidgetController(int questionType, int currentStatus, QWidget* parentWidget)
    : KRWidgetController(nullptr), m_questionType(questionType), m_currentStatus(currentStatus),
      m_parentWidget(parentWidget) {
    connect(this, &KRWidgetController::widgetClosed, this, &WriteDetailWidgetController::OnClosed);
}

WriteDetailWidgetController::~WriteDetailWidgetController() {
    // m_window is a QPointer and already null if the parent widget destroyed the window first. The
    // decoder and the download are not deleted here because they were given this object as parent.
    delete m_window;
    delete m_show;
    delete m_showNotify;
}

QWidget* WriteDetailWidgetController::Widget() {
    if (!m_window) {
        m_window = new WriteDetailWidget(m_questionType, m_parentWidget);
        connect(m_window, &WriteDetailWidget::castDevice, this, [this](HDKTStudentAnswerData answer) {
            HDKTStudentAccount account;
            account.SetStudentAccountType(answer.GetStudentAccountType());
            account.SetStudentAccountId(answer.GetStudentAccountId());
            // A named list, because the signal takes a non-const reference and a temporary would
            // not bind to it.
            QList<HDKTStudentAccount> list{account};
            emit castDevice(list);
        });
        SetWidget(m_window);
    }
    return m_window;
}

void WriteDetailWidgetController::OnClosed() {
    if (m_questionType == question_type::kWriteBoard) RequestAnswerShow(kShowClose);
}

void WriteDetailWidgetController::SetAnswer(const HDKTStudentAnswerData& answer, int orientation) {
    m_answer = answer;
    Widget();
    m_window->SetAnswer(answer);
    m_window->SetOrientation(orientation);
    // Orientations 2 and 4 are the upright ones: 2 gives 347 by 547, while 1 gives 740 by 548.
    const bool portrait = orientation == 2 || orientation == 4;
    if (m_questionType != question_type::kShortAnswer) m_window->HandwritingView()->SetOrientation(orientation);
    m_window->Container()->setFixedSize(portrait ? QSize(347, 547) : QSize(740, 548));
}

void WriteDetailWidgetController::SetCastVisible(bool visible) {
    Widget();
    m_window->CastButton()->setVisible(visible);
}

void WriteDetailWidgetController::ShowDetail() {
    Widget();
    // Clears the previous student's picture before the window appears. A picture set before this
    // call is cleared too.
    if (m_questionType != question_type::kShortAnswer) m_window->SetBackground(QPixmap());
    Show();
    m_window->open();
}

void WriteDetailWidgetController::LoadAnswer() {
    if (m_questionType != question_type::kWriteBoard) return;
    if (!m_showNotify) {
        // Listening starts before the open request below, so points pushed right after it find a
        // receiver; later calls reuse the manager.
        m_showNotify = new HDKTStudentWriteBoardAnswerShowNotifyManager;
        m_showNotify->SetCallback(this);
        m_showNotify->LoadData();
    }
    if (m_currentStatus == kStatusFinished) {
        // One download at a time: an earlier student's late picture must not become this one's.
        delete m_download.data();
        if (!QuestionBaseWidgetController::IsOnBox(m_answer.GetAnswerItems())) return;
        auto* download = new HttpDownloadCacheManager(this);
        m_download = download;
        connect(download, &HttpDownloadCacheManager::finishedOne, this, &WriteDetailWidgetController::OnAnswerDownloaded);
        HttpDownloadPair pair;
        pair.SetDownloadId(m_answer.GetStudentAccountId());
        pair.OnDownloadIdChanged();
        pair.SetDownloadUrl(m_answer.GetAnswerItems());
        pair.OnDownloadUrlChanged();
        download->AddDownloadPair(pair);
        download->LoadData();
        return;
    }
    RequestAnswerShow(kShowOpen);
}

void WriteDetailWidgetController::RequestAnswerShow(int operatingFlag) {
    HDKTStudentWriteBoardAnswerShowRequestData data;
    data.SetOperatingFlag(operatingFlag);
    data.SetStudentAccountId(m_answer.GetStudentAccountId());
    if (!m_show) {
        m_show = new HDKTStudentWriteBoardAnswerShowManager;
        m_show->SetCallback(this);
    }
    m_show->SetData(data);
    m_show->OnDataChanged();
    m_show->LoadData();
}

void WriteDetailWidgetController::OnAnswerDownloaded(const HttpDownloadPair& pair) {
    // The sender is checked as well as the id, since a second download for the same student
    // carries the same id.
    if (!m_download || sender() != m_download || pair.GetDownloadId() != m_answer.GetStudentAccountId()) return;
    Pictures()->Decode(kFinalKey + pair.GetDownloadId(), m_download->GetData());
}

PictureDecoder* WriteDetailWidgetController::Pictures() {
    if (!m_pictures) {
        m_pictures = new PictureDecoder(kMaxPicture, PictureReader::Shown::Whole, this);
        connect(m_pictures, &PictureDecoder::decoded, this, &WriteDetailWidgetController::OnPictureDecoded);
    }
    return m_pictures;
}

void WriteDetailWidgetController::OnPictureDecoded(const QString& key, const QImage& image) {
    if (!m_window) return;
    const QString student = m_answer.GetStudentAccountId();
    if (key == kFinalKey + student) {
        // A final picture that cannot be decoded leaves the background as it is, whereas the board
        // so far falls back to one white pixel.
        if (image.isNull()) return;
        const int turn = m_questionType == question_type::kWriteBoard ? kFinishedTurn : 0;
        m_window->SetBackground(QPixmap::fromImage(image).transformed(QTransform().rotate(turn), Qt::SmoothTransformation));
    } else if (key == kBoardKey + student) {
        QPixmap background = QPixmap::fromImage(image);
        if (background.isNull()) {
            background = QPixmap(1, 1);
            background.fill(Qt::white);
        }
        m_window->HandwritingView()->SetBackground(background);
    }
}

void WriteDetailWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if ((manager != m_show && manager != m_showNotify) || !m_window || response->GetResult() != 0) return;
    // The cast rests on the check above, which lets through just the two managers that answer with
    // this type.
    auto* answer = static_cast<HDKTStudentWriteBoardAnswerShowResponse*>(response);
    if (manager == m_showNotify && !answer->GetPushed()) return;
    const HDKTStudentWriteBoardAnswerShowData data = answer->GetData();
    if (data.GetStudentAccountId() != m_answer.GetStudentAccountId()) return;
    HandwritingWidget* view = m_window->HandwritingView();
    if (manager == m_show) {
        WriteBoardAnswerData drawing = data.GetWriteBoardAnswer();
        drawing.SetPathPoints(drawing.GetPathPoints().mid(0, kMaxPoints));
        drawing.SetCurrentPathPoints(drawing.GetCurrentPathPoints().mid(0, kMaxPoints));
        view->SetDrawing(drawing);
        view->SetBoardSize(QSize(drawing.GetBoardWidth(), drawing.GetBoardHeight()));
        const QString picture = drawing.GetPicCache();
        if (!picture.isEmpty()) Pictures()->Decode(kBoardKey + m_answer.GetStudentAccountId(), QByteArray::fromBase64(picture.toLatin1()));
    } else {
        // A reference into the view, so the change below reaches its drawing without another
        // SetDrawing.
        WriteBoardAnswerData& drawing = view->Drawing();
        QList<WriteBoardPathPointsData> current = drawing.GetCurrentPathPoints();
        const QList<WriteBoardPathPointsData> latest = data.GetWriteBoardAnswer().GetLatestPoints();
        const int room = kMaxPoints - current.size() - drawing.GetPathPoints().size();
        // With 199,850 path points and 100 current ones there is room for 50, so the first 50 of
        // 80 new points are kept. The open reply cuts the two lists separately, so together they
        // can pass kMaxPoints and make room negative; without qMax, mid would take a negative
        // length as "to the end".
        current += latest.mid(0, qMax(0, room));
        drawing.SetCurrentPathPoints(current);
    }
    view->update();
}

void WriteDetailWidgetController::OnCallApiDidFailed(ApiManager*, ApiResponse*) {}
