/*
 * Drives the window of a write board or short answer: it turns the last answer record of the
 * question into grid cells and carries the window's signals to the box as requests. RefreshAnswers
 * rebuilds the grid from m_question, while OnStudentAnswer and the decoder slots update single
 * cells, found by account id. Live pictures take an indirect path: the timer asks for them, the
 * stream channel delivers them, a decoder puts them into the cache, and a later refresh shows
 * them. Final pictures are downloaded and decoded instead, then set on their cell directly.
 * Widget() has to have run before m_window or m_model is used, so the entry points call it or test
 * for null.
 */
#include "QuestionWriteWidgetController.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QListView>
#include <QPainter>
#include <QTimer>
#include <QtDebug>

#include "CommonTool.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "OVManager.h"
#include "PictureDecoder.h"
#include "PictureReader.h"
#include "QuestionTypes.h"
#include "QuestionWriteItemDelegate.h"
#include "QuestionWriteModel.h"
#include "WriteBoardThumbnailMessage.h"
#include "WriteDetailWidgetController.h"

namespace {
using namespace question_type;
constexpr int kStatusFinished = 3;
constexpr int kFinishedOrientation = 2;
// The same size as CellSize(1, 2); ApplyThumbnailSetting forces it once the question is finished.
const QSize kFinishedSize(200, 315);
const QSize kCardSize(270, 200);
// Measured along one unwrapped line. The card leaves 270 - 10 = 260 pixels for text, so 1900
// pixels wrap to a little over seven lines.
constexpr int kCardTextWidth = 1900;
// Ours: a cell is at most 820 pixels wide; a thumbnail is kept at most at this size.
const QSize kMaxThumbnail(1024, 1024);
constexpr int kMaxAnswerRecords = 16;  // ours, as the statistics window

// Works on its own copy and limits what one question can make the grid hold. The newest records
// are kept, as the last one is displayed: of 20 records the first 4 go and 16 stay. Within a
// record the first kMaxAnswersPerRecord answers are kept.
HDKTLessonQuestionData Bounded(HDKTLessonQuestionData question) {
    QList<HDKTAnswerRecordData> records = question.GetAnswerRecords();
    if (records.size() > kMaxAnswerRecords) records = records.mid(records.size() - kMaxAnswerRecords);
    for (HDKTAnswerRecordData& record : records) {
        record.SetStudentAnswers(
            record.GetStudentAnswers().mid(0, QuestionWriteWidgetController::kMaxAnswersPerRecord));
    }
    question.SetAnswerRecords(records);
    return question;
}

// Cells are found by their text, which is the student account id given to the QStandardItem
// constructor. Returns null when the student has no cell, which is normal for another class or an
// empty short answer.
QStandardItem* FirstItem(QuestionWriteModel* model, const QString& id) {
    const QList<QStandardItem*> items = model->findItems(id, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}
}  // namespace

QuestionWriteWidgetController::QuestionWriteWidgetController(QWidget* parentWidget, QObject* parent)
    : QuestionBaseWidgetController(parentWidget, parent) {}

QuestionWriteWidgetController::~QuestionWriteWidgetController() {
    // Cleared first, so that the base class, whose destructor runs after this one, keeps no
    // pointer to the deleted window.
    m_frame = nullptr;
    // The detail was created with the window as its parent widget, so it goes before the window.
    delete m_detail;
    m_detail = nullptr;
    // A QPointer: if the parent window has already deleted the widget, this is a delete of null
    // and does nothing.
    delete m_window;
    delete m_cast;
    delete m_castNotify;
    delete m_writeSet;
    delete m_writeSetNotify;
    delete m_writeGet;
    delete m_thumbnailList;
    delete m_stream;
    delete m_finalPictures;
    if (m_timer) m_timer->stop();  // a child: it goes with this controller
}

// Creates the window on first use, and again if its parent has deleted it, since m_window is then
// null. Creation also installs the filter and connects the signals, so these happen once per
// window.
QWidget* QuestionWriteWidgetController::Widget() {
    if (!m_window) {
        m_window = new QuestionWriteWidget(m_parentWidget);
        // The model belongs to the controller, not the window, so a second window gets the same
        // model with its cells.
        if (!m_model) m_model = new QuestionWriteModel(this);
        m_window->SetModel(m_model);
        m_window->setMinimumSize(862, 636);
        m_frame = m_window;
        m_watched = m_window;
        m_window->installEventFilter(this);
        SetWidget(m_window);
        WidgetConnect();
    }
    return m_window;
}

void QuestionWriteWidgetController::WidgetConnect() {
    connect(m_window, &QuestionWriteWidget::thumbnailSize, this, &QuestionWriteWidgetController::SendWriteSet);
    connect(m_window, &QuestionWriteWidget::castDevice, this, &QuestionWriteWidgetController::HandleCastDevice);
    connect(m_window, &QuestionWriteWidget::showDetail, this, &QuestionWriteWidgetController::OpenAnswerDetail);
    // The cells are rebuilt when compare mode is switched, so that their SelectedRole agrees with
    // the window's selection again.
    connect(m_window, &QuestionWriteWidget::setCompareMode, this, [this](bool) { RefreshAnswers(); });
    QuestionBaseWidgetController::WidgetConnect();
}

void QuestionWriteWidgetController::LoadQuestion() {
    QuestionBaseWidgetController::LoadQuestion();
    // Each load subscribes again, as the frame's own subscriptions do (a reconnection loads again).
    Manager(m_writeSetNotify)->LoadData();
    Manager(m_stream)->LoadData();
    Manager(m_castNotify)->LoadData();
    const int type = m_question.GetQuestionType();
    // The reply reaches OnCallApiDidSuccess, which passes the size and orientation to
    // ApplyThumbnailSetting. Other question types have no such setting to ask for.
    if (type == kWriteBoard || type == kShortAnswer) Manager(m_writeGet)->LoadData();
}

bool QuestionWriteWidgetController::Finished() const { return m_question.GetCurrentStatus() == kStatusFinished; }

// The question is bounded before the base class gets it, so the code below works on the shortened
// lists. The delegate is told about the finished state, permission and rotation before
// RefreshAnswers fills the grid.
void QuestionWriteWidgetController::SetQuestionData(const HDKTLessonQuestionData& question) {
    QuestionBaseWidgetController::SetQuestionData(Bounded(question));
    Widget();
    const int type = m_question.GetQuestionType();
    m_window->SetQuestionType(type);
    m_window->HeadView()->SetTitle(kr::Text(type == kShortAnswer ? 1076 : 1075));
    QuestionWriteItemDelegate* delegate = m_window->Delegate();
    delegate->SetBFromKTDetail(Finished());
    delegate->SetBAllowOperate(m_mayOperate);
    delegate->UpdateRotation(type, m_window->Orientation());
    RefreshAnswers();
}

void QuestionWriteWidgetController::SetSegments(const QStringList& titles) {
    if (!m_window) return;
    m_window->SetSegments(titles);
    // The chosen segment is kept if it still exists: index 3 with only two titles falls back to 0.
    m_window->SelectMemberSegment(m_memberIndex < titles.size() ? m_memberIndex : 0);
}

// An unknown key gives a null pixmap, the same as a picture that could not be decoded; callers
// test isNull().
QPixmap QuestionWriteWidgetController::ThumbnailForKey(const QString& key) const { return m_cache.value(key); }

// m_cacheOrder holds the same keys as m_cache, so both must change together. With 1000 keys
// stored, a new one first removes the key at the front. Storing a known key again replaces its
// picture but not its place, so eviction follows the order of first arrival.
void QuestionWriteWidgetController::Cache(const QString& key, const QPixmap& picture) {
    if (!m_cache.contains(key)) {
        if (m_cache.size() >= kMaxCachedThumbnails && !m_cacheOrder.isEmpty()) m_cache.remove(m_cacheOrder.takeFirst());
        m_cacheOrder << key;
    }
    m_cache.insert(key, picture);
}

// Made on the first live picture and then reused, so the decoded signal is connected once and a
// picture is not cached twice.
PictureDecoder* QuestionWriteWidgetController::ThumbnailDecoder() {
    if (!m_thumbnailDecoder) {
        m_thumbnailDecoder = new PictureDecoder(kMaxThumbnail, PictureReader::Shown::Small, this);
        // An undecodable picture is kept empty.
        connect(m_thumbnailDecoder, &PictureDecoder::decoded, this,
                [this](const QString& key, const QImage& picture) { Cache(key, QPixmap::fromImage(picture)); });
    }
    return m_thumbnailDecoder;
}

// Rebuilds the grid from the last answer record. Without a question id or a record it returns
// early and leaves the present cells alone. Short answers become drawn cards; write boards get a
// cell per answer of the selected class, with a cached picture if there is one.
void QuestionWriteWidgetController::RefreshAnswers() {
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    if (m_question.GetLessonQuestionId().isEmpty() || records.isEmpty()) return;
    Widget();
    const QList<HDKTStudentAnswerData> answers = records.last().GetStudentAnswers();
    m_window->SetAnswerCount(answers.size());
    if (!m_window->CompareMode()) m_window->SetCommitCount(0, answers.size());
    m_window->SetQuestionData(m_question);
    // Deletes the existing items, so no QStandardItem pointer may be held across a refresh; other
    // methods look the cell up again by id.
    m_model->clear();
    const int type = m_question.GetQuestionType();
    const bool finished = Finished();
    // A failed final picture is asked for again at each refresh.
    if (m_finalPictures) m_finalPictures->ClearFailed();
    QStringList accounts;
    for (const HDKTStudentAnswerData& answer : answers) {
        if (!IsAnswerInSelectedClass(answer)) continue;
        if (type == kShortAnswer) {
            // A student who has written nothing gets no card. value(0) gives an empty string for
            // an empty list, so this is also right without any answer item.
            if (!answer.GetAnswerItemList().value(0).isEmpty()) AddShortAnswer(answer);
            continue;
        }
        if (type != kWriteBoard) continue;
        const QString id = answer.GetStudentAccountId();
        auto* item = new QStandardItem(id);
        item->setData(QVariant::fromValue(answer), QuestionWriteModel::AnswerRole);
        item->setSizeHint(m_thumbnailSize);
        item->setData(answer.GetHighlighted(), QuestionWriteModel::HighlightRole);
        HDKTStudentAccount account;
        account.SetStudentAccountType(answer.GetStudentAccountType());
        account.SetStudentAccountId(id);
        // The selection lives in the window and not in the model, so it survives the clear() above
        // and is marked again here.
        item->setData(m_window->IndexOfSelected(account) >= 0, QuestionWriteModel::SelectedRole);
        if (finished) {
            const QPixmap picture = ThumbnailForKey(id);
            // Final pictures are cached under the account id. If one is missing and has an address
            // it is fetched, and the cell stays without a picture until OnFinalPictureDecoded
            // finds it.
            if (picture.isNull() && !answer.GetAnswerItems().isEmpty()) {
                DownloadFinalPicture(answer);
            } else {
                item->setData(picture, Qt::DecorationRole);
            }
        } else {
            // Live pictures are cached by class and device, because the stream message carries
            // those and no account id is used for it. The key must be built as in the stream
            // handler, or the lookup finds nothing.
            const QPixmap picture = ThumbnailForKey(WriteBoardThumbnailMessage::Key(answer.GetClassId(), answer.GetDeviceId()));
            if (!picture.isNull()) item->setData(picture, Qt::DecorationRole);
            accounts << id;
        }
        m_model->appendRow(item);
    }
    // The list for the next request is replaced on each such refresh, so it follows the selected
    // class. The timer is made once and started below only if the window is visible.
    if (type == kWriteBoard && !finished) {
        m_thumbnailAccounts = accounts;
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(kThumbnailIntervalMs);
            connect(m_timer, &QTimer::timeout, this, &QuestionWriteWidgetController::OnThumbnailTimeout);
        }
    }
    UpdateThumbnailTimer();
    UpdateClassCommitCounts();
}

