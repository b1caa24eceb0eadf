/*
 * Builds the sign-in window and turns its clicks into signals; the lists get their models from
 * outside through the list getters. Each widget is made on the first call of its getter, and the
 * constructor sets this off through MainLayout. SetClassroomInfo stores the lesson kind and the
 * own classroom, on which SetMode and SetTitleCounts depend, so it comes before the counts. The
 * button's look and its action both follow from m_mode, the lesson kind and the lesson status. A
 * right click stores the student in m_target, and the number dialog works on that copy until
 * editDeviceId is emitted.
 */
#include "SignInWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScroller>
#include <QVBoxLayout>

#include "AppManager.h"
#include "CentredListView.h"
#include "ClassSegmentWidget.h"
#include "ClassroomItemDelegate.h"
#include "ClassroomItemModel.h"
#include "DataCenter.h"
#include "ItemToolTips.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "SignInItemDelegate.h"
#include "SignInItemModel.h"
#include "KRTheme.h"

using kr::Text;

namespace {
// Modes as SetMode takes them; a new window starts in mode 0 because m_mode does. Any other value
// hides the button and makes its click do nothing.
constexpr int kModeSignIn = 0;
constexpr int kSignCountTip = 90780;  // ours: what the bare count stands for
constexpr int kModeEntered = 1;
constexpr int kStatusSetUp = 2;
constexpr int kListSpacing = 10;
constexpr int kClassroomStripHeight = 120;
constexpr int kSegmentHeight = 30;
constexpr int kCountSpacing = 20;
constexpr int kContentSide = 44;
constexpr int kContentTop = 15;
constexpr int kBarMargin = 10;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }

QString ClassTitle(const OLCRClass& c) { return kr::ClassTitle(c.GetGradeName(), c.GetClassName()); }

// takeAt returns null once the layout is empty, which ends the loop. The layout object itself
// stays, ready to be filled again.
void DeleteLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The widgets stay (they belong to the container); only the items and spacers go.
        delete item;
    }
}
}  // namespace

