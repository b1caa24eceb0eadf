/*
 * Builds the share dialog once, with all its pages in one container, and afterwards only switches
 * between them. ShowStatus turns a status into a page, a set of visible buttons and a running or
 * stopped animation; for a finished share it also converts the files to PhotoModel records and
 * hands them to the result page. Button clicks are passed straight on as signals, so nothing
 * changes on screen until the owner calls back with a new status or progress.
 */
#include "QRShareWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "PhotoModel.h"
#include "QRShareResultWidget.h"
#include "QRShareSelectNetworkWidget.h"
#include "KRTheme.h"

namespace {
constexpr int kAnimationSize = 176;
constexpr int kPhotosButtonWidth = 192;
// Load types of a shared file's picture: fetched from its link, or from the box's file service.
constexpr int kLoadHttp = 3;
constexpr int kLoadWeb = 2;

// Turns a share record into what the result page can load. The caller chooses the load type,
// because it decides how the path is read: as a link or as a file on one of the box's disks.
PhotoModel PhotoOf(const FileInfo& info, int loadType) {
    PhotoModel photo;
    photo.SetLoadType(loadType);
    photo.SetFilePath(info.GetPath());
    // The last part of the path without its query: "/s/a.jpg?t=1" gives "a.jpg".
    photo.SetFileName(info.GetPath().section(QLatin1Char('/'), -1).section(QLatin1Char('?'), 0, 0));
    // The reported kind wins; the path decides only when the kind is KindOther.
    photo.SetFileType(info.GetFileType() != FileInfo::KindOther ? info.GetFileType() : FileInfo::KindOfPath(info.GetPath()));
    photo.SetIsDir(info.GetIsDir());
    photo.SetModifyTime(info.GetModifyTime());
    photo.SetDiskID(info.GetDiskID());
    return photo;
}

// The object name is what the stylesheet can select the label by, so renaming one here means
// changing the qss file too.
QLabel* Label(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}  // namespace

QRShareWidget::QRShareWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    setWindowTitle(kr::Text(1181));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("qr_share_widget.qss")));
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("qr-share-body"));
    body->setMinimumSize(892, 451);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(10, 20, 10, 20);
    bodyLayout->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(60, 0, 10, 0);
    header->setSpacing(0);
    m_title = Label("upload-result-title", QString(), body);
    m_settings = new QPushButton(kr::Text(1187), body);
    m_settings->setObjectName(QStringLiteral("settings-btn"));
    KRTheme::SizeButton(m_settings, KRTheme::ButtonSize::Compact);
    connect(m_settings, &QPushButton::clicked, this, &QRShareWidget::getNetworkMode);
    header->addStretch();
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_settings);
    bodyLayout->addLayout(header);

    m_pages = new KRContainer(body);
    // The pages must be appended in the order of enum Page, since ShowStatus picks them by index;
    // the result page comes last, at index 4.
    m_pageList << TextPage("sharing-icon", "sharing-tip", 1183) << TextPage("network-error-icon", "network-error-tip", 1198)
               << ProgressPage() << FailedPage();
    m_result = new QRShareResultWidget(m_pages);
    m_pageList << m_result;
    for (QWidget* page : m_pageList) m_pages->AddWidget(page);
    bodyLayout->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(30);
    m_photos = new QPushButton(kr::Text(1190), body);
    m_photos->setObjectName(QStringLiteral("bottom-btn"));
    KRTheme::SizeButton(m_photos, KRTheme::ButtonSize::Dialog);
    m_photos->setMinimumWidth(kPhotosButtonWidth);
    connect(m_photos, &QPushButton::clicked, this, &QRShareWidget::showPhotos);
    m_stop = new QPushButton(kr::Text(1185), body);
    m_stop->setObjectName(QStringLiteral("bottom-btn"));
    KRTheme::SizeButton(m_stop, KRTheme::ButtonSize::Dialog);
    m_stop->setProperty("role", QStringLiteral("secondary"));
    connect(m_stop, &QPushButton::clicked, this, &QRShareWidget::stopShare);
    // Choosing photos is the one primary, on the right.
    bottom->addStretch();
    bottom->addWidget(m_stop);
    bottom->addWidget(m_photos);
    bottom->addStretch();
    bodyLayout->addLayout(bottom);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body);
    setLayout(layout);
}

// The network dialog goes with this one, if it still exists.
QRShareWidget::~QRShareWidget() { RemoveNetworkWidget(); }

// Makes a page of an icon over a line of text, centred by the stretches. The icon is a label
// without text that has only its object name; the text is a localization id.
QWidget* QRShareWidget::TextPage(const char* icon, const char* tip, int text) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(Label(icon, QString(), page), 0, Qt::AlignHCenter);
    layout->addWidget(Label(tip, kr::Text(text), page));
    layout->addStretch();
    return page;
}