// Starts at most one download per student: m_downloading holds the id from here until the picture
// is decoded, dropped or failed. Without it, each refresh would ask again for a picture still on
// its way.
void QuestionWriteWidgetController::DownloadFinalPicture(const HDKTStudentAnswerData& answer) {
    const QString id = answer.GetStudentAccountId();
    if (m_downloading.contains(id) || !IsOnBox(answer.GetAnswerItems())) return;
    if (!m_finalPictures) {
        m_finalPictures = new HttpDownloadCacheManager(this);
        connect(m_finalPictures, &HttpDownloadCacheManager::finishedOne, this,
                &QuestionWriteWidgetController::OnThumbnailDownloaded);
        // Removing the mark lets a later refresh try again, after it has cleared the failed
        // entries.
        connect(m_finalPictures, &HttpDownloadCacheManager::failedOne, this,
                [this](const HttpDownloadPair& pair) { m_downloading.remove(pair.GetDownloadId()); });
    }
    m_downloading.insert(id);
    HttpDownloadPair pair;
    pair.SetDownloadId(id);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(answer.GetAnswerItems());
    pair.OnDownloadUrlChanged();
    m_finalPictures->AddDownloadPair(pair);
    m_finalPictures->LoadData();
}

void QuestionWriteWidgetController::OnThumbnailDownloaded(const HttpDownloadPair& pair) {
    const QString id = pair.GetDownloadId();
    // Stays "downloading" until decoded, so that a refresh meanwhile does not fetch it again.
    if (!m_finalDecoder) {
        m_finalDecoder = new PictureDecoder(kMaxThumbnail, PictureReader::Shown::Small, this);
        connect(m_finalDecoder, &PictureDecoder::decoded, this, &QuestionWriteWidgetController::OnFinalPictureDecoded);
        // A dropped picture never reaches the decoded slot, so its mark must be removed here, or
        // that student's picture would not be fetched again.
        connect(m_finalDecoder, &PictureDecoder::dropped, this, [this](const QString& key) { m_downloading.remove(key); });
    }
    // GetData() takes no id, so the bytes are read here, in the slot that reports this pair.
    m_finalDecoder->Decode(id, m_finalPictures->GetData());
}

