/*
 * Lays out the import window and turns clicks into calls on the bound callback; it requests no
 * files itself. The controller answers by choosing the page, setting the current path and filling
 * the list's model. Clicked names are joined to that path, so path and rows must come from the
 * same listing. Dialogs go through HoldDialog() and CloseDialog(), which keep m_dialog pointing at
 * the open one, and toasts and results look at it to decide where or whether to appear.
 */
#include "WQLBImportFileWidget.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "FileInfo.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRToast.h"
#include "PathJumpWidget.h"
#include "WQLBEmptyPage.h"
#include "WQLBImportFileDelegate.h"
#include "WQLBImportFileModel.h"
#include "WQLBImportFileWidgetCallback.h"
#include "WQLBImportFormatWidget.h"
#include "KRTheme.h"

namespace {
constexpr int kTextTitle = 862;
constexpr int kTextEmpty = 863;
constexpr int kTextFormat = 865;
constexpr int kTextCancel = 3;
constexpr int kTextResultTitle = 868;
constexpr int kTextResult = 869;
constexpr int kToastSeconds = 3;
}  // namespace

WQLBImportFileWidget::WQLBImportFileWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    setWindowTitle(kr::Text(kTextTitle));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 20);
    layout->setSpacing(20);

    m_container = new KRContainer;
    m_emptyPage = NewWQLBEmptyPage(kr::Text(kTextEmpty), 0);

    m_filePage = new KRWidget;
    auto* fileLayout = new QVBoxLayout(m_filePage);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    m_pathBar = new PathJumpWidget;
    m_pathBar->setObjectName(QStringLiteral("address-widget"));
    m_pathBar->setFixedHeight(30);
    fileLayout->addWidget(m_pathBar);
    connect(m_pathBar, &PathJumpWidget::pathChanged, this, [this](const QString& path) {
        if (m_callback) m_callback->OpenFolder(path);
    });

    m_listView = new QListView;
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setResizeMode(QListView::Adjust);
    // With tracking on, the view also gets mouse moves while no button is held, which the rows'
    // hover feedback relies on.
    m_listView->setMouseTracking(true);
    m_listView->setFlow(QListView::TopToBottom);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listView->setSpacing(0);
    m_listView->setDragEnabled(false);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new WQLBImportFileDelegate(this);
    m_listView->setItemDelegate(m_delegate);
    // A right click only emits a signal, and nothing here is connected to it, so no menu opens.
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    QScroller::grabGesture(m_listView, QScroller::TouchGesture);
    connect(m_listView, &QListView::clicked, this, &WQLBImportFileWidget::OnListViewClicked);
    fileLayout->addWidget(m_listView);

    m_container->AddWidget(m_emptyPage);
    m_container->AddWidget(m_filePage);
    // The empty page stays until the controller has a listing to show.
    m_container->ShowWidget(m_emptyPage);
    layout->addWidget(m_container, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch();
    m_formatButton = new QPushButton(kr::Text(kTextFormat));
    m_formatButton->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_formatButton, KRTheme::ButtonSize::Dialog);
    m_cancelButton = new QPushButton(kr::Text(kTextCancel));
    m_cancelButton->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(m_cancelButton, KRTheme::ButtonSize::Dialog);
    buttons->addWidget(m_formatButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    KRTheme::ShareWidth(QList<QPushButton*>{m_formatButton, m_cancelButton});
    connect(m_formatButton, &QPushButton::clicked, this, &WQLBImportFileWidget::OpenFormatDialog);
    connect(m_cancelButton, &QPushButton::clicked, this, [this]() {
        if (m_callback) m_callback->CancelImport();
    });

    setLayout(layout);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("wqlb_imrort_class_widget.qss"));
}

// The QPointer is null when the dialog is already gone, and deleting null does nothing.
WQLBImportFileWidget::~WQLBImportFileWidget() { delete m_dialog.data(); }

void WQLBImportFileWidget::BindCallback(WQLBImportFileWidgetCallback* callback) { m_callback = callback; }

