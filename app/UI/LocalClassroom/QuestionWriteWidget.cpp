/*
 * Shows the students' answers as a grid of cards with controls for layout, comparing and casting.
 * The getters create their widgets on first use, so layout code and SetStatus may ask for them in
 * whatever order. SetStatus decides which buttons are visible, and ApplyCompareButtons then
 * overrides part of that while compare mode is on. In that mode a click on a card selects it, in
 * the model's SelectedRole and in m_selected, and the cast button sends the whole selection;
 * otherwise a click opens the answer. Casting and layout changes leave as signals and are not
 * carried out here.
 */
#include "QuestionWriteWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QVBoxLayout>

#include "CentredListView.h"
#include "CustomSegmentWidget.h"
#include "DataCenter.h"
#include "DownloadProgressBar.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "OVManager.h"
#include "QuestionTypes.h"
#include "QuestionWriteItemDelegate.h"
#include "QuestionWriteModel.h"
#include "KRTheme.h"

namespace {
// At this status SetStatus hides the working buttons and offers the details instead.
constexpr int kStatusFinished = 3;
constexpr int kCompareOnTip = 91961;
constexpr int kLeaveCompareTip = 91962;
constexpr Qt::WindowFlags kFlags{Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint};

// Takes over only the account's type and id, which is what castDevice carries and what the
// selection is kept as.
HDKTStudentAccount AccountOf(const HDKTStudentAnswerData& answer) {
    HDKTStudentAccount account;
    account.SetStudentAccountType(answer.GetStudentAccountType());
    account.SetStudentAccountId(answer.GetStudentAccountId());
    return account;
}
}  // namespace