// The mark goes even when decoding failed, so the next refresh can fetch again. The picture is
// cached even if its cell is gone, for instance after a change of class, and is then there when
// the cell returns.
void QuestionWriteWidgetController::OnFinalPictureDecoded(const QString& id, const QImage& image) {
    m_downloading.remove(id);
    if (image.isNull()) return;
    const QPixmap picture = QPixmap::fromImage(image);
    if (QStandardItem* item = FirstItem(m_model, id)) item->setData(picture, Qt::DecorationRole);
    Cache(id, picture);
}

bool QuestionWriteWidgetController::eventFilter(QObject* watched, QEvent* event) {
    // When a widget is shown or hidden by the program, Qt changes its visible flag before sending
    // the event, so isVisible() already gives the new state to the timer check.
    if (watched == m_watched && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        UpdateThumbnailTimer();
    return QuestionBaseWidgetController::eventFilter(watched, event);
}

bool QuestionWriteWidgetController::ThumbnailsWanted() const {
    return m_watched && m_watched->isVisible() && m_question.GetQuestionType() == kWriteBoard && !Finished() &&
           !m_thumbnailAccounts.isEmpty();
}

// Can be called at any time. A running timer is not started again, because start() would begin a
// new 5000 ms wait and frequent refreshes could keep pushing the request back.
void QuestionWriteWidgetController::UpdateThumbnailTimer() {
    if (!m_timer) return;
    if (!ThumbnailsWanted())
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

// Asks first and refreshes second. The refresh shows pictures that arrived since the last one;
// those asked for now come later on the stream and appear at the next refresh, normally one
// interval on.
void QuestionWriteWidgetController::OnThumbnailTimeout() {
    if (!ThumbnailsWanted()) {
        if (m_timer) m_timer->stop();
        return;
    }
    RequestThumbnails(m_thumbnailAccounts);
    RefreshAnswers();
}

// Sends the request without waiting for pictures, which arrive on the stream channel. Finished
// questions are skipped because their pictures are downloaded instead.
void QuestionWriteWidgetController::RequestThumbnails(const QStringList& accountIds) {
    if (Finished() || accountIds.isEmpty()) return;
    HDKTStudentWriteBoardAnswerThumbnailListManager* list = Manager(m_thumbnailList);
    list->SetData(accountIds);
    list->LoadData();
}

// Puts one pushed answer into the last record and updates just its cell, without rebuilding the
// grid.
void QuestionWriteWidgetController::OnStudentAnswer(const HDKTStudentAnswerData& answer) {
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    const QString id = answer.GetStudentAccountId();
    if (!records.isEmpty()) {
        bool known = false;
        const QList<HDKTStudentAnswerData> answers = records.last().GetStudentAnswers();
        for (const HDKTStudentAnswerData& a : answers) known = known || a.GetStudentAccountId() == id;
        // A full record still accepts changes from students already in it; with 2000 answers only
        // an unknown student is turned away.
        if (!known && answers.size() >= kMaxAnswersPerRecord) return;
    }
    // Stored before the cell is touched, since the next refresh rebuilds from m_question and would
    // otherwise bring back the older answer.
    m_question.UpdateStudentAnswer(records.size() - 1, answer);
    Widget();
    const int type = m_question.GetQuestionType();
    if (type == kWriteBoard) {
        // An answer without a cell (another class, or not yet listed) is asked for at the next refresh.
        if (QStandardItem* item = FirstItem(m_model, id)) {
            item->setData(QVariant::fromValue(answer), QuestionWriteModel::AnswerRole);
            // Asks for this student's new picture at once instead of waiting for the timer.
            RequestThumbnails({id});
        }
    } else if (type == kShortAnswer) {
        const bool shown = FirstItem(m_model, id) != nullptr;
        // A card already shown is redrawn even if the answer has become empty, but an empty answer
        // does not create a new card.
        if (IsAnswerInSelectedClass(answer) && (shown || !answer.GetAnswerItemList().value(0).isEmpty()))
            AddShortAnswer(answer);
        // An open detail showing this student gets the new answer too, with the orientation the
        // detail window has now.
        if (m_detail && m_detail->CurrentAnswer().GetStudentAccountId() == id && m_detail->Window())
            m_detail->SetAnswer(answer, m_detail->Window()->Orientation());
    }
    UpdateClassCommitCounts();
}

// Draws the answer text onto a white picture, then adds a cell or updates the student's existing
// one, so calling it again for the same student makes no duplicate.
void QuestionWriteWidgetController::AddShortAnswer(const HDKTStudentAnswerData& answer) {
    QPixmap card(kCardSize);
    card.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is copied into the item.
        QPainter painter(&card);
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(QStringLiteral("#333333")));
        // Elided with the metrics of the font set above, so the font must be set first. drawText
        // then wraps the shortened text inside the card.
        const QString text =
            painter.fontMetrics().elidedText(answer.GetAnswerItemList().value(0), Qt::ElideRight, kCardTextWidth);
        painter.drawText(card.rect().adjusted(5, 5, -5, -5), Qt::TextWordWrap, text);
    }
    const QString id = answer.GetStudentAccountId();
    // A known avatar is used at once. Otherwise its download is started if there is an address,
    // and the student photo stands in; SetStudentAvatar can replace it in the cell later.
    QPixmap head = OVManager::ShareInstance()->GetDataCenter()->GetHDKTAvatar(id);
    if (head.isNull()) {
        if (!answer.GetHeadimgurl().isEmpty()) StartDownloadAvatar(id, answer.GetHeadimgurl());
        head = StudentPhoto(id, answer.GetStudentPhoto());
    }
    QStandardItem* item = FirstItem(m_model, id);
    if (!item) {
        item = new QStandardItem(id);
        item->setData(QVariant::fromValue(answer), QuestionWriteModel::AnswerRole);
        item->setSizeHint(m_thumbnailSize);
        item->setData(card, Qt::DecorationRole);
        item->setData(answer.GetHighlighted(), QuestionWriteModel::HighlightRole);
        item->setData(head, QuestionWriteModel::AvatarRole);
        HDKTStudentAccount account;
        account.SetStudentAccountType(answer.GetStudentAccountType());
        account.SetStudentAccountId(id);
        item->setData(m_window->IndexOfSelected(account) >= 0, QuestionWriteModel::SelectedRole);
        m_model->appendRow(item);
    } else {
        // An existing cell takes the new answer and card; its size, highlight, avatar and
        // selection stay as they are.
        item->setData(QVariant::fromValue(answer), QuestionWriteModel::AnswerRole);
        item->setData(card, Qt::DecorationRole);
    }
    const QList<HDKTAnswerRecordData> records = m_question.GetAnswerRecords();
    const int count = records.isEmpty() ? 0 : records.last().GetStudentAnswers().size();
    m_window->SetAnswerCount(count);
    // Shows cards against answers in the record, for example 12 of 30. In compare mode this count
    // is left untouched.
    if (!m_window->CompareMode()) m_window->SetCommitCount(m_model->rowCount(), count);
}

