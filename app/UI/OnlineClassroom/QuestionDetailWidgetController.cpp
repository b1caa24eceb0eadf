/*
 * Fills the window of a finished question and fetches its pictures. SetQuestionData() clears the
 * window, sets the texts and queues up to two downloads, the student's head and the stem. Each
 * goes from DownloadPicture() through OnPictureDownloaded() to the decoder and ends in
 * OnPictureDecoded(), with kHeadKey or kStemKey travelling along to tell the two apart. The
 * window, downloader and decoder are created on first use and kept for later questions.
 */
#include "QuestionDetailWidgetController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

#include "BoxAddress.h"
#include "DataCenter.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "OVManager.h"
#include "PictureDecoder.h"
#include "QuestionBaseWidgetController.h"
#include "QuestionTypes.h"

namespace {
constexpr int kLessonModeOnline = 2;
constexpr int kMasterClassroom = 1;
const QString kVisitorNumber = QStringLiteral("100000");
constexpr int kNumberDigits = 3;
const QSize kMinimumSize(864, 600);
// Ours: a stem is shown at most at the window's size; a large screen's size keeps it sharp.
const QSize kMaxStem(1920, 1200);
const QSize kMaxHead(96, 96);  // twice the head's side

using kr::Text;
}  // namespace

// These keys serve as download ids, choose the size limit in the decoder and pick the target label
// at the end, so they must differ from each other.
const QString QuestionDetailWidgetController::kHeadKey = QStringLiteral("KT_HEAD_KEY");
const QString QuestionDetailWidgetController::kStemKey = QStringLiteral("KT_STEM_KEY");

QuestionDetailWidgetController::QuestionDetailWidgetController(QWidget*, QObject* parent) : KRWidgetController(parent) {
    qRegisterMetaType<HDKTLessonQuestionData>("HDKTLessonQuestionData");
}

QuestionDetailWidgetController::~QuestionDetailWidgetController() {
    // Downloads stop and the downloader goes before the window that their pictures are meant for.
    // The window has no parent widget, so it must be deleted here.
    if (m_downloader) m_downloader->Cancel();
    delete m_downloader.data();
    SetWidget(nullptr);
    delete m_window.data();
}

QWidget* QuestionDetailWidgetController::Widget() {
    if (!m_window) {
        m_window = new QuestionDetailWidget(nullptr, Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        m_window->setWindowTitle(Text(1024));
        m_window->HeadView()->SetTitle(Text(1024));
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(20);
        auto* top = new QHBoxLayout(m_window->TopFrame());
        top->setContentsMargins(0, 20, 0, 0);
        top->setSpacing(0);
        top->addStretch();
        // The spacers have stretch factor 0 and the picture has 1, so the picture takes the spare
        // width. It needs this factor because its Ignored size policy asks for no room itself.
        top->addWidget(m_window->QuestionImageLabel(), 1);
        top->addStretch();
        auto* bottom = new QHBoxLayout(m_window->BottomFrame());
        bottom->setContentsMargins(20, 0, 20, 0);
        bottom->setSpacing(10);
        bottom->addWidget(m_window->HeadIcon());
        bottom->addWidget(m_window->NameLabel());
        bottom->addWidget(m_window->ClassLabel());
        bottom->addStretch();
        bottom->addWidget(m_window->ResultLabel());
        // Stays hidden until SetQuestionData() finds a classroom title in an online lesson.
        m_window->ClassLabel()->hide();
        // The spare height goes to the picture as well; the bottom row keeps its natural height.
        layout->addWidget(m_window->TopFrame(), 1);
        layout->addWidget(m_window->BottomFrame());
        m_window->setLayout(layout);
        m_window->setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("question_detail.qss")));
        m_window->setMinimumSize(kMinimumSize);
        SetWidget(m_window);
    }
    return m_window;
}

void QuestionDetailWidgetController::Show() {
    KRWidgetController::Show();
    // Uses m_window directly, so the window must exist by now; Widget() and SetQuestionData() both
    // create it.
    m_window->show();
}