void WQLBImportFileWidget::ShowEmptyPage() { m_container->ShowWidget(m_emptyPage); }
void WQLBImportFileWidget::ShowFilePage() { m_container->ShowWidget(m_filePage); }
bool WQLBImportFileWidget::IsEmptyPageShown() const { return m_container->CurrentWidget() == m_emptyPage; }

void WQLBImportFileWidget::SetCurrentPath(const QString& path) {
    m_currentPath = path;
    m_pathBar->SetCurrentPath(path);
}

void WQLBImportFileWidget::OnListViewClicked(const QModelIndex& index) {
    if (!index.isValid() || !m_callback) return;
    const FileInfo entry = index.data(WQLBImportFileModel::kEntryRole).value<FileInfo>();
    // Joined without a separator, so the current path must end in a slash: "/a/" and "b" give
    // "/a/b". The controller adds the slash before it calls SetCurrentPath().
    const QString path = m_currentPath + entry.Name();
    if (entry.IsDir()) m_callback->OpenFolder(path);
    else m_callback->ImportFile(path);
}

void WQLBImportFileWidget::HoldDialog(KRMessageBox* dialog, std::function<void()> then) {
    m_dialog = dialog;
    // The call is queued so that the dialog is not torn down inside its own signal. By the time it
    // runs the dialog may be deleted, hence the captured QPointer, or another may have taken its
    // place, hence the comparison before m_dialog is cleared. With this as context, the call is
    // dropped if the window has been destroyed.
    connect(dialog, &KRFrame::closed, this, [this, dialog = QPointer<KRMessageBox>(dialog), then]() {
        if (m_dialog == dialog) m_dialog = nullptr;
        if (dialog) dialog->deleteLater();
        if (then) then();
    }, Qt::QueuedConnection);
}

void WQLBImportFileWidget::CloseDialog() {
    if (!m_dialog) return;
    KRMessageBox* dialog = m_dialog;
    m_dialog = nullptr;
    // Disconnected before hiding, so that closing from code does not start the closed handler and
    // its then(); only an end that comes from the dialog itself does.
    dialog->disconnect(this);
    dialog->hide();
    // Deferred deletion lets this be called while a signal of the dialog is still being handled.
    dialog->deleteLater();
}

void WQLBImportFileWidget::OpenFormatDialog() {
    CloseDialog();
    auto* dialog = new WQLBImportFormatWidget(this);
    dialog->setTitle(kr::Text(kTextFormat));
    HoldDialog(dialog);
    // The dialog stays in place while the save runs; the controller closes it on success and
    // leaves it open when the answer holds an error.
    connect(dialog, &WQLBImportFormatWidget::onApply, this, [this]() {
        if (m_callback) m_callback->SaveTemplate(m_currentPath);
    }, Qt::QueuedConnection);
    dialog->open();
}

void WQLBImportFileWidget::ShowImportResult(int imported, int failed, const QStringList& lines) {
    if (m_dialog) return;
    // Each arg() fills the lowest-numbered marker left, so the imported count takes the first
    // place in the text and the failed count the second.
    const QString summary = kr::Text(kTextResult).arg(imported).arg(failed);
    KRMessageBox* dialog = nullptr;
    if (failed < 1) {
        dialog = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, this);
        dialog->setMessage(summary);
    } else {
        auto* result = new WQLBImportResultWidget(this);
        result->SetSummary(summary);
        result->SetLines(lines);
        dialog = result;
    }
    dialog->setTitle(kr::Text(kTextResultTitle));
    HoldDialog(dialog, [this, imported]() {
        // The import window closes only if something was imported: 12 imported and 3 failed
        // finishes, while 0 imported and 3 failed returns to the file list for another try.
        if (imported >= 1 && m_callback) m_callback->FinishImport();
    });
    dialog->open();
}

void WQLBImportFileWidget::ShowWarning(const QString& text) {
    // The cast gives both branches one type; a dialog pointer and this have no common pointer type
    // the compiler would choose.
    QWidget* target = m_dialog ? static_cast<QWidget*>(m_dialog.data()) : this;
    showOVToastInWidget(target, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}