void QuestionWriteWidgetController::SetStudentAvatar(const QString& studentAccountId, const QPixmap& avatar) {
    // No model exists until the window is first made; an avatar arriving before then is ignored
    // here.
    if (!m_model) return;
    if (QStandardItem* item = FirstItem(m_model, studentAccountId)) item->setData(avatar, QuestionWriteModel::AvatarRole);
}

// Rows are sizes and columns are orientations, both counted from 1: size 2 in orientation 1 reads
// kSizes[1][0], 406 by 303. Size 0 or orientation 4 is outside the table and returns current.
QSize QuestionWriteWidgetController::CellSize(int size, int orientation, const QSize& current) {
    static const QSize kSizes[3][2] = {{QSize(270, 200), QSize(200, 315)},
                                       {QSize(406, 303), QSize(268, 405)},
                                       {QSize(820, 514), QSize(396, 598)}};
    if (size < 1 || size > 3 || (orientation != 1 && orientation != 2)) return current;
    return kSizes[size - 1][orientation - 1];
}

// Makes the grid follow the setting reported by the box, from a reply or a push.
void QuestionWriteWidgetController::ApplyThumbnailSetting(int size, int orientation) {
    Widget();
    QSize cell = CellSize(size, orientation, m_thumbnailSize);
    m_orientation = orientation;
    // A finished question ignores the reported orientation and cell size and uses fixed ones.
    if (Finished()) {
        m_orientation = kFinishedOrientation;
        cell = kFinishedSize;
    }
    // Kept for cells created later; the loop below resizes those already in the grid.
    m_thumbnailSize = cell;
    for (int row = 0; row < m_model->rowCount(); ++row) m_model->item(row)->setSizeHint(cell);
    m_window->SetSizeIndex(size);
    m_window->SetOrientation(m_orientation);
    if (QAction* action = m_window->SizeAction(size)) action->setChecked(true);
    // Orientations 2 and 4 check the menu entry for 2, and other values the entry for 1.
    const bool portrait = m_orientation == 2 || m_orientation == 4;
    if (QAction* action = m_window->OrientationAction(portrait ? 2 : 1)) action->setChecked(true);
    // Reads the orientation back from the window, so it must come after SetOrientation.
    m_window->Delegate()->UpdateRotation(m_window->QuestionType(), m_window->Orientation());
    m_window->ListView()->reset();
}

