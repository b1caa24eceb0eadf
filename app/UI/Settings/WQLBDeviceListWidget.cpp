/*
 * Shows the pens in a table, or an empty page instead, and turns clicks into calls on the bound
 * Callback. A change goes out while its dialog or question stays open; the outcome comes back as
 * CloseDialogs when it was taken or as ShowRefusal when it was not. The dialogs are held by
 * QPointers and their handlers are queued, so each handler first checks that its dialog still
 * exists. Without a bound callback the buttons and double clicks do nothing.
 */
#include "WQLBDeviceListWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRToast.h"
#include "WQLBEditPenWidget.h"
#include "WQLBEmptyPage.h"
#include "WQLBStudentPenModel.h"
#include "WQLBTableView.h"
#include "KRTheme.h"

namespace {
constexpr int kTextTitle = 812;
constexpr int kTextAdd = 832;
constexpr int kTextDelete = 833;
constexpr int kTextImport = 862;
constexpr int kTextEmpty = 815;
constexpr int kTextListFull = 822;
constexpr int kTextAddTitle = 839;
constexpr int kTextEditTitle = 840;
constexpr int kTextDeleteQuestion = 841;
constexpr int kToastSeconds = 3;
constexpr int kRowHeight = 36;
constexpr int kMarkColumnWidth = 25;

// A question whose Ok waits for the box: it stays open until the box has taken the change (or
// refused it, with the reason shown in it) or the user cancels.
class ApplyQuestion : public KRMessageBox {
public:
    using KRMessageBox::KRMessageBox;
    // Runs on each Ok, so a refused change can be sent again from the same question.
    std::function<void()> apply;
    bool acceptIntercept() override {
        if (apply) apply();
        return false;
    }
};
}  // namespace

WQLBDeviceListWidget::WQLBDeviceListWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    // Every window is titled: the list's own name.
    setWindowTitle(kr::Text(kTextTitle));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_topBar = new KRWidget;
    m_topBar->setObjectName(QStringLiteral("top-btn-widget"));
    m_topBar->setFixedHeight(40);
    auto* top = new QHBoxLayout(m_topBar);
    // Room for the buttons' own height inside the 40-pixel bar.
    top->setContentsMargins(14, 6, 14, 6);
    top->setSpacing(15);
    m_add = new QPushButton(kr::Text(kTextAdd));
    m_add->setObjectName(QStringLiteral("btn-add"));
    KRTheme::SizeButton(m_add, KRTheme::ButtonSize::Compact);
    m_delete = new QPushButton(kr::Text(kTextDelete));
    m_delete->setObjectName(QStringLiteral("btn-del"));
    KRTheme::SizeButton(m_delete, KRTheme::ButtonSize::Compact);
    // Starts disabled because no row is marked yet; this class does not enable it, the owner of
    // the model does.
    m_delete->setEnabled(false);
    m_import = new QPushButton(kr::Text(kTextImport));
    m_import->setObjectName(QStringLiteral("btn-import"));
    KRTheme::SizeButton(m_import, KRTheme::ButtonSize::Compact);
    top->addWidget(m_add);
    top->addWidget(m_delete);
    top->addWidget(m_import);
    top->addStretch();
    layout->addWidget(m_topBar);

    m_container = new KRContainer;
    m_container->setContentsMargins(28, 0, 0, 0);
    m_emptyPage = NewWQLBEmptyPage(kr::Text(kTextEmpty), 28);

    m_table = new WQLBTableView;
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setMinimumSize(0, 200);
    m_table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_header = new WQLBHeaderView(m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->verticalHeader()->hide();
    m_header->setFixedHeight(kRowHeight);
    m_header->setDefaultSectionSize(130);
    // The check mark's column is narrower than the style's least section.
    m_header->setMinimumSectionSize(kMarkColumnWidth);
    // The vertical header is hidden but still sets the height of the rows.
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt's own selection is off; the rows to delete are taken from SelectedIds, not from a
    // selection model.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new WQLBStudentPenDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    QScroller::grabGesture(m_table, QScroller::TouchGesture);
    // A click in column 0 is left out here, so this handler toggles a row only from the other
    // columns.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != 0) m_table->ToggleRow(index);
    });
    connect(m_table, &QTableView::doubleClicked, this, &WQLBDeviceListWidget::onDoubleClickedItem);

    m_container->AddWidget(m_emptyPage);
    m_container->AddWidget(m_table);
    // The empty page is up until ShowPens reports that there are pens.
    m_container->ShowWidget(m_emptyPage);
    layout->addWidget(m_container, 1);
    setLayout(layout);

    connect(m_add, &QPushButton::clicked, this, &WQLBDeviceListWidget::OnAddClicked);
    connect(m_delete, &QPushButton::clicked, this, &WQLBDeviceListWidget::OnDeleteClicked);
    connect(m_import, &QPushButton::clicked, this, [this]() {
        if (m_callback) m_callback->OnImportClicked();
    });
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("wqlb_student_list_widget.qss"));
}

// Deleted here while the members are still alive; the base destructor, which deletes child
// widgets, runs after they are gone. A dialog that has already gone left its QPointer null, and
// deleting null does nothing.
WQLBDeviceListWidget::~WQLBDeviceListWidget() {
    delete m_question.data();
    delete m_penDialog.data();
}

void WQLBDeviceListWidget::BindCallback(Callback* callback) { m_callback = callback; }

