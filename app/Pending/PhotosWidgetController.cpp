/*
 * Builds, on first request, one of two windows picked by the mode: a browser holding one centred
 * message, or a chooser list whose ticked rows go out through selectQRShare. Rows come from the
 * screenshot path, from files of this computer and from storage photos, which a replaceable source
 * gives at once or PhotosManager delivers through its callbacks. Each row carries its FileInfo and
 * its source as item data, so the list itself is the record of what is ticked. OnItemChanged keeps
 * the ticks within one source, and ChooseChecked relies on that.
 */
#include "PhotosWidgetController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "BaseWidget.h"
#include "KRLocalization.h"
#include "KRTheme.h"

namespace {
constexpr int kChooserWidth = 520;
constexpr int kChooserHeight = 420;
// The browser's own window until it has content: as large as a small main window.
constexpr int kBrowserWidth = 720;
constexpr int kBrowserHeight = 480;
constexpr int kTextBrowserTitle = 565;
constexpr int kTextBrowserEmpty = 91654;

// One chooser shared by all controllers, created at first use. While it is empty, AddLocalFiles
// opens the file dialog instead.
PhotosWidgetController::LocalChooser& LocalChooserSeam() {
    static PhotosWidgetController::LocalChooser chooser;
    return chooser;
}

PhotosWidgetController::StoragePhotos& StorageSeam() {
    static PhotosWidgetController::StoragePhotos source;
    return source;
}

// The stored type wins; only KindOther falls back to judging by the path.
int KindOf(const FileInfo& file) {
    return file.GetFileType() != FileInfo::KindOther ? file.GetFileType() : FileInfo::KindOfPath(file.GetPath());
}
}  // namespace

void PhotosWidgetController::SetLocalFileChooser(LocalChooser chooser) { LocalChooserSeam() = std::move(chooser); }

void PhotosWidgetController::SetStoragePhotoSource(StoragePhotos source) { StorageSeam() = std::move(source); }

