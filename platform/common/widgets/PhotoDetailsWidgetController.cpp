/*
 * Shows one record of a list at a time in a window that Widget() builds on its first call.
 * SetCloudData, ShowPrevious and ShowNext change the index and end in ShowCurrent, which refreshes
 * the title, the step buttons and the picture. A picture takes one of two paths: cached bytes go
 * to the decoder, while missing ones are downloaded and OnPicture then runs ShowCurrent again.
 * Both answers come later, so they are matched against the current record's id before they count.
 * The action buttons only emit signals with the current record.
 */
#include "PhotoDetailsWidgetController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "BaseWidget.h"
#include "CommonTool.h"
#include "HttpDownloadCacheManager.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "PictureDecoder.h"

namespace {
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;
constexpr int kIconSide = 128;
constexpr int kStepButtonSide = 36;
// The cloud page's own words for the same actions.
constexpr int kTextToScreen = 1600;
constexpr int kTextSend = 1601;
constexpr int kTextDownload = 1603;
constexpr int kTextDelete = 1606;

const char kSheet[] =
    "QWidget#PhotoDetailsWidget QFrame#frameless-body { background: @surface; }"
    // No frame of its own: the room that a picture of another shape leaves stays the body's.
    "QLabel#picture-label { background: transparent; }"
    "QPushButton#previous-btn { image: url(:/chevron_previous.png); }"
    "QPushButton#previous-btn:disabled { image: url(:/chevron_previous_disabled.png); }"
    "QPushButton#next-btn { image: url(:/chevron_next.png); }"
    "QPushButton#next-btn:disabled { image: url(:/chevron_next_disabled.png); }";
}  // namespace

PhotoDetailsWidgetController::PhotoDetailsWidgetController(bool cloud, QObject* parent)
    : KRWidgetController(parent), m_cloud(cloud) {}

PhotoDetailsWidgetController::~PhotoDetailsWidgetController() {
    // A window with an owner outlives nothing of ours: it goes with this controller.
    if (m_owner) delete KRWidgetController::Widget();
}

// The owner becomes the window's parent at this point, so SetOwner has to come before the first
// call; a later one does not move the window.
QWidget* PhotoDetailsWidgetController::Widget() {
    if (KRWidgetController::Widget())
        return KRWidgetController::Widget();
    // A window of ours: its own title bar (the file's name) and close button, whatever the desktop draws.
    auto* window = new BaseWidget(m_owner, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget* body = window->body();
    window->setObjectName(QStringLiteral("PhotoDetailsWidget"));
    window->setMinimumSize(kMinWidth, kMinHeight);
    window->setStyleSheet(KRTheme::Sheet(QString::fromLatin1(kSheet)));
    auto* layout = new QVBoxLayout(body);
    m_picture = new QLabel(body);
    m_picture->setObjectName(QStringLiteral("picture-label"));
    m_picture->setAlignment(Qt::AlignCenter);
    // The label takes the room the layout leaves and ignores the pixmap's size. Otherwise a large
    // picture would push the window wider, and the label's size could not serve as the bound for
    // decoding.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_buttons = new QWidget(body);
    auto* row = new QHBoxLayout(m_buttons);
    row->setSpacing(KRTheme::Gap());
    // A text id of 0 marks a step button: it has no words, a fixed square size, and its chevron
    // from the style sheet, which finds it by object name.
    auto add = [this, row](const char* name, int textId, const char* role, const std::function<void()>& action) {
        auto* button = new QPushButton(textId ? kr::Text(textId) : QString(), m_buttons);
        button->setObjectName(QLatin1String(name));
        button->setProperty("role", QLatin1String(role));
        if (!textId) button->setFixedSize(kStepButtonSide, kStepButtonSide);
        else KRTheme::SizeButton(button);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    };
    add("previous-btn", 0, "icon", [this] { ShowPrevious(); });
    row->addStretch();
    // The record is looked up at the click, not when the button is made, so the actions follow the
    // index as it moves.
    add("download-btn", kTextDownload, "secondary", [this] { emit downloadCloudFile(Current().GetID()); });
    add("cast-btn", kTextToScreen, "secondary", [this] { emit castCloudFile(Current().GetID()); });
    add("send-btn", kTextSend, "secondary", [this] { emit sendGroupFile({PhotoModel(Current())}, false); });
    add("delete-btn", kTextDelete, "destructive", [this] { emit deleteCloudFile(Current().GetID()); });
    row->addStretch();
    add("next-btn", 0, "icon", [this] { ShowNext(); });
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_buttons);
    m_loader = new HttpDownloadCacheManager(this);
    connect(m_loader, &HttpDownloadCacheManager::finishedOne, this, &PhotoDetailsWidgetController::OnPicture);
    // The window is registered and the label, buttons and loader exist before ShowCurrent runs,
    // since it uses them all. This call also shows data that was set before the window was built.
    SetWidget(window);
    ShowCurrent();
    return window;
}

