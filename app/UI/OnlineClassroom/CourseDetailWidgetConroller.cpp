/*
 * Loads a lesson's statistics and feeds them to the window. Two requests run side by side: the
 * summary fills the strip, the question list rebuilds the model. In an online lesson the chosen
 * segment is an index into the member list and decides the class id both requests ask for. Missing
 * stem pictures go through the downloader and then the decoder, with the question id as the key
 * all the way, and end in a cache and on their card.
 */
#include "CourseDetailWidgetConroller.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtDebug>

#include "BoxAddress.h"
#include "CourseDetailItemModel.h"
#include "CoursePreviewWidget.h"
#include "CustomSegmentWidget.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"
#include "PictureDecoder.h"

namespace {
constexpr int kLessonModeOnline = 2;
constexpr int kLessonKindLeading = 1;
constexpr int kLessonKindMember = 2;
constexpr int kHDKTSignIn = 2;
constexpr int kMasterClassroom = 1;
// CourseDetailWidget compares with the same text when it picks the title, so the two constants
// must stay equal.
const QString kAllMember = QStringLiteral("allMember");
const QSize kMinimumSize(864, 630);
// Ours: a card shows its stem at 400 x 225; twice that keeps it sharp.
const QSize kMaxPicture(800, 450);

using kr::Text;
DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }
}  // namespace

CourseDetailWidgetConroller::CourseDetailWidgetConroller(QWidget*, QObject* parent) : KRWidgetController(parent) {
    qRegisterMetaType<HDKTLessonQuestionData>("HDKTLessonQuestionData");
    qRegisterMetaType<OLCRAttendClass>("OLCRAttendClass");
    // Read once: the mode at construction decides between the segment bar and the plain view for
    // this object's whole life.
    m_online = Data()->GetHDKTLessonHeaderData().GetLessonMode() == kLessonModeOnline;
}

// The window and both requests have no parent and are freed here; a running download is cancelled
// before its manager goes. The model and the decoder are children of this object and follow later,
// so the model outlives the view that uses it.
CourseDetailWidgetConroller::~CourseDetailWidgetConroller() {
    SetWidget(nullptr);
    delete m_window.data();
    delete m_summary;
    delete m_questions;
    if (m_downloader) m_downloader->Cancel();
    delete m_downloader.data();
}

CourseDetailItemModel* CourseDetailWidgetConroller::Model() {
    if (!m_model) m_model = new CourseDetailItemModel(this);
    return m_model;
}

QWidget* CourseDetailWidgetConroller::Widget() {
    if (!m_window) {
        // Without a parent this is a window of its own, with its own title bar buttons.
        m_window = new CourseDetailWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        m_window->setWindowTitle(Text(1024));
        m_window->HeadView()->SetTitle(Text(1024));
        QVBoxLayout* layout = m_window->MainLayout();
        QScrollArea* scroll = m_window->ScrollArea();
        QWidget* content = m_window->ContentWidget();
        content->setMinimumSize(kMinimumSize);
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->addWidget(m_window->PreviewWidget());
        contentLayout->addWidget(m_window->GetListView());
        // The content has its layout by now, which QScrollArea needs before it takes the widget
        // over.
        scroll->setWidget(content);
        layout->addWidget(scroll);
        m_window->setLayout(layout);
        m_window->setStyleSheet(
            KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("course_detail_widget.qss")));
        m_window->GetListView()->setModel(Model());
        m_window->setMinimumSize(kMinimumSize);
        // The window does not know which classroom is selected, so the member is added on the way
        // out.
        connect(m_window, &CourseDetailWidget::jumpCurrentQuestion, this,
                [this] { emit jumpCurrentQuestion(SelectedMember()); });
        connect(m_window, &CourseDetailWidget::jumpSignin, this, &CourseDetailWidgetConroller::jumpSignin);
        connect(m_window, &CourseDetailWidget::segmentClicked, this, &CourseDetailWidgetConroller::onSegmentClicked);
        connect(m_window, &CourseDetailWidget::showQuestion, this,
                [this](HDKTLessonQuestionData que) { emit showQuestion(que, SelectedMember()); });
        SetWidget(m_window);
    }
    return m_window;
}