// Sends the choice and shows the loading state, but changes no cell or menu. The grid changes when
// the setting comes back as a push and reaches ApplyThumbnailSetting.
void QuestionWriteWidgetController::SendWriteSet(int size, int orientation) {
    HDKTQuestionWriteSetData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.SetThumbnailSize(size);
    data.SetOrientation(orientation);
    HDKTQuestionWriteSetManager* set = Manager(m_writeSet);
    set->SetData(data);
    set->OnDataChanged();
    set->LoadData();
    m_window->ShowLoading();
}

// Serves both the grid window and the detail, whose castDevice signals are connected here.
void QuestionWriteWidgetController::HandleCastDevice(QList<HDKTStudentAccount>& list) {
    QStringList projections;
    for (const HDKTStudentAccount& account : list) projections << account.GetStudentAccountId();
    // Recorded now because the answer comes later, when compare mode may have changed;
    // RestoreAfterRefusal relies on both values.
    m_castFromCompare = m_window && m_window->CompareMode();
    m_castAccounts = list;
    HDKTQuestionCastData data;
    data.SetInteractiveLessonId(m_question.GetInteractiveLessonId());
    data.SetInteractiveQuestionId(m_question.GetLessonQuestionId());
    data.SetProjections(projections);
    HDKTQuestionCastManager* cast = Manager(m_cast);
    cast->SetData(data);
    cast->OnDataChanged();
    cast->LoadData();
    Widget();
    m_window->ShowLoading();
}