QWidget* PhotosWidgetController::Widget() {
    // Built once: later calls return the same window, so its rows and ticks survive.
    if (KRWidgetController::Widget()) return KRWidgetController::Widget();
    // A window of ours: its own title bar and close button, whatever the desktop draws.
    auto* window = new BaseWidget(nullptr, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget* body = window->body();
    if (m_mode == kQRShareChooser) {
        window->setObjectName(QStringLiteral("photos-chooser"));
        window->setWindowTitle(kr::Text(1190));
        window->resize(kChooserWidth, kChooserHeight);
        auto* layout = new QVBoxLayout(body);
        const int margin = KRTheme::PageMargin();
        layout->setContentsMargins(margin, KRTheme::Gap(), margin, margin);
        layout->setSpacing(KRTheme::Gap());
        m_list = new QListWidget(body);
        m_list->setObjectName(QStringLiteral("photos-chooser-list"));
        layout->addWidget(m_list, 1);
        auto* row = new QHBoxLayout;
        m_addLocal = new QPushButton(kr::Text(90410), body);
        m_addLocal->setObjectName(QStringLiteral("add-local-btn"));
        m_choose = new QPushButton(kr::Text(90411), body);
        m_choose->setObjectName(QStringLiteral("choose-btn"));
        m_addLocal->setProperty("role", QStringLiteral("secondary"));
        for (QPushButton* button : {m_addLocal, m_choose}) KRTheme::SizeButton(button);
        // Nothing is ticked in a new list; UpdateChooseEnabled turns the button on later.
        m_choose->setEnabled(false);
        row->addWidget(m_addLocal);
        row->addStretch();
        row->addWidget(m_choose);
        layout->addLayout(row);
        QObject::connect(m_addLocal, &QPushButton::clicked, this, &PhotosWidgetController::AddLocalFiles);
        QObject::connect(m_choose, &QPushButton::clicked, this, &PhotosWidgetController::ChooseChecked);
        QObject::connect(m_list, &QListWidget::itemChanged, this, &PhotosWidgetController::OnItemChanged);
    } else {
        window->setObjectName(QStringLiteral("photos-browser"));
        window->setWindowTitle(kr::Text(kTextBrowserTitle));
        window->resize(kBrowserWidth, kBrowserHeight);
        auto* layout = new QVBoxLayout(body);
        auto* empty = new QLabel(kr::Text(kTextBrowserEmpty), body);
        empty->setObjectName(QStringLiteral("photos-empty-label"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        layout->addWidget(empty);
        window->setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel#photos-empty-label{color:@text-secondary; font-size:@fs-body;}")));
    }
    SetWidget(window);
    // Filling comes last because it writes into m_list, which the chooser branch above creates.
    if (m_mode == kQRShareChooser) FillChooser();
    return window;
}

void PhotosWidgetController::SetQRShareScreenShotPath(const QString& path) {
    m_screenshot = path;
    // Before the window exists the path is only stored, and Widget() fills the list from it.
    // Afterwards the whole list is rebuilt, which drops its ticks and the files added from this
    // computer.
    if (m_list) FillChooser();
}

void PhotosWidgetController::FillChooser() {
    m_list->clear();
    // Clearing the list emits no itemChanged, so the button has to be updated by hand.
    UpdateChooseEnabled();
    if (!m_screenshot.isEmpty()) {
        FileInfo screenshot;
        screenshot.SetPath(m_screenshot);
        AddRow(screenshot, kSourceLocal, false);
    }
    // With a source set, the rows are taken from it directly and no PhotosManager is created here.
    if (StorageSeam()) {
        for (const FileInfo& photo : StorageSeam()()) AddRow(photo, kSourceStorage, false);
        return;
    }
    if (!m_photos) {
        m_photos = new PhotosManager(this);
        // The delegate is set before any load starts, so that OnPhotosLoaded can receive the
        // result.
        m_photos->SetPhotosManagerDelegate(this);
        m_photos->SetPhotosDisplayType(kQRShareChooser);
    }
    // Photos already loaded are shown at once; otherwise the rows are added when OnPhotosLoaded
    // reports success.
    if (m_photos->Photos()) AddStorageRows();
    else m_photos->LoadPhotos(kSourceStorage);
}

// Replaces the storage rows and leaves the local ones, so a reload keeps the screenshot and the
// added files.
void PhotosWidgetController::AddStorageRows() {
    // Runs backwards because removing a row shifts those after it, which have been visited
    // already. takeItem hands the item over to the caller, hence the delete.
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (m_list->item(i)->data(SourceRole).toInt() == kSourceStorage) delete m_list->takeItem(i);
    // Dates newest first, as the list groups them.
    for (const PhotoDateModel* date : *m_photos->PhotoDates()) {
        const QList<PhotoModel*>* photos = m_photos->Photos()->value(date->GetDate());
        // A date may have no photo list in the map; it is then skipped.
        if (!photos) continue;
        for (const PhotoModel* photo : *photos) AddRow(photo->GetFileInfo(), kSourceStorage, false);
    }
}

void PhotosWidgetController::OnPhotosLoaded(int, bool ok) {
    // A failed load leaves the present rows as they are. m_photos needs no test, since this object
    // becomes a delegate only after FillChooser has set it.
    if (ok && m_list && m_photos->Photos()) AddStorageRows();
}

void PhotosWidgetController::OnStorageDiskChanged() {
    // The old storage rows stay visible until the new load succeeds and AddStorageRows replaces
    // them.
    if (m_list) m_photos->LoadPhotos(kSourceStorage);
}

void PhotosWidgetController::AddRow(const FileInfo& file, int source, bool checked) {
    // The filter acts only while rows are added; changing SetVideoHide later does not touch rows
    // already listed.
    if (m_videoHide && KindOf(file) == FileInfo::KindVideo) return;
    // Cuts the path at the first question mark before taking the name: "a/b.jpg?x=1" is shown as
    // "b.jpg".
    auto* item = new QListWidgetItem(QFileInfo(file.GetPath().section(QLatin1Char('?'), 0, 0)).fileName());
    if (file.GetPath() == m_screenshot) item->setText(kr::Text(90412));
    item->setData(FileRole, QVariant::fromValue(file));
    item->setData(SourceRole, source);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A check state must be set for the box to be drawn at all. The item is not in the list yet,
    // so this emits no itemChanged.
    item->setCheckState(Qt::Unchecked);
    m_list->addItem(item);
    // Ticked only after insertion, so that itemChanged fires and OnItemChanged clears the other
    // source and enables the button.
    if (checked) item->setCheckState(Qt::Checked);
}

void PhotosWidgetController::AddLocalFiles() {
    // Makes sure that the window exists, both for the rows and as the parent of the dialog.
    Widget();
    QStringList paths;
    if (LocalChooserSeam()) {
        paths = LocalChooserSeam()(KRWidgetController::Widget());
    } else {
        paths = QFileDialog::getOpenFileNames(KRWidgetController::Widget(), kr::Text(90410));
    }
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Folders and paths that no longer exist are passed over.
        if (!info.isFile()) continue;
        FileInfo file(info.absoluteFilePath(), FileInfo::KindOfPath(path), false, info.lastModified().toMSecsSinceEpoch());
        // Each added file arrives ticked, which unticks the storage rows but keeps earlier local
        // ticks, so several files can be shared together.
        AddRow(file, kSourceLocal, true);
    }
}

void PhotosWidgetController::OnItemChanged(QListWidgetItem* changed) {
    if (changed->checkState() == Qt::Checked) {
        // One choice comes from one place: checking a row clears the rows of the other source.
        const int source = changed->data(SourceRole).toInt();
        // Without the blocker, each untick below would emit itemChanged and enter this method
        // again.
        const QSignalBlocker block(m_list);
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* item = m_list->item(i);
            if (item->data(SourceRole).toInt() != source) item->setCheckState(Qt::Unchecked);
        }
    }
    UpdateChooseEnabled();
}

void PhotosWidgetController::UpdateChooseEnabled() {
    if (!m_list || !m_choose) return;
    bool any = false;
    // Stops at the first ticked row, as one is enough.
    for (int i = 0; i < m_list->count() && !any; ++i) any = m_list->item(i)->checkState() == Qt::Checked;
    m_choose->setEnabled(any);
}

void PhotosWidgetController::ChooseChecked() {
    if (!m_list) return;
    QList<FileInfo> files;
    int source = kSourceLocal;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (item->checkState() != Qt::Checked) continue;
        // The last ticked row decides the source, which is right only because OnItemChanged never
        // leaves ticks in both sources.
        source = item->data(SourceRole).toInt();
        files << item->data(FileRole).value<FileInfo>();
    }
    if (!files.isEmpty()) emit selectQRShare(source, files);
}