// Outside an online lesson, or with a selection that no longer fits the list, the result is a
// default member. Its empty uuid makes SetCourseInfo choose the class and subject title.
OLCRAttendClass CourseDetailWidgetConroller::SelectedMember() const {
    if (!m_online || m_selected < 0 || m_selected >= m_members.size()) return OLCRAttendClass();
    return m_members.at(m_selected);
}

void CourseDetailWidgetConroller::Show() {
    KRWidgetController::Show();
    m_window->show();
    LoadStatistics();
}

// Created on first use and kept, so a later load reuses the object with the class id it last got.
// Its answers arrive in the callbacks below.
KTGetCourseInfoManager* CourseDetailWidgetConroller::SummaryRequest() {
    if (!m_summary) {
        m_summary = new KTGetCourseInfoManager;
        m_summary->SetCallback(this);
    }
    return m_summary;
}

KTGetQueListManager* CourseDetailWidgetConroller::QuestionRequest() {
    if (!m_questions) {
        m_questions = new KTGetQueListManager;
        m_questions->SetCallback(this);
    }
    return m_questions;
}

void CourseDetailWidgetConroller::LoadStatistics() {
    // Called for its side effect: the lines below use m_window directly and need it built.
    Widget();
    // A lesson that is not online has no segments, and both requests go out with an empty class
    // id.
    if (!m_online) {
        SummaryRequest()->SetClassId(QString());
        m_summary->OnClassIdChanged();
        m_summary->LoadData();
        QuestionRequest()->SetClassId(QString());
        m_questions->OnClassIdChanged();
        m_questions->LoadData();
        return;
    }
    OLCRAttendClass all;
    all.SetEduUuid(kAllMember);
    // The "all" entry comes first, so a segment's id is also its index in m_members, with 0 for
    // all classrooms.
    m_members = QList<OLCRAttendClass>{all} + OVManager::ShareInstance()->GetOLCRRoom().GetMemberList();
    CustomSegmentWidget* bar = m_window->SegmentWidget();
    for (int i = 0; i < m_members.size(); ++i) {
        const OLCRAttendClass& member = m_members.at(i);
        QString text;
        if (member.GetEduUuid() == kAllMember) text = Text(1419);
        else if (member.GetLessonIdentityType() == kMasterClassroom) text = Text(1421);
        else text = Text(1420).arg(OVManager::ShareInstance()->SlaveClassNumber(member));
        bar->SetButtonText(text, i);
    }
    // The bar keeps the buttons of a longer, earlier member list: only the present ones show.
    for (int i = 0; i < bar->ButtonCount(); ++i) bar->Button(i)->setVisible(i < m_members.size());
    QVBoxLayout* layout = m_window->MainLayout();
    // Statistics can be loaded again while the bar is already in the layout, so it is taken out
    // before it goes back to the top.
    layout->removeWidget(bar);
    layout->insertWidget(0, bar, 0, Qt::AlignCenter);
    bar->show();
    // The segment that is loaded is the one the bar marks: the one chosen before, while it lasts.
    const int segment = m_selected < m_members.size() ? m_selected : 0;
    {
        // A signal from the bar at this point would reach onSegmentClicked and load everything
        // twice; the call below does it once.
        const QSignalBlocker quiet(bar);
        bar->SetButtonSelected(segment);
    }
    onSegmentClicked(segment);
}