QWidget* QRShareWidget::ProgressPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    auto* holder = new QWidget(page);
    holder->setFixedSize(kAnimationSize, kAnimationSize);
    auto* stack = new QStackedLayout(holder);
    // StackAll keeps both labels visible, where the default mode would show just one. The stack
    // raises its current widget, here the animation as the first one added, so the percentage has
    // to be raised afterwards.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* animation = new QLabel(holder);
    // Only loaded here; ShowStatus starts it for state 1.
    m_movie = new QMovie(QStringLiteral(":/qr_share_upload.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
    animation->setMovie(m_movie);
    m_progress = Label("progress-label", QStringLiteral("0%"), holder);
    stack->addWidget(animation);
    stack->addWidget(m_progress);
    // The percentage lies over the animation.
    m_progress->raise();
    layout->addStretch();
    layout->addWidget(holder, 0, Qt::AlignHCenter);
    layout->addWidget(Label("progress-tip", kr::Text(1201), page));
    layout->addStretch();
    return page;
}

QWidget* QRShareWidget::FailedPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    // The icon is a button as well: clicking it asks for the same retry as the redo button beside
    // the text.
    m_failedIcon = new QPushButton(page);
    m_failedIcon->setObjectName(QStringLiteral("upload-failed-icon"));
    connect(m_failedIcon, &QPushButton::clicked, this, &QRShareWidget::redo);
    auto* row = new QHBoxLayout;
    m_redo = new QPushButton(kr::Text(1200), page);
    m_redo->setObjectName(QStringLiteral("redo-btn"));
    connect(m_redo, &QPushButton::clicked, this, &QRShareWidget::redo);
    row->addStretch();
    row->addWidget(Label("upload-failed-tip", kr::Text(1199), page));
    row->addWidget(m_redo);
    row->addStretch();
    layout->addStretch();
    layout->addWidget(m_failedIcon, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

// The index matches enum Page; it is -1 when the container shows none of the listed pages.
int QRShareWidget::CurrentPage() const { return m_pageList.indexOf(m_pages->CurrentWidget()); }

// The photos button sits in the bottom row but is switched here too, as it changes together with
// the header. The stop button is not touched.
void QRShareWidget::SetHeader(bool title, bool settings, bool photos) {
    m_title->setVisible(title);
    m_settings->setVisible(settings);
    m_photos->setVisible(photos);
}

// Only %1 is a place marker, so 45 gives "45%". The number is shown as given, without limiting it
// to 0 to 100.
void QRShareWidget::SetProgress(int percent) { m_progress->setText(QStringLiteral("%1%").arg(percent)); }

// The checks run in a fixed order: state 0 first, then kind 2, then the other states. The progress
// text goes back to 0% on each call, so a known percentage must be set after this, not before.
void QRShareWidget::ShowStatus(const QRShareStatus& status) {
    DismissLoading();
    SetProgress(0);
    m_stop->setVisible(true);
    const int state = status.GetState();
    // Empties the result list and leaves the current page and the header as they are.
    if (state == 0) {
        ShowFileList({});
        return;
    }
    // With kind 2 the state no longer matters once it is not 0: the sharing page is shown with the
    // stop button alone.
    if (status.GetKind() == 2) {
        m_pages->ShowWidget(m_pageList.at(PageSharing));
        SetHeader(false, false, false);
        return;
    }
    switch (state) {
    case 3:
        m_pages->ShowWidget(m_pageList.at(PageNetworkError));
        SetHeader(false, true, false);
        m_movie->stop();
        break;
    case 1:
        m_pages->ShowWidget(m_pageList.at(PageProgress));
        SetHeader(false, true, false);
        // Starting a movie that already runs has no effect, so a repeated state 1 does not restart
        // the animation.
        m_movie->start();
        break;
    case 2:
        m_pages->ShowWidget(m_pageList.at(PageFailed));
        SetHeader(false, true, false);
        m_movie->stop();
        break;
    case 4: {
        m_pages->ShowWidget(m_pageList.at(PageResult));
        SetHeader(true, true, true);
        m_movie->stop();
        const QList<FileInfo> files = status.GetQRSharePath();
        // Only the path is filled in, so the comparison below is made against a record that is
        // otherwise at its defaults.
        FileInfo screenshot;
        screenshot.SetPath(status.GetQRShareScreenShotPath());
        // A lone file equal to the screenshot gets its own title and is loaded from its link,
        // whatever its disk id. Two files, or one other file, go through the normal list.
        if (files.size() == 1 && files.contains(screenshot)) {
            m_title->setText(kr::Text(1188));
            m_result->SetPhotoList({PhotoOf(screenshot, kLoadHttp)});
        } else {
            ShowFileList(files);
        }
        break;
    }
    // An unknown state keeps the page and header of the previous status.
    default:
        m_movie->stop();
        break;
    }
}

// Fills the title and the result page but does not switch to it; ShowStatus does that first for
// state 4. A negative disk id marks a file fetched from its link, while 0 and above go through the
// box's file service.
void QRShareWidget::ShowFileList(const QList<FileInfo>& files) {
    QList<PhotoModel> photos;
    for (const FileInfo& file : files) photos << PhotoOf(file, file.GetDiskID() < 0 ? kLoadHttp : kLoadWeb);
    m_title->setText(kr::Text(1189).arg(files.size()));
    m_result->SetPhotoList(photos);
}

// Deletes the dialog at once, so it must not be called from inside one of that dialog's own signal
// handlers. With no dialog set, or one already destroyed, the delete gets null and does nothing.
void QRShareWidget::RemoveNetworkWidget() {
    delete m_networkWidget.data();
    m_networkWidget = nullptr;
}