// The two pages have different pointer types, so one is cast to give the conditional a common
// type.
void WQLBDeviceListWidget::ShowPens(bool any) { m_container->ShowWidget(any ? static_cast<QWidget*>(m_table) : m_emptyPage); }

bool WQLBDeviceListWidget::IsEmptyPageShown() const { return m_container->CurrentWidget() == m_emptyPage; }

void WQLBDeviceListWidget::ShowWarning(const QString& text) {
    showOVToastInWidget(this, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

// A pen dialog still there is deleted at once, together with what was typed in it, which keeps the
// number at one. The caller fills the new dialog, connects onApply and opens it.
WQLBEditPenWidget* WQLBDeviceListWidget::NewPenDialog(int titleId) {
    delete m_penDialog.data();
    auto* dialog = new WQLBEditPenWidget(this);
    dialog->setTitle(kr::Text(titleId));
    m_penDialog = dialog;
    // Queued, so the dialog has left its own signal before it is let go. Another dialog may have
    // taken its place by then: the comparison leaves that one in m_penDialog, and the captured
    // QPointer covers a dialog already deleted.
    connect(dialog, &KRMessageBox::rejected, this, [this, dialog = QPointer<WQLBEditPenWidget>(dialog)]() {
        if (m_penDialog == dialog) m_penDialog = nullptr;
        if (dialog) dialog->deleteLater();
    }, Qt::QueuedConnection);
    return dialog;
}

void WQLBDeviceListWidget::OnAddClicked() {
    if (!m_callback) return;
    // With 99 pens, 99 > 99 is false and the dialog opens; with 100 the toast is shown instead.
    if (m_callback->PenCount() > kMaxPens - 1) {
        ShowWarning(kr::Text(kTextListFull));
        return;
    }
    WQLBEditPenWidget* dialog = NewPenDialog(kTextAddTitle);
    // The id and name are read when this handler runs. The dialog is not closed here, so a refusal
    // can still be shown in it.
    connect(dialog, &WQLBEditPenWidget::onApply, this, [this, dialog = QPointer<WQLBEditPenWidget>(dialog)]() {
        if (dialog && m_callback) m_callback->AddPen(dialog->PenId(), dialog->PenName());
    }, Qt::QueuedConnection);
    dialog->open();
}

void WQLBDeviceListWidget::onDoubleClickedItem(const QModelIndex& index) {
    if (!index.isValid() || !m_callback) return;
    // Outside column 0 the first click of a double click has already toggled the row through the
    // clicked handler; this second toggle puts the mark back.
    m_table->ToggleRow(index);
    const WQLBDevice pen = index.data(WQLBStudentPenModel::kPenRole).value<WQLBDevice>();
    WQLBEditPenWidget* dialog = NewPenDialog(kTextEditTitle);
    dialog->SetPenId(pen.GetUUID());
    dialog->SetPenName(pen.GetName());
    // The pen is captured by value, so a list that arrives while the dialog is open does not
    // change which pen is modified.
    connect(dialog, &WQLBEditPenWidget::onApply, this, [this, pen, dialog = QPointer<WQLBEditPenWidget>(dialog)]() {
        if (dialog && m_callback) m_callback->ModifyPen(pen, dialog->PenId(), dialog->PenName());
    }, Qt::QueuedConnection);
    dialog->open();
}

void WQLBDeviceListWidget::OnDeleteClicked() {
    // One question at a time: a further click is ignored until the open one has been cleared.
    if (m_question || !m_callback) return;
    auto* question = new ApplyQuestion(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    question->setMessage(kr::Text(kTextDeleteQuestion));
    // The marked ids are read when Ok is pressed, not when the question opens, and before the
    // header's marks are cleared.
    question->apply = [this]() {
        if (!m_callback) return;
        m_callback->DeletePens(m_table->SelectedIds());
        m_header->ClearMarks();
    };
    m_question = question;
    QPointer<KRMessageBox> held(question);
    // Clears the member only if it still holds this question; that lets the delete button open the
    // next one.
    connect(question, &KRFrame::closed, this, [this, held]() {
        if (m_question.data() == held.data()) m_question = nullptr;
        if (held) held->deleteLater();
    }, Qt::QueuedConnection);
    question->open();
}

// Goes from the most specific place to the least. The question's text is built afresh on each
// refusal, so a second reason replaces the first instead of piling up under it.
void WQLBDeviceListWidget::ShowRefusal(const QString& message) {
    if (m_question) {
        // The question has no input of its own: the reason is shown under its text.
        m_question->setMessage(kr::Text(kTextDeleteQuestion) + QStringLiteral("\n\n") + message);
        return;
    }
    if (m_penDialog) {
        m_penDialog->SetIdError(message);
        return;
    }
    ShowWarning(message);
}

void WQLBDeviceListWidget::CloseDialogs() {
    for (KRMessageBox* dialog : {static_cast<KRMessageBox*>(m_question.data()), static_cast<KRMessageBox*>(m_penDialog.data())}) {
        if (!dialog) continue;
        // Cuts the dialog's connections to this list first, so that hiding it does not call the
        // closed and rejected handlers, which would schedule the same cleanup again.
        dialog->disconnect(this);
        dialog->hide();
        // Deletion waits for the event loop, since the call may come while the dialog is still
        // handling an event.
        dialog->deleteLater();
    }
    m_question = nullptr;
    m_penDialog = nullptr;
}