// One detail controller is reused from answer to answer until a cast push deletes it.
void QuestionWriteWidgetController::OpenAnswerDetail(const HDKTStudentAnswerData& answer) {
    if (!m_detail) {
        m_detail = new WriteDetailWidgetController(m_question.GetQuestionType(), m_question.GetCurrentStatus(), Widget());
        connect(m_detail, &WriteDetailWidgetController::castDevice, this, &QuestionWriteWidgetController::HandleCastDevice);
    }
    m_detail->SetAnswer(answer, m_orientation);
    m_detail->LoadAnswer();
    m_detail->ShowDetail();
    // Casting is offered only while the question goes on and the user may operate it.
    m_detail->SetCastVisible(!Finished() && m_mayOperate);
}

// A stamp of 0 or less means that the student has not answered yet.
QuestionWriteWidgetController::AnswerCount QuestionWriteWidgetController::CountOf(const HDKTStudentAnswerData& answer) const {
    return answer.GetAnsweredStamp() > 0 ? AnswerCount::Answered : AnswerCount::Pending;
}

// Takes the raw bytes of the stream channel. Other managers, other question types and messages
// that do not parse are ignored. The picture is not set on a cell here; it goes through the
// decoder into the cache.
void QuestionWriteWidgetController::OnCallApiDidSuccess(ApiManager* manager, const char* data, unsigned length) {
    if (manager != m_stream || m_question.GetQuestionType() != kWriteBoard) return;
    WriteBoardThumbnailMessage message;
    if (!WriteBoardThumbnailMessage::Parse(data, length, &message)) return;
    // Decoded once, off the GUI thread; a refresh only looks it up.
    ThumbnailDecoder()->Decode(WriteBoardThumbnailMessage::Key(message.classId, message.deviceId), message.picture);
}