void QuestionDetailWidgetController::SetQuestionData(const HDKTLessonQuestionData& question) {
    m_question = question;
    // Creates the window if needed; the lines below use m_window without a check.
    Widget();
    // A window shown again for another question starts afresh: nothing of the earlier one stays,
    // and none of its pictures may still arrive.
    if (m_downloader) m_downloader->Cancel();
    m_window->SetStemPicture(QPixmap());
    m_window->NameLabel()->clear();
    m_window->ClassLabel()->hide();
    m_window->HeadIcon()->clear();
    m_window->SetResult(question);
    const QString ipv4 = OVManager::ShareInstance()->GetDataCenter()->GetDevice().GetIpv4();
    const int type = question.GetQuestionType();
    // The same two types for which SetResult() shows the bottom frame. A type added in one place
    // has to be added in the other, or its student row would be hidden or empty.
    if (type == question_type::kRandom || type == question_type::kRush) {
        m_window->NameLabel()->setText(question.GetStudentName());
        OVManager* manager = OVManager::ShareInstance();
        if (manager->GetDataCenter()->GetHDKTLessonHeaderData().GetLessonMode() == kLessonModeOnline) {
            const OLCRAttendClass member = manager->FindMemberByClassId(question.GetClassId());
            const OLCRClass cls = manager->FindClassById(question.GetClassId(), member);
            // In an online lesson the head stands for the classroom and not the student: a fixed
            // text for the master, a text with its number for the others. No head picture is
            // downloaded in this case.
            if (member.GetLessonIdentityType() == kMasterClassroom) m_window->SetHeadText(Text(1421));
            else m_window->SetHeadText(Text(1420).arg(manager->SlaveClassNumber(member)));
            // When no class is found, the label stays hidden from the reset above.
            if (!cls.GetClassId().isEmpty()) {
                const QString text = kr::ClassTitle(cls.GetGradeName(), cls.GetClassName());
                m_window->ClassLabel()->setText(text);
                m_window->ClassLabel()->setVisible(!text.isEmpty());
            }
        } else {
            const QString number = question.GetStudentNumber();
            // Only the last three digits fit the head: "2023017" shows as "017", while a shorter
            // "7" stays as it is. An empty number and the visitor number both give the visitor
            // picture.
            if (!number.isEmpty() && number != kVisitorNumber) m_window->HeadIcon()->setText(number.right(kNumberDigits));
            else m_window->SetVisitorHead();
            const QString head = question.GetStudentHeadImgUrl();
            // Head pictures are fetched from the box only, never from an address it names elsewhere.
            if (!head.isEmpty() && QuestionBaseWidgetController::IsOnBox(head)) DownloadPicture(kHeadKey, head);
        }
    }
    QString stem = question.GetStemContent();
    if (!stem.isEmpty()) {
        // The full picture taken when the question stopped, not its thumbnail.
        stem.replace(QStringLiteral("Thumbnail.jpg"), QStringLiteral("screenShotWhenStop.jpg"));
        // The encoded form turns spaces and non-ASCII characters of the path into percent escapes,
        // as a URL passed on as a string needs.
        DownloadPicture(kStemKey, BoxLessonPictureUrl(ipv4, stem).toString(QUrl::FullyEncoded));
    }
}

void QuestionDetailWidgetController::DownloadPicture(QString id, QString url) {
    if (!m_downloader) {
        m_downloader = new HttpDownloadCacheManager(this);
        // Connected once, when the downloader is created; connecting on each call would handle
        // every picture several times.
        connect(m_downloader, &HttpDownloadCacheManager::finishedOne, this,
                &QuestionDetailWidgetController::OnPictureDownloaded);
    }
    HttpDownloadPair pair;
    pair.SetDownloadId(id);
    pair.OnDownloadIdChanged();
    pair.SetDownloadUrl(url);
    pair.OnDownloadUrlChanged();
    m_downloader->AddDownloadPair(pair);
    m_downloader->LoadData();
}

void QuestionDetailWidgetController::OnPictureDownloaded(const HttpDownloadPair& pair) {
    if (!m_downloader || !m_window) return;
    if (!m_decoder) {
        // The head and the stem, each at its own bound, off the GUI thread.
        m_decoder = new PictureDecoder(
            [](const QString& key, const QByteArray& data) {
                return PictureReader::Read(data, key == kHeadKey ? kMaxHead : kMaxStem,
                                           key == kHeadKey ? PictureReader::Shown::Small : PictureReader::Shown::Whole);
            },
            this);
        connect(m_decoder, &PictureDecoder::decoded, this, &QuestionDetailWidgetController::OnPictureDecoded);
    }
    // The bytes come from the downloader and not from the pair, so they are taken here, while this
    // download is being reported.
    m_decoder->Decode(pair.GetDownloadId(), m_downloader->GetData());
}

void QuestionDetailWidgetController::OnPictureDecoded(const QString& id, const QImage& image) {
    // A picture that cannot be decoded arrives as a null image and leaves the current head or
    // default stem in place.
    if (image.isNull() || !m_window) return;
    // QPixmap belongs to the GUI thread, so the decoder delivers a QImage and the conversion waits
    // until here.
    const QPixmap picture = QPixmap::fromImage(image);
    if (id == kHeadKey) {
        m_window->HeadIcon()->setPixmap(picture.scaled(QuestionDetailWidget::kHeadSide, QuestionDetailWidget::kHeadSide,
                                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else if (id == kStemKey) {
        // Passed on unscaled, because the window fits the stem to its label and repeats that on
        // resizing; the head has a fixed side of 48 and is scaled once.
        m_window->SetStemPicture(picture);
    }
}