QuestionWriteWidget::QuestionWriteWidget(QWidget* parent) : QuestionBaseWidget(parent, kFlags) {
    HeadView()->SetTitle(kr::Text(1075));
    // The cast button sits before the stop button of the bottom row.
    BottomLayout();
    // Looks for the row that holds the cancel button; items that are no horizontal layout give -1.
    // The cast button goes in one place ahead of cancel's neighbour, so a row of stop, cancel
    // becomes cast, stop, cancel. Position 0 is passed over because there is no neighbour to go
    // before.
    for (int i = 0; i < BottomLayout()->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(BottomLayout()->itemAt(i)->layout());
        const int cancel = row ? row->indexOf(CancelButton()) : -1;
        if (cancel > 0) {
            row->insertWidget(cancel - 1, CastButton());
            break;
        }
    }
    setLayout(MainLayout());
    setObjectName(QStringLiteral("QuestionWriteWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("question_write_widget.qss")));
    // The starting state is a running question outside compare mode. SetStatus comes first, and
    // SwitchCompareMode then applies the mode's changes to the buttons and disables casting, since
    // nothing is selected yet.
    SetStatus(true, 0);
    SwitchCompareMode(false);
}

QuestionWriteWidget::~QuestionWriteWidget() { m_selected.clear(); }

// One button with two meanings: OnCancelClicked leaves compare mode if it is on and otherwise asks
// whether to cancel.
QPushButton* QuestionWriteWidget::CancelButton() {
    if (!m_cancelButton) {
        m_cancelButton = new QPushButton(kr::Text(1040), this);
        m_cancelButton->setObjectName(QStringLiteral("cancle-button"));
        KRTheme::SizeButton(m_cancelButton, KRTheme::ButtonSize::Dialog);
        m_cancelButton->setCursor(Qt::PointingHandCursor);
        connect(m_cancelButton, &QPushButton::clicked, this, &QuestionWriteWidget::OnCancelClicked);
    }
    return m_cancelButton;
}

QPushButton* QuestionWriteWidget::CastButton() {
    if (!m_castButton) {
        m_castButton = new QPushButton(kr::Text(1044), this);
        m_castButton->setObjectName(QStringLiteral("cast-button"));
        KRTheme::SizeButton(m_castButton, KRTheme::ButtonSize::Dialog);
        m_castButton->setCursor(Qt::PointingHandCursor);
        connect(m_castButton, &QPushButton::clicked, this, &QuestionWriteWidget::OnCastSelected);
    }
    return m_castButton;
}

// BuildMenus creates this button and the thumbnail button together, so whichever getter is called
// first provides both.
QPushButton* QuestionWriteWidget::OrientationButton() {
    if (!m_orientationButton) BuildMenus();
    return m_orientationButton;
}

QPushButton* QuestionWriteWidget::ThumbnailButton() {
    if (!m_thumbnailButton) BuildMenus();
    return m_thumbnailButton;
}

QPushButton* QuestionWriteWidget::CompareButton() {
    if (!m_compareButton) {
        m_compareButton = new QPushButton(kr::Text(851), this);
        m_compareButton->setObjectName(QStringLiteral("compare-btn"));
        KRTheme::SizeButton(m_compareButton, KRTheme::ButtonSize::Compact);
        m_compareButton->setCursor(Qt::PointingHandCursor);
        // The mode is already on when the signal goes out. SwitchCompareMode emits nothing itself,
        // so switching by code, as RestoreCompareSelection does, is not announced as if the
        // teacher had clicked.
        connect(m_compareButton, &QPushButton::clicked, this, [this] {
            SwitchCompareMode(true);
            emit setCompareMode(true);
        });
    }
    return m_compareButton;
}

// An entry asks the box; the check mark follows only the setting that the box reports back.
void QuestionWriteWidget::KeepChecked(QActionGroup* group, QAction* previous) {
    if (previous) {
        // The click has already moved the check mark. Checking the previous entry again makes the
        // exclusive group release the clicked one.
        previous->setChecked(true);
    } else if (QAction* checked = group->checkedAction()) {
        // With no setting known yet, no entry may stay checked. Exclusivity is lifted while the
        // clicked entry is unchecked and then restored for the clicks to come.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

// Must run only once: a second run would append to the action lists, and SizeAction and
// OrientationAction would return null because they expect exactly three and two entries.
void QuestionWriteWidget::BuildMenus() {
    m_thumbnailButton = new QPushButton(kr::Text(842), this);
    m_thumbnailButton->setObjectName(QStringLiteral("thumbnail-btn"));
    KRTheme::SizeButton(m_thumbnailButton, KRTheme::ButtonSize::Compact);
    auto* sizeMenu = new QMenu(m_thumbnailButton);
    sizeMenu->setObjectName(QStringLiteral("thumbnail-menu"));
    m_sizeGroup = new QActionGroup(this);
    m_sizeGroup->setExclusive(true);
    const int sizeTexts[] = {843, 844, 845};
    for (int i = 0; i < 3; ++i) {
        // The menu runs from size 3 down to 1, the reverse of the loop index. SizeAction undoes
        // this with the same 3 - size.
        const int size = 3 - i;
        QAction* action = sizeMenu->addAction(kr::Text(sizeTexts[i]));
        action->setCheckable(true);
        m_sizeGroup->addAction(action);
        m_sizeActions << action;
        connect(action, &QAction::triggered, this, [this, size] {
            // size is fixed when the menu is built, whereas m_sizeIndex is read at the click, so
            // the mark returns to the setting in force at that moment. The signal carries the
            // current orientation too, because it always describes both settings.
            KeepChecked(m_sizeGroup, SizeAction(m_sizeIndex));
            emit thumbnailSize(size, m_orientation);
        });
    }
    m_thumbnailButton->setMenu(sizeMenu);

    m_orientationButton = new QPushButton(kr::Text(846), this);
    m_orientationButton->setObjectName(QStringLiteral("orientation-btn"));
    KRTheme::SizeButton(m_orientationButton, KRTheme::ButtonSize::Compact);
    auto* orientationMenu = new QMenu(m_orientationButton);
    orientationMenu->setObjectName(QStringLiteral("orientation-menu"));
    m_orientationGroup = new QActionGroup(this);
    m_orientationGroup->setExclusive(true);
    const int orientationTexts[] = {847, 848};
    for (int i = 0; i < 2; ++i) {
        const int orientation = i + 1;
        QAction* action = orientationMenu->addAction(kr::Text(orientationTexts[i]));
        action->setCheckable(true);
        m_orientationGroup->addAction(action);
        m_orientationActions << action;
        connect(action, &QAction::triggered, this, [this, orientation] {
            // The menu has two entries for more than two orientations: 2 and 4 belong to the
            // second and 0 to none, while the rest, such as 1 and 3, belong to the first. For 0
            // OrientationAction returns null, which tells KeepChecked to clear the mark.
            KeepChecked(m_orientationGroup, OrientationAction(m_orientation == 2 || m_orientation == 4 ? 2
                                                              : m_orientation == 0 ? 0 : 1));
            emit thumbnailSize(m_sizeIndex, orientation);
        });
    }
    m_orientationButton->setMenu(orientationMenu);
}

// Size 3 is the entry at index 0 and size 1 the one at index 2. Null means an unknown size or
// menus that are not built yet, and callers have to expect it.
QAction* QuestionWriteWidget::SizeAction(int size) const {
    if (size < 1 || size > 3 || m_sizeActions.size() != 3) return nullptr;
    return m_sizeActions.at(3 - size);
}

QAction* QuestionWriteWidget::OrientationAction(int orientation) const {
    if (orientation < 1 || orientation > 2 || m_orientationActions.size() != 2) return nullptr;
    return m_orientationActions.at(orientation - 1);
}

// An empty place in the top bar, so that the bar can be laid out before SetSegments supplies the
// titles.
QWidget* QuestionWriteWidget::SegmentHolder() {
    if (!m_segmentHolder) {
        m_segmentHolder = new QWidget(this);
        m_segmentHolder->setObjectName(QStringLiteral("segment-holder"));
        m_segmentHolder->setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QHBoxLayout(m_segmentHolder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    return m_segmentHolder;
}

QListView* QuestionWriteWidget::ListView() {
    if (!m_listView) {
        // The thumbnails stand in the middle of the window, whatever their size.
        m_listView = new CentredListView(this);
        m_listView->setObjectName(QStringLiteral("student-listview"));
        m_listView->setViewMode(QListView::IconMode);
        m_listView->setResizeMode(QListView::Adjust);
        m_listView->setWrapping(true);
        m_listView->setMovement(QListView::Static);
        // Scrolling by pixels lets a tall card be partly visible; a single step then means 20
        // pixels and not 20 rows.
        m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_listView->verticalScrollBar()->setSingleStep(20);
        // The view's own selection stays off because selecting belongs to compare mode, which
        // keeps it in SelectedRole and m_selected.
        m_listView->setSelectionMode(QAbstractItemView::NoSelection);
        m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both scroll bars are hidden, so the list is moved by the wheel or by the touch gesture
        // grabbed below.
        m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_listView->setSpacing(8);
        m_listView->setDragEnabled(false);
        m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
        // Without tracking, move events arrive only while a button is held, and the delegate could
        // not show the icon's hover state.
        m_listView->setMouseTracking(true);
        m_listView->viewport()->setAttribute(Qt::WA_Hover);
        QScroller::grabGesture(m_listView->viewport(), QScroller::TouchGesture);
        m_listView->setItemDelegate(Delegate());
        connect(m_listView, &QListView::clicked, this, &QuestionWriteWidget::OnCellClicked);
    }
    return m_listView;
}

// Created with the question type and orientation of that moment. Later changes reach it only
// through UpdateRotation.
QuestionWriteItemDelegate* QuestionWriteWidget::Delegate() {
    if (!m_delegate) {
        m_delegate = new QuestionWriteItemDelegate(m_questionType, m_orientation, this);
        connect(m_delegate, &QuestionWriteItemDelegate::btnClicked, this, &QuestionWriteWidget::OnCastIcon);
    }
    return m_delegate;
}

// The view does not take ownership of a model set this way, so it has to be kept alive elsewhere
// as long as the widget uses it.
void QuestionWriteWidget::SetModel(QuestionWriteModel* model) {
    m_model = model;
    ListView()->setModel(model);
}

KRWidget* QuestionWriteWidget::BodyWidget() {
    if (!m_body) {
        m_body = new KRWidget(this);
        auto* layout = new QVBoxLayout(m_body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_topBar = new QFrame(m_body);
        m_topBar->setObjectName(QStringLiteral("top-btn-widget"));
        m_topBar->setFixedHeight(40);
        auto* top = new QHBoxLayout(m_topBar);
        top->setContentsMargins(15, 0, 15, 0);
        top->setSpacing(5);
        // The stretches on both sides of the segment holder centre it in the space that the
        // buttons on the right leave over.
        top->addStretch();
        top->addWidget(SegmentHolder());
        top->addStretch();
        top->addWidget(OrientationButton());
        top->addWidget(ThumbnailButton());
        top->addWidget(CompareButton());
        layout->addWidget(m_topBar);
        layout->addWidget(ClassSegmentContainer());
        ClassSegmentContainer()->setVisible(false);
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, 10, 0, 10);
        holder->setSpacing(0);
        holder->addWidget(ListView());
        // The stretch factor gives the list all the spare height, while the top bar keeps its
        // fixed 40 pixels.
        layout->addLayout(holder, 1);
    }
    return m_body;
}

void QuestionWriteWidget::SetSegments(const QStringList& titles) {
    CustomSegmentWidget* segments = MemberSegment();
    for (int i = 0; i < titles.size(); ++i) segments->SetButtonText(titles.at(i), i);
    auto* layout = static_cast<QHBoxLayout*>(SegmentHolder()->layout());
    // Titles may be set again later; the segment widget is inserted only when the holder does not
    // have it yet.
    if (layout->indexOf(segments) < 0) layout->insertWidget(0, segments, 0, Qt::AlignCenter);
    segments->SetDarkMode(true);
}

// The base class goes first, since the lines after it correct the visibility for this window.
// Calling it again with the same values is harmless to the selection, which is not touched here.
void QuestionWriteWidget::SetStatus(bool running, int status) {
    QuestionBaseWidget::SetStatus(running, status);
    const bool online = IsOnlineLesson();
    const bool shortAnswer = m_questionType == question_type::kShortAnswer;
    ScreenSwitchButton()->setVisible(false);
    RedoButton()->setVisible(false);
    // The count and the progress displays belong to short answers in a lesson that is not online;
    // progress and percentage also need the question to be running.
    CommitCountLabel()->setVisible(shortAnswer && !online);
    ProgressBar()->setVisible(shortAnswer && running && !online);
    PercentLabel()->setVisible(shortAnswer && running && !online);
    if (status == kStatusFinished) {
        for (QWidget* w : std::initializer_list<QWidget*>{StopButton(), CancelButton(), FinishButton(), ScreenButton(),
                                                          CompareButton(), OrientationButton(), ThumbnailButton(),
                                                          CastButton()}) {
            w->setVisible(false);
        }
        ShowDetailButton()->setVisible(true);
        // Leaves before the compare adjustments, which would bring buttons back that were just
        // hidden.
        return;
    }
    CompareButton()->setVisible(MayOperate());
    ScreenButton()->setVisible(true);
    StopButton()->setVisible(running && MayOperate());
    // In compare mode the button stays even after the question has stopped, because it is the way
    // out of the mode.
    CancelButton()->setVisible((running && MayOperate()) || m_compareMode);
    FinishButton()->setVisible(!running && MayOperate());
    ShowDetailButton()->setVisible(false);
    // Size and orientation apply to write-board pictures only; short answers are drawn as upright
    // text.
    const bool settings = m_questionType == question_type::kWriteBoard && MayOperate();
    OrientationButton()->setVisible(settings);
    ThumbnailButton()->setVisible(settings);
    CastButton()->setVisible(m_compareMode);
    // The lines above may just have shown the stop and screen buttons, which must stay hidden
    // while comparing, so the mode's rules are applied on top.
    if (m_compareMode) ApplyCompareButtons();
}

// Derives the buttons' state from m_compareMode, Running() and MayOperate() and not from what was
// visible before, so it can be called repeatedly. m_compareMode has to be set beforehand.
void QuestionWriteWidget::ApplyCompareButtons() {
    OrientationButton()->setEnabled(!m_compareMode);
    ThumbnailButton()->setEnabled(!m_compareMode);
    CompareButton()->setEnabled(!m_compareMode);
    // While the mode is on its button reads as switched on, and the cancel button says it leaves the mode.
    if (CompareButton()->property("active").toBool() != m_compareMode) {
        // A style sheet rule that depends on a property is not evaluated again when the property
        // changes; unpolish and polish force that. The comparison above spares the work when
        // nothing changed, and a property never set reads as false.
        CompareButton()->setProperty("active", m_compareMode);
        CompareButton()->style()->unpolish(CompareButton());
        CompareButton()->style()->polish(CompareButton());
    }
    CompareButton()->setToolTip(m_compareMode ? kr::Text(kCompareOnTip) : QString());
    CancelButton()->setToolTip(m_compareMode ? kr::Text(kLeaveCompareTip) : QString());
    StopButton()->setVisible(Running() && MayOperate() && !m_compareMode);
    ScreenButton()->setVisible(!m_compareMode);
    CastButton()->setVisible(m_compareMode);
    CancelButton()->setVisible(m_compareMode || (Running() && MayOperate()));
    // The write board shows the count only while comparing. For other types the label is left as
    // SetStatus put it.
    if (!m_compareMode && m_questionType == question_type::kWriteBoard) CommitCountLabel()->setVisible(false);
    if (m_compareMode) {
        CommitCountLabel()->setVisible(true);
        UpdateCompareCount();
    }
}

// Each call starts with an empty selection, also when the mode is already on, and so casting is
// disabled. The viewport is updated by hand because the delegate's setter does not repaint.
void QuestionWriteWidget::SwitchCompareMode(bool on) {
    m_selected.clear();
    m_compareMode = on;
    Delegate()->SetCompareMode(on);
    ListView()->viewport()->update();
    CastButton()->setEnabled(false);
    ApplyCompareButtons();
}

// Marks the rows whose accounts are given. Switching comes first since it empties m_selected. The
// result follows the order of the rows: accounts A, B, C with rows C and A give a selection of C,
// A, and B is dropped. The compare limit is not applied here.
void QuestionWriteWidget::RestoreCompareSelection(const QList<HDKTStudentAccount>& accounts) {
    SwitchCompareMode(true);
    if (!m_model) return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const HDKTStudentAccount account = AccountOf(index.data(QuestionWriteModel::AnswerRole).value<HDKTStudentAnswerData>());
        bool chosen = false;
        for (const HDKTStudentAccount& a : accounts) chosen = chosen || a.GetStudentAccountId() == account.GetStudentAccountId();
        // A student already taken is passed over, so a second row of the same student is neither
        // marked nor counted twice.
        if (!chosen || IndexOfSelected(account) >= 0) continue;
        m_model->setData(index, true, QuestionWriteModel::SelectedRole);
        m_selected << account;
    }
    CastButton()->setEnabled(!m_selected.isEmpty());
    UpdateCompareCount();
}

void QuestionWriteWidget::UpdateCompareCount() {
    // Two selected of thirty answers give "(2/30)", which then fills the placeholder of the
    // localized text as one piece.
    const QString count = QStringLiteral("(%1/%2)").arg(m_selected.size()).arg(m_answerCount);
    CommitCountLabel()->setText(kr::Text(m_compareMode ? 1037 : 1036).arg(count));
}

// Compares the account id alone, as RestoreCompareSelection does. Returns -1 when the student is
// not selected.
int QuestionWriteWidget::IndexOfSelected(const HDKTStudentAccount& account) const {
    for (int i = 0; i < m_selected.size(); ++i) {
        if (m_selected.at(i).GetStudentAccountId() == account.GetStudentAccountId()) return i;
    }
    return -1;
}

void QuestionWriteWidget::OnCellClicked(const QModelIndex& index) {
    if (!index.isValid() || !m_model) {
        // Cleared on this path too, so that a suppression does not carry over to a later click on
        // a real card.
        m_suppressClick = false;
        return;
    }
    const auto answer = index.data(QuestionWriteModel::AnswerRole).value<HDKTStudentAnswerData>();
    if (m_compareMode) {
        const HDKTStudentAccount account = AccountOf(answer);
        const int at = IndexOfSelected(account);
        // The role decides whether the click adds or removes. The checks on the position keep
        // m_selected free of duplicates and of a removal at -1 should the two ever differ.
        if (index.data(QuestionWriteModel::SelectedRole).toBool()) {
            m_model->setData(index, false, QuestionWriteModel::SelectedRole);
            if (at >= 0) m_selected.removeAt(at);
        } else {
            DataCenter* data = OVManager::ShareInstance()->GetDataCenter();
            const FeatureSupport feature = data->GetFeatureSupport();
            // Read at every click, so a changed limit or a switch to sub-screen editing takes
            // effect at once.
            const int limit = data->GetSubScreenEditStatus() ? feature.GetSubScreenCompareLimit() : feature.GetCompareLimit();
            // At or above: a limit that dropped below the selection refuses every further one.
            if (m_selected.size() >= limit) {
                ShowToast(kr::Text(1079).arg(limit));
            } else {
                m_model->setData(index, true, QuestionWriteModel::SelectedRole);
                if (at < 0) m_selected << account;
            }
        }
        CastButton()->setEnabled(!m_selected.isEmpty());
        UpdateCompareCount();
    } else if (!m_suppressClick) {
        // Reached only outside compare mode and only for clicks that did not come from the cast
        // icon.
        emit showDetail(answer);
    }
    m_suppressClick = false;
}

// The view reports the same click as clicked right after this, so the flag is set first and
// OnCellClicked does not open the details as well. The signal takes a list, here with a single
// account.
void QuestionWriteWidget::OnCastIcon(const QModelIndex& index) {
    m_suppressClick = true;
    QList<HDKTStudentAccount> one{AccountOf(index.data(QuestionWriteModel::AnswerRole).value<HDKTStudentAnswerData>())};
    emit castDevice(one);
}

void QuestionWriteWidget::OnCastSelected() {
    if (!m_selected.isEmpty()) {
        // A copy is sent, so the list stays whole even if a receiver changes this widget's
        // selection while handling the signal. The mode ends afterwards, whether or not anything
        // was selected.
        QList<HDKTStudentAccount> selected = m_selected;
        emit castDevice(selected);
    }
    SwitchCompareMode(false);
}

// While comparing, the first click only leaves the mode and the question goes on; the confirmation
// opens only from outside it.
void QuestionWriteWidget::OnCancelClicked() {
    if (m_compareMode) {
        SwitchCompareMode(false);
        return;
    }
    OpenCancelConfirmation();
}