// The manager pointer tells which response type was received, so each static_cast is valid only
// inside its own branch.
void QuestionWriteWidgetController::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager == m_writeGet || manager == m_writeSetNotify) {
        auto* answer = static_cast<HDKTQuestionWriteSetResponse*>(response);
        // A reply to the get request counts when its result is 0. The notify channel counts only
        // when the response is a push, so its other replies do not alter the grid.
        const bool pushedOrAnswered = manager == m_writeGet ? response->GetResult() == 0 : answer->GetPushed();
        if (pushedOrAnswered) ApplyThumbnailSetting(answer->GetData().GetThumbnailSize(), answer->GetData().GetOrientation());
    } else if (manager == m_writeSet || manager == m_cast) {
        // Ends the loading state begun by SendWriteSet or HandleCastDevice; the window may be gone
        // by now, hence the test.
        if (m_window) m_window->DismissLoading();
    } else if (manager == m_castNotify) {
        // A cast push loads the question again, hides this window and closes the detail. Replies
        // without a push do none of this.
        if (static_cast<HDKTQuestionCastNotifyResponse*>(response)->GetPushed()) {
            HDKTLessonQuestionManager* lesson = Manager(m_lessonQuestion);
            lesson->SetInteractiveQuestionId(m_question.GetLessonQuestionId());
            lesson->OnInteractiveQuestionIdChanged();
            lesson->LoadData();
            KRWidgetController::Hide();
            delete m_detail;
            // Set to null so that OpenAnswerDetail builds a new controller next time and
            // OnStudentAnswer does not use a deleted one.
            m_detail = nullptr;
        }
    }
    // The base class gets the response in every case, after the handling above.
    QuestionBaseWidgetController::OnCallApiDidSuccess(manager, response);
}

// As the frame's own requests: a cast or a setting that got no answer must not leave the window blocked.
bool QuestionWriteWidgetController::ShowsFailureOf(ApiManager* manager) const {
    return manager == m_writeSet || manager == m_cast || QuestionBaseWidgetController::ShowsFailureOf(manager);
}

// Gives the compare selection back after a refused cast, but only if that cast was made in compare
// mode; a refused cast of a single answer has no selection to restore.
void QuestionWriteWidgetController::RestoreAfterRefusal(ApiManager* manager) {
    // A refused size or orientation changed nothing here: the menus follow only the box's setting.
    if (manager == m_cast && m_window && m_castFromCompare) m_window->RestoreCompareSelection(m_castAccounts);
    QuestionBaseWidgetController::RestoreAfterRefusal(manager);
}