SignInWidget::SignInWidget(QWidget* parent, Qt::WindowFlags flags) : ModalBaseWidget(parent, flags) {
    setWindowTitle(Text(1026));
    HeadView()->SetTitle(Text(1026));
    // This call builds the whole window: MainLayout asks for the content and the bottom bar, and
    // those ask for every widget inside them.
    KRFrameLessWidget::setLayout(MainLayout());
    setObjectName(QStringLiteral("SignInWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("local_classroom_sign_widget.qss")));
}

// The editor is a child of the parent widget, not of this window, so it would outlive the window
// if not deleted here. Both are QPointers, so one that is already gone reads as null and the
// delete does nothing.
SignInWidget::~SignInWidget() {
    delete m_editor.data();
    delete m_menu.data();
}

KRMessageBox* SignInWidget::DeviceIdEditor() const { return m_editor; }

QMenu* SignInWidget::ContextMenu() const { return m_menu; }

// ---- widgets ----

QVBoxLayout* SignInWidget::MainLayout() {
    if (!m_mainLayout) {
        m_mainLayout = new QVBoxLayout();
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_mainLayout->setSpacing(0);
        m_mainLayout->addWidget(ContentWidget());
        m_mainLayout->addLayout(BottomLayout());
    }
    return m_mainLayout;
}

QHBoxLayout* SignInWidget::BottomLayout() {
    if (!m_bottomLayout) {
        m_bottomLayout = new QHBoxLayout();
        m_bottomLayout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
        m_bottomLayout->setSpacing(0);
        m_bottomLayout->addWidget(SignCountLabel());
        m_bottomLayout->addStretch();
        m_bottomLayout->addWidget(EnterButton());
    }
    return m_bottomLayout;
}

KRWidget* SignInWidget::ContentWidget() {
    if (!m_content) {
        m_content = new KRWidget(this);
        m_content->setObjectName(QStringLiteral("listview-content"));
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(kContentSide, kContentTop, kContentSide, 0);
        column->setSpacing(0);
        column->addWidget(RemoteCountLabel());
        column->addWidget(ClassroomListView());
        column->addWidget(SegmentContainer());
        column->addWidget(SignListView());
    }
    return m_content;
}

QLabel* SignInWidget::RemoteCountLabel() {
    if (!m_remoteCount) {
        m_remoteCount = new QLabel(Text(1412).arg(0).arg(1), this);
        m_remoteCount->setObjectName(QStringLiteral("remote-count-label"));
        m_remoteCount->setAlignment(Qt::AlignCenter);
    }
    return m_remoteCount;
}

QListView* SignInWidget::ClassroomListView() {
    if (!m_classroomList) {
        // The cards stand in the middle, under the centred count above them.
        m_classroomList = new CentredListView(this);
        m_classroomList->setObjectName(QStringLiteral("classroom-list-view"));
        m_classroomList->setViewMode(QListView::IconMode);
        m_classroomList->setResizeMode(QListView::Adjust);
        m_classroomList->setWrapping(false);
        m_classroomList->setFlow(QListView::LeftToRight);
        m_classroomList->setSelectionMode(QAbstractItemView::NoSelection);
        m_classroomList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_classroomList->setSpacing(kListSpacing);
        m_classroomList->setDragEnabled(false);
        // Icon mode lets items be moved freely by default; static movement keeps the cards in
        // their places.
        m_classroomList->setMovement(QListView::Static);
        m_classroomList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A view does not own its delegate; the parent given here deletes it along with the list.
        m_classroomList->setItemDelegate(new ClassroomItemDelegate(m_classroomList));
        // A card cuts the school and its classes; the tool tip has both whole.
        ShowFullTextAsToolTip(m_classroomList, [](const QModelIndex& index) {
            const OLCRAttendClass member = index.data(ClassroomItemModel::RoleMember).value<OLCRAttendClass>();
            return member.GetSchool().GetSchoolName() + QLatin1Char('\n') + ClassroomItemDelegate::ClassLine(member);
        });
        // The gesture is grabbed on the viewport, the widget that receives the touches, so the
        // strip scrolls by finger.
        QScroller::grabGesture(m_classroomList->viewport(), QScroller::TouchGesture);
        m_classroomList->setFixedHeight(kClassroomStripHeight);
    }
    return m_classroomList;
}

QFrame* SignInWidget::SegmentContainer() {
    if (!m_segmentContainer) {
        m_segmentContainer = new QFrame(this);
        m_segmentContainer->setObjectName(QStringLiteral("segment-container"));
        auto* row = new QHBoxLayout(m_segmentContainer);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(ClassSegment());
        row->addStretch();
        row->addWidget(ClassCountLabel());
        row->addSpacing(kCountSpacing);
        m_segmentContainer->setFixedHeight(kSegmentHeight);
    }
    return m_segmentContainer;
}

ClassSegmentWidget* SignInWidget::ClassSegment() {
    if (!m_segment) {
        m_segment = new ClassSegmentWidget(this);
        m_segment->setObjectName(QStringLiteral("classroom-segment"));
        m_segment->setFixedHeight(kSegmentHeight);
        // Signal to signal: the window passes the segment's click on and does no filtering itself.
        connect(m_segment, &ClassSegmentWidget::onButtonClicked, this, &SignInWidget::segmentClicked);
    }
    return m_segment;
}

QLabel* SignInWidget::ClassCountLabel() {
    if (!m_classCount) {
        m_classCount = new QLabel(this);
        m_classCount->setObjectName(QStringLiteral("myclassroom-count-label"));
    }
    return m_classCount;
}

QListView* SignInWidget::SignListView() {
    if (!m_signList) {
        m_signList = new CentredListView(this);
        m_signList->setObjectName(QStringLiteral("sign-list-view"));
        m_signList->setViewMode(QListView::IconMode);
        m_signList->setResizeMode(QListView::Adjust);
        m_signList->setWrapping(true);
        m_signList->setSelectionMode(QAbstractItemView::NoSelection);
        m_signList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_signList->setSpacing(kListSpacing);
        m_signList->setDragEnabled(false);
        m_signList->setMovement(QListView::Static);
        m_signList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Without this policy the view would not emit customContextMenuRequested, and the number
        // menu would never open.
        m_signList->setContextMenuPolicy(Qt::CustomContextMenu);
        // Tracking delivers mouse moves with no button held, so the delegate's hover picture can
        // follow the pointer.
        m_signList->setMouseTracking(true);
        connect(m_signList, &QWidget::customContextMenuRequested, this, &SignInWidget::handleRightMenuRequested);
        m_signList->setItemDelegate(new SignInItemDelegate(m_signList));
        QScroller::grabGesture(m_signList->viewport(), QScroller::TouchGesture);
    }
    return m_signList;
}

QLabel* SignInWidget::SignCountLabel() {
    if (!m_signCount) {
        m_signCount = new QLabel(QStringLiteral("0/1"), this);
        m_signCount->setObjectName(QStringLiteral("sign-count-label"));
        // The count has no caption of its own in the bar.
        m_signCount->setToolTip(kr::Text(kSignCountTip));
    }
    return m_signCount;
}

QPushButton* SignInWidget::EnterButton() {
    if (!m_enter) {
        m_enter = new QPushButton(Text(1027), this);
        m_enter->setObjectName(QStringLiteral("enter-button"));
        KRTheme::SizeButton(m_enter, KRTheme::ButtonSize::Dialog);
        connect(m_enter, &QPushButton::clicked, this, &SignInWidget::OnEnterClicked);
    }
    return m_enter;
}

// ---- mode and counts ----

bool SignInWidget::IsMemberAtSignIn() const {
    return m_onlineLesson && !m_leadingClassroom && Data()->GetHDKTStatus() == kStatusSetUp;
}

// In mode 0 a non-member always sees the enter text, while a member sees text 1031 and only when
// the status is 2. In mode 1 everyone gets text 1031, but a member at status 2 has the button
// hidden. The status is read only at this moment: after it changes, SetMode must run again, even
// with the same mode, for the button to follow.
void SignInWidget::SetMode(int mode) {
    m_mode = mode;
    const bool member = m_onlineLesson && !m_leadingClassroom;
    const bool setUp = Data()->GetHDKTStatus() == kStatusSetUp;
    QPushButton* button = EnterButton();
    if (mode == kModeSignIn) {
        if (!member) {
            button->setText(Text(1027));
            button->setVisible(true);
        } else {
            button->setText(Text(1031));
            button->setVisible(setUp);
        }
    } else if (mode == kModeEntered) {
        button->setText(Text(1031));
        button->setVisible(!(member && setUp));
    } else {
        button->setVisible(false);
    }
}

// Mirrors the texts from SetMode: where the button shows 1031 it asks for the QR code, and where
// it shows 1027 it enters the class.
void SignInWidget::OnEnterClicked() {
    if (m_mode == kModeSignIn) {
        if (IsMemberAtSignIn()) {
            emit showQRCode();
        } else {
            emit enterClass();
        }
    } else if (m_mode == kModeEntered) {
        emit showQRCode();
    }
}

void SignInWidget::closeEvent(QCloseEvent* event) {
    // Closing the sign-in enters the class.
    if (isVisible() && m_mode == kModeSignIn) emit enterClass();
    KRFrame::closeEvent(event);
}

// Resets the window for a lesson: button, classroom strip, class filter and count row. It can be
// called again at any time, since the buttons and the row are cleared before they are refilled.
// The "(0/0)" in the titles is only a start value.
void SignInWidget::SetClassroomInfo(bool onlineLesson, bool leadingClassroom, const OLCRAttendClass& myClassroom) {
    m_onlineLesson = onlineLesson;
    m_leadingClassroom = leadingClassroom;
    m_myClassroom = myClassroom;
    // Only the leading classroom of an online lesson sees the other classrooms and their count.
    const bool strip = onlineLesson && leadingClassroom;
    RemoteCountLabel()->setVisible(strip);
    ClassroomListView()->setVisible(strip);
    // The mode stays as it is, but the button depends on the two flags just stored, so it is
    // worked out again after them.
    SetMode(m_mode);

    // The cap covers only the filter buttons; m_myClassroom keeps the full list, which
    // SetTitleCounts reads.
    const QList<OLCRClass> classes = myClassroom.GetClassList().mid(0, kMaxClasses);
    const bool several = onlineLesson && classes.size() > 1;
    SegmentContainer()->setVisible(onlineLesson);
    ClassSegment()->setVisible(several);
    QStringList titles;
    for (const OLCRClass& c : classes) titles << ClassTitle(c) + QStringLiteral(" (0/0)");
    // Old buttons go first, or a lesson with fewer classes would keep leftovers from the one
    // before. Each button's index is the class's place in the list.
    ClassSegment()->ClearAllButtons();
    for (int i = 0; i < titles.size(); ++i) ClassSegment()->SetButtonText(titles[i], i);
    ClassSegment()->SetButtonSelected(0);

    QLayout* row = SegmentContainer()->layout();
    DeleteLayoutItems(row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The cast holds because SegmentContainer creates this layout as a QHBoxLayout.
    auto* box = static_cast<QHBoxLayout*>(row);
    // With several classes the filter stands left and the count right; otherwise two stretches
    // centre the count and the hidden filter is left out of the row.
    if (several) {
        box->addWidget(ClassSegment());
        box->addStretch();
        box->addWidget(ClassCountLabel());
        box->addSpacing(kCountSpacing);
    } else {
        box->addStretch();
        box->addWidget(ClassCountLabel());
        box->addStretch();
    }
    SignCountLabel()->setVisible(!onlineLesson);
}

// The name depends on the number of classes: one gives its title, several give text 1418, none
// gives text 1421 for the leading classroom or else the user name. With 12 signed of 40 the label
// ends in "(12/40)". It reads m_myClassroom, so SetClassroomInfo has to run first.
void SignInWidget::SetTitleCounts(int signedCount, int total) {
    const QList<OLCRClass> classes = m_myClassroom.GetClassList();
    QString text;
    if (classes.size() == 1) {
        text = QStringLiteral("%1 (%2/%3)")
                   .arg(ClassTitle(classes.first()), QString::number(signedCount), QString::number(total));
    } else {
        const QString name = classes.size() > 1 ? Text(1418) : (m_leadingClassroom ? Text(1421) : m_myClassroom.GetUserName());
        // One arg() call: a name that holds "%1" stays as it is.
        text = QStringLiteral("%1 (%2/%3)").arg(name, QString::number(signedCount), QString::number(total));
    }
    ClassCountLabel()->setText(text);
}

// A negative total means that there is none to show: (7, -1) gives "7", while (7, 30) gives
// "7/30".
void SignInWidget::SetSignCount(int signedCount, int total) {
    SignCountLabel()->setText(total < 0 ? QString::number(signedCount)
                                        : QStringLiteral("%1/%2").arg(signedCount).arg(total));
}

// ---- device numbers ----

void SignInWidget::handleRightMenuRequested(QPoint pos) {
    // The signal of a scroll area gives the position in viewport coordinates, which is what
    // indexAt expects, so no mapping is needed.
    const QModelIndex index = SignListView()->indexAt(pos);
    // In a temporary lesson there is no menu, and m_target keeps its earlier value.
    if (Data()->GetHDKTLessonHeaderData().GetTemporaryLesson()) return;
    // m_target is a copy, so the dialog still has its student if the list changes while the menu
    // or the dialog is open. A click beside the badges empties it.
    m_target = index.isValid() ? index.data(SignInItemModel::RoleStudent).value<HDKTSigninStudentData>()
                               : HDKTSigninStudentData();
    if (!index.isValid()) return;
    delete m_menu.data();
    auto* menu = new QMenu(this);
    m_menu = menu;
    // The actions are made once and belong to the window, so deleting the old menu leaves them
    // alive. They carry only the device type; the student is read from m_target when the dialog
    // opens.
    if (!m_clickerAction) {
        m_clickerAction = new QAction(Text(1270), this);
        connect(m_clickerAction, &QAction::triggered, this, [this] { ShowDeviceIdEditor(kDeviceClicker); });
        m_tabletAction = new QAction(Text(1271), this);
        connect(m_tabletAction, &QAction::triggered, this, [this] { ShowDeviceIdEditor(kDeviceTablet); });
    }
    menu->addAction(m_clickerAction);
    menu->addAction(m_tabletAction);
    // exec runs its own event loop, and CloseMenuAndEditor may delete the menu during it; nothing
    // after this line may use the menu.
    menu->exec(QCursor::pos());
}

void SignInWidget::ShowDeviceIdEditor(int deviceType) {
    // One dialog at a time: while one is open, a further request is ignored and the open one keeps
    // its text.
    if (m_editor) return;
    QString title;
    QString start;
    if (deviceType == kDeviceClicker) {
        title = Text(1270);
        start = m_target.GetClickerNo();
    } else if (deviceType == kDeviceTablet) {
        title = Text(1271);
        start = m_target.GetTabletNo();
    }
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, parentWidget());
    m_editor = box;
    box->setTitle(m_target.GetStudentName());
    box->textInput()->setTitle(title);
    QLineEdit* edit = box->textInput()->lineEdit();
    edit->setText(start);
    if (deviceType == kDeviceClicker) {
        // The limit also cuts text already set: a stored "1234" would open as "123". Three digits
        // keep the value at 999 or less, so toInt cannot overflow later.
        edit->setMaxLength(kClickerMaxLength);
        // The pattern accepts empty text too; OnEditorAccepted turns that away. The validator
        // belongs to the box and goes with it.
        edit->setValidator(
            new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]*$"), Qt::CaseSensitive, QRegExp::RegExp), box));
    } else {
        edit->setMaxLength(kTabletMaxLength);
    }
    edit->selectAll();
    connect(box, &KRMessageBox::accepted, this, [this, deviceType] { OnEditorAccepted(deviceType); });
    // The box can be deleted by CloseMenuAndEditor before the queued handler runs; the guard is
    // null then, and the handler does nothing.
    QPointer<KRMessageBox> guard(box);
    // Queued, so the handler runs from the event loop and m_editor still points to the box if
    // accepted follows closed in the same pass. The comparison keeps the handler of an old box
    // from clearing the pointer to a newer one.
    connect(box, &KRMessageBox::closed, this, [this, guard] {
        if (guard && m_editor == guard) m_editor = nullptr;
        if (guard) guard->deleteLater();
    }, Qt::QueuedConnection);
    // open returns at once, unlike exec; the answer arrives through the signals connected above.
    box->open();
}

void SignInWidget::OnEditorAccepted(int deviceType) {
    if (!m_editor) return;
    const QString text = m_editor->text();
    const QString studentId = m_target.GetStudentAccountId();
    // Clicker numbers go out without leading zeros: "007" is sent as "7". Empty text and "000"
    // both give 0, which shows the toast and emits nothing.
    if (deviceType == kDeviceClicker) {
        const int value = text.toInt();
        if (value == 0) {
            ShowToast(Text(1289));
            return;
        }
        emit editDeviceId(studentId, QString::number(value), kDeviceClicker);
        return;
    }
    // Other device types send the text exactly as typed, even when it is empty.
    emit editDeviceId(studentId, text, deviceType);
}

// Drops whatever is open without emitting an edit. It may be called with neither open, since
// deleting null does nothing. m_target is left as it was.
void SignInWidget::CloseMenuAndEditor() {
    delete m_editor.data();
    m_editor = nullptr;
    delete m_menu.data();
    m_menu = nullptr;
}