void CourseDetailWidgetConroller::onSegmentClicked(int id) {
    if (id < 0 || id >= m_members.size()) return;
    // Set before the requests leave, because OnSummary asks SelectedMember() whose numbers it is
    // showing.
    m_selected = id;
    const OLCRAttendClass member = m_members.at(id);
    QString classId;
    if (member.GetEduUuid() != kAllMember) {
        const QList<OLCRClass> classes = member.GetClassList();
        // A classroom without a class has nothing to ask for: the grid is emptied, the strip gets
        // zeros and no request is sent.
        if (classes.isEmpty()) {
            Model()->clear();
            Widget();
            m_window->UpdateListViewHeight(0);
            m_window->SetCourseInfo(KTCourseInfoData(), member);
            return;
        }
        // The first class stands for the whole classroom. For the "all" entry the id stays empty.
        classId = classes.first().GetClassId();
    }
    QuestionRequest()->SetClassId(classId);
    m_questions->OnClassIdChanged();
    SummaryRequest()->SetClassId(classId);
    m_summary->OnClassIdChanged();
    m_questions->LoadData();
    m_summary->LoadData();
}

// Repeats both requests with the class ids they already hold, leaving the segments and the
// selection as they are.
void CourseDetailWidgetConroller::LoadCourse() {
    SummaryRequest()->LoadData();
    QuestionRequest()->LoadData();
}

void CourseDetailWidgetConroller::OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) {
    if (manager != m_summary && manager != m_questions) return;
    if (!m_window) return;
    // A refusal is a failure: the view keeps what it shows.
    if (response->GetResult() != 0) {
        ShowFailure(response);
        return;
    }
    // The casts rest on the check at the top: each manager is matched with its own response type.
    if (manager == m_summary) OnSummary(static_cast<KTGetCourseInfoResponse*>(response));
    else OnQuestions(static_cast<KTGetQueListResponse*>(response));
}

void CourseDetailWidgetConroller::OnCallApiDidFailed(ApiManager* manager, ApiResponse* response) {
    // A cancelled request is no failure to tell the user about, so it ends here without a toast.
    if ((manager != m_summary && manager != m_questions) || !m_window || response->isCanceled()) return;
    ShowFailure(response);
}

void CourseDetailWidgetConroller::ShowFailure(ApiResponse* response) {
    m_window->DismissLoading();
    // A time-out or an unreadable answer carries no message of the box: its reason stands in.
    m_window->ShowToast(response->GetMessage().isEmpty() ? response->GetReason() : response->GetMessage());
}

void CourseDetailWidgetConroller::OnSummary(KTGetCourseInfoResponse* response) {
    CoursePreviewWidget* strip = m_window->PreviewWidget();
    // Outside an online lesson the strip can be clicked at any time.
    if (!m_online) {
        strip->ArrowLabel()->setVisible(true);
        strip->SetJumpEnabled(true);
        m_window->SetCourseInfo(response->GetData(), OLCRAttendClass());
        return;
    }
    const OLCRAttendClass member = SelectedMember();
    m_window->SetCourseInfo(response->GetData(), member);
    const int kind = Data()->GetHDKTLessonHeaderData().GetType();
    bool clickable = false;
    // During sign-in a lesson of the member kind offers no jump at all. Otherwise it is offered on
    // the segment of this box's own classroom and, in a leading lesson, on the "all" segment too.
    // An empty own uuid must not count as a match with a member that has none either.
    if (!(kind == kLessonKindMember && Data()->GetHDKTStatus() == kHDKTSignIn)) {
        const QString own = OVManager::ShareInstance()->GetMyClassroom().GetEduUuid();
        clickable = (kind == kLessonKindLeading && member.GetEduUuid() == kAllMember) ||
                    (!own.isEmpty() && member.GetEduUuid() == own);
    }
    strip->ArrowLabel()->setVisible(clickable);
    strip->SetJumpEnabled(clickable);
}