// Finds a button by the object name given in Widget(); null before the window is built or for an
// unknown name.
QPushButton* PhotoDetailsWidgetController::Button(const QString& name) const {
    return m_buttons ? m_buttons->findChild<QPushButton*>(name) : nullptr;
}

// An empty list gives a default record, so callers need no check of their own before they read it.
CloudFileItem PhotoDetailsWidgetController::Current() const {
    return m_index >= 0 && m_index < m_list.size() ? m_list.at(m_index) : CloudFileItem();
}

// An index out of range is pulled to the nearest record: with 3 records, 7 becomes 2 and -1
// becomes 0. An empty list sets 0.
void PhotoDetailsWidgetController::SetCloudData(const QList<CloudFileItem>& list, int index) {
    m_list = list;
    m_index = list.isEmpty() ? 0 : qBound(0, index, list.size() - 1);
    ShowCurrent();
}

void PhotoDetailsWidgetController::ShowPrevious() {
    if (m_index > 0) {
        --m_index;
        ShowCurrent();
    }
}

void PhotoDetailsWidgetController::ShowNext() {
    if (m_index + 1 < m_list.size()) {
        ++m_index;
        ShowCurrent();
    }
}

// Before the window is built this does nothing; the list and index are kept, and Widget() calls it
// again at its end.
void PhotoDetailsWidgetController::ShowCurrent() {
    if (!m_picture)
        return;
    const CloudFileItem item = Current();
    m_picture->window()->setWindowTitle(item.GetName());
    Button(QStringLiteral("previous-btn"))->setEnabled(m_index > 0);
    Button(QStringLiteral("next-btn"))->setEnabled(m_index + 1 < m_list.size());
    const QByteArray cached = m_loader->GetCachedData(item.GetID());
    // The file's icon stands until its picture is decoded (off the GUI thread) or when it has none.
    m_picture->setPixmap(CommonTool::GetCloudFileIconByType(item.GetFileType())
                             .scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (item.GetIsPicture() && !cached.isEmpty()) {
        // The label may still be tiny before its first layout, so the bound never falls below the
        // icon's side.
        const QSize shown = m_picture->size().expandedTo(QSize(kIconSide, kIconSide));
        Decoder()->Decode(DecodeKey(item.GetID(), shown), cached);
        return;
    }
    // A picture with no cached bytes and no address keeps its icon, as does a record that is no
    // picture.
    if (item.GetIsPicture() && !item.GetUrl().isEmpty()) {
        HttpDownloadPair pair;
        pair.SetDownloadId(item.GetID());
        pair.SetDownloadUrl(item.GetUrl());
        m_loader->AddDownloadPair(pair);
        m_loader->LoadData();
    }
}

// Puts the bound in front of the id: 800 x 600 and id "a/b" give "800x600/a/b". The same file at
// another size is therefore a separate request to the decoder.
QString PhotoDetailsWidgetController::DecodeKey(const QString& id, const QSize& shown) {
    return QStringLiteral("%1x%2/").arg(shown.width()).arg(shown.height()) + id;
}

PictureDecoder* PhotoDetailsWidgetController::Decoder() {
    if (!m_decoder) {
        // The bound travels in the key: the window's size when the picture was asked for.
        m_decoder = new PictureDecoder(
            [](const QString& key, const QByteArray& data) {
                // This runs on a pool thread, so it reads the bound from the key and touches
                // neither the widgets nor this controller.
                const QStringList side = key.section(QLatin1Char('/'), 0, 0).split(QLatin1Char('x'));
                const QSize shown(side.value(0).toInt(), side.value(1).toInt());
                return PictureReader::Read(data, shown, PictureReader::Shown::Whole);
            },
            this);
        // Section 1 runs to the end of the key, so an id that holds a slash comes back whole. The
        // size is not compared: a picture decoded for an earlier window size is still shown. A
        // null image leaves the icon standing.
        connect(m_decoder, &PictureDecoder::decoded, this, [this](const QString& key, const QImage& picture) {
            // A late picture of a file no longer shown is dropped.
            if (!m_picture || picture.isNull() || key.section(QLatin1Char('/'), 1) != Current().GetID()) return;
            m_picture->setPixmap(QPixmap::fromImage(picture));
        });
    }
    return m_decoder;
}

// A download that ends after the user has stepped on changes nothing on screen; for the current
// record, ShowCurrent looks in the loader's cache again.
void PhotoDetailsWidgetController::OnPicture(const HttpDownloadPair& pair) {
    if (pair.GetDownloadId() == Current().GetID())
        ShowCurrent();
}