void CourseDetailWidgetConroller::OnQuestions(KTGetQueListResponse* response) {
    // mid() returns the whole list when it is shorter than the limit.
    const QList<HDKTLessonQuestionData> list = response->GetQueList().mid(0, kMaxQuestions);
    const int n = list.size();
    m_window->UpdateListViewHeight(n);
    CourseDetailItemModel* model = Model();
    // Drops the old header and cards; pictures already fetched survive in m_pictures and are put
    // on the new cards below.
    model->clear();
    auto* header = new QStandardItem;
    header->setData(CourseDetailItemModel::KindHeader, CourseDetailItemModel::KindRole);
    header->setData(Text(1398), CourseDetailItemModel::DataRole);
    model->appendRow(header);
    QLabel* count = m_window->PreviewWidget()->CountLabel();
    // An empty list writes 0 only into a label that has no text yet; otherwise the earlier count
    // stays.
    if (n > 0 || count->text().isEmpty()) count->setText(QStringLiteral("%1").arg(n));
    const QString ipv4 = Data()->GetDevice().GetIpv4();
    for (int i = 0; i < n; ++i) {
        const HDKTLessonQuestionData& question = list.at(i);
        const QString key = QStringLiteral("%1").arg(question.GetLessonQuestionId());
        const QPixmap picture = m_pictures.value(key);
        // An empty entry marks the question as known, and the check keeps a picture already there
        // from being overwritten.
        if (!m_pictures.contains(key)) m_pictures.insert(key, QPixmap());
        const QString thumb = question.GetStemContentThumb();
        // Only a question that names a picture and has none cached is fetched, so one that failed
        // is tried again at the next load.
        if (picture.isNull() && !thumb.isEmpty())
            StartDownloadQuestionPic(key, BoxLessonPictureUrl(ipv4, thumb).toString(QUrl::FullyEncoded));
        auto* card = new QStandardItem;
        card->setData(CourseDetailItemModel::KindQuestion, CourseDetailItemModel::KindRole);
        card->setData(QVariant::fromValue(question), CourseDetailItemModel::DataRole);
        card->setData(key, CourseDetailItemModel::KeyRole);
        // Numbers run down the list: of 5 questions the first card gets 5 and the last gets 1.
        card->setData(n - i, CourseDetailItemModel::NumberRole);
        card->setData(picture, Qt::DecorationRole);
        model->appendRow(card);
    }
}

void CourseDetailWidgetConroller::StartDownloadQuestionPic(QString key, QString url) {
    qDebug() << "CourseDetailWidgetConroller::StartDownloadQuestionPic  " << key << url << "\n";
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this,
                &CourseDetailWidgetConroller::OnPictureDownloaded);
    }
    HttpDownloadPair pair;
    // The question id doubles as the download id, which is how the finished picture finds its card
    // again.
    pair.SetDownloadId(key);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    m_downloader->AddDownloadPair(pair);
    m_downloader->LoadData();
}

void CourseDetailWidgetConroller::OnPictureDownloaded(const HttpDownloadPair& pair) {
    if (!m_downloader) return;
    if (!m_decoder) {
        m_decoder = new PictureDecoder(kMaxPicture, PictureReader::Shown::Whole, this);
        connect(m_decoder, &PictureDecoder::decoded, this, &CourseDetailWidgetConroller::OnPictureDecoded);
    }
    // The id goes along with the data, since the decoder answers later through its signal and the
    // model may have been rebuilt by then.
    m_decoder->Decode(pair.GetDownloadId(), m_downloader->GetData());
}

void CourseDetailWidgetConroller::OnPictureDecoded(const QString& id, const QImage& image) {
    // An unreadable picture changes nothing: the card keeps the default background and the cache
    // its empty entry.
    if (image.isNull()) return;
    const QPixmap picture = QPixmap::fromImage(image);
    // Cached before the search, so the picture is kept even if its card is not in the model now.
    m_pictures.insert(id, picture);
    // The card of exactly this question: "12" is not the card of "123".
    CourseDetailItemModel* model = Model();
    // The header is a row of this model too, hence the test of the kind before the key. Setting
    // the data makes the view repaint that card.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        if (item && item->data(CourseDetailItemModel::KindRole).toInt() == CourseDetailItemModel::KindQuestion &&
            item->data(CourseDetailItemModel::KeyRole).toString() == id) {
            item->setData(picture, Qt::DecorationRole);
        }
    }
}
