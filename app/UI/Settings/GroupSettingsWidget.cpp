#include "GroupSettingsWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "CustomMenuPopupWidget.h"
#include "GroupListItemDelegate.h"
#include "GroupListItemModel.h"
#include "GroupSettingsWidgetCallback.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "ItemToolTips.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRToast.h"
#include "PinCodeKeyboard.h"
#include "KRTheme.h"

using kr::Text;

namespace {
constexpr int kHudGraceMs = 500;
constexpr int kToastSeconds = 3;
constexpr int kHeaderHeight = 71;
constexpr int kTitlePixelSize = 12;
constexpr int kNameMaxLength = 200;
constexpr int kFirstErrorCode = 1;
constexpr int kLastErrorCode = 10;
constexpr int kErrorTextBase = 465;  // code n shows text id 465 + n
constexpr int kSuccess = 0;
constexpr int kRefusedText = 474;  // a refusal that names no reason
constexpr int kRelayEntry = 0;
constexpr int kPopupBelow = 2;
constexpr int kTextPowerOnMenu = 91881;  // ours: the caption of the host's power-on menu
// The delegate's tile stands 16.5 px into its 200 px cell and fills it to the right: a grid as wide
// as its columns plus that much on the right stands centred.
constexpr int kTileInset = 16;

enum Status { kNoGroup = 0, kHost = 1, kMember = 2 };

bool InGroup(int status) { return status == kHost || status == kMember; }

// A text with its value; a text without a place for it (as in the text-id mode) gets it appended.
QString Filled(int id, const QString& value) {
    const QString text = Text(id);
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text + QLatin1Char(' ') + value;
}
}  // namespace

GroupSettingsWidget::GroupSettingsWidget(GroupSettingsWidgetCallback* callback, QWidget* parent)
    : KRWidget(parent), m_callback(callback) {
    setObjectName(QStringLiteral("GroupSettingsWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("group_settings_widget.qss")));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 20, 20, 20);
    page->setSpacing(0);

    m_header = new KRWidget(this);
    m_header->setObjectName(QStringLiteral("container-widget"));
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setContentsMargins(0, 0, 0, 0);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(15, 0, 15, 0);
    headerRow->setSpacing(0);
    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 10, 0);
    block->setSpacing(0);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("header-title-label"));
    // The group's name and PIN come from the box: shown as they stand, never as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignTop);
    QFont font = m_title->font();
    font.setPixelSize(kTitlePixelSize);
    m_title->setFont(font);
    m_headerMsg = new QLabel(Text(446), m_header);
    m_headerMsg->setObjectName(QStringLiteral("header-msg-label"));
    m_headerMsg->setWordWrap(true);
    m_headerMsg->setAlignment(Qt::AlignTop);
    m_pin = new QLabel(m_header);
    m_pin->setObjectName(QStringLiteral("header-pin-label"));
    m_pin->setTextFormat(Qt::PlainText);
    block->addSpacing(9);
    block->addWidget(m_title, 0, Qt::AlignVCenter);
    block->addWidget(m_headerMsg, 0, Qt::AlignVCenter);
    block->addWidget(m_pin, 0, Qt::AlignVCenter);
    block->addSpacing(9);
    headerRow->addLayout(block, 10);
    m_rename = new QPushButton(m_header);
    m_rename->setObjectName(QStringLiteral("style1"));
    KRTheme::SizeButton(m_rename, KRTheme::ButtonSize::Dialog);
    headerRow->addWidget(m_rename, 1);
    headerRow->addSpacing(10);
    m_right = new QPushButton(m_header);
    m_right->setObjectName(QStringLiteral("right-button"));
    KRTheme::SizeButton(m_right, KRTheme::ButtonSize::Dialog);
    headerRow->addWidget(m_right, 1, Qt::AlignRight);
    connect(m_rename, &QPushButton::clicked, this, &GroupSettingsWidget::ShowRenameGroupDialog);
    connect(m_right, &QPushButton::clicked, this, &GroupSettingsWidget::OnRightButtonClicked);
    page->addWidget(m_header);
    // The header and the list stay apart when the host's menu button between them is hidden.
    page->addSpacing(10);

    m_menuButton = new QPushButton(Text(kTextPowerOnMenu), this);
    m_menuButton->setObjectName(QStringLiteral("menu-button"));
    m_menuButton->setProperty("role", QStringLiteral("flat"));
    connect(m_menuButton, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->GetPowerOnRelay();
    });
    page->addWidget(m_menuButton, 1, Qt::AlignRight);

    m_content = new KRContainer(this);
    m_content->setObjectName(QStringLiteral("container-widget"));
    m_emptyPage = new QWidget(m_content);
    m_emptyPage->setObjectName(QStringLiteral("empty-widget"));
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->setSpacing(0);
    m_empty = new QPushButton(m_emptyPage);
    m_empty->setObjectName(QStringLiteral("empty-content"));
    emptyLayout->addWidget(m_empty, 0, Qt::AlignCenter);
    m_content->AddWidget(m_emptyPage);

    m_contentPage = new QWidget(m_content);
    m_contentPage->setContentsMargins(0, 0, 0, 0);
    auto* contentLayout = new QVBoxLayout(m_contentPage);
    contentLayout->setSpacing(0);
    contentLayout->addSpacing(20);
    auto* msgBlock = new QVBoxLayout;
    msgBlock->setContentsMargins(15, 0, 15, 0);
    m_msg = new QLabel(m_contentPage);
    m_msg->setObjectName(QStringLiteral("content-msg-label"));
    m_msg->setAlignment(Qt::AlignCenter);
    m_subMsg = new QLabel(Text(457), m_contentPage);
    m_subMsg->setObjectName(QStringLiteral("content-sub-msg-label"));
    m_subMsg->setWordWrap(true);
    m_subMsg->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    msgBlock->addWidget(m_msg);
    msgBlock->addSpacing(4);
    msgBlock->addWidget(m_subMsg);
    contentLayout->addLayout(msgBlock);
    contentLayout->addSpacing(16);

    m_list = new QListView(m_contentPage);
    m_list->setObjectName(QStringLiteral("group-list"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->setMouseTracking(true);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    m_delegate = new GroupListItemDelegate(m_list);
    m_model = new GroupListItemModel(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    ShowFullTextAsToolTip(m_list, [](const QModelIndex& index) { return index.data(Qt::DisplayRole).value<Group>().GetName(); });
    connect(m_delegate, &GroupListItemDelegate::deleted, this, &GroupSettingsWidget::OnDeleteMember);
    connect(m_delegate, &GroupListItemDelegate::renamed, this, &GroupSettingsWidget::OnRenameMember);
    connect(m_list, &QListView::clicked, this, &GroupSettingsWidget::OnListClicked);
    // The grid stands centred in the card: the list is no wider than the columns that fit, and
    // the room it leaves goes to both sides alike.
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addStretch(0);
    listRow->addWidget(m_list, 1);
    listRow->addStretch(0);
    contentLayout->addLayout(listRow, 1);
    m_contentPage->installEventFilter(this);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &GroupSettingsWidget::FitListWidth,
            Qt::QueuedConnection);
    m_content->AddWidget(m_contentPage);
    page->addWidget(m_content);

    m_header->hide();
    m_content->hide();
    KRProgressHUD::showHUDInWidget(this, kHudGraceMs);
}

GroupSettingsWidget::~GroupSettingsWidget() {
    delete m_relayMenu;
    delete m_dialog;
    delete m_keyboard;
}

void GroupSettingsWidget::FitListWidth() {
    const int cell = GroupListItemDelegate::kItemWidth;
    QScrollBar* bar = m_list->verticalScrollBar();
    const int scrollBar = bar->maximum() > bar->minimum() ? bar->sizeHint().width() : 0;
    const QMargins margins = m_contentPage->layout()->contentsMargins();
    const int room = m_contentPage->width() - margins.left() - margins.right();
    const int frame = 2 * m_list->frameWidth();
    const int columns = qMax(1, (room - frame - scrollBar - kTileInset) / cell);
    m_list->setMaximumWidth(columns * cell + kTileInset + frame + scrollBar);
}

bool GroupSettingsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_contentPage && event->type() == QEvent::Resize) FitListWidth();
    return KRWidget::eventFilter(watched, event);
}

void GroupSettingsWidget::showEvent(QShowEvent* event) {
    KRWidget::showEvent(event);
    if (m_callback) m_callback->LoadGroupStatus();
}

int GroupSettingsWidget::GroupStatus() const { return m_model->Status(); }

void GroupSettingsWidget::SetStyleProperty(QWidget* widget, const char* name, const QString& value) {
    if (widget->property(name).toString() == value) return;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void GroupSettingsWidget::SetGroupStatus(int status) {
    if (status == m_model->Status()) return;
    m_model->SetStatus(status);
    m_model->SetGroups({});
    m_header->show();
    m_content->show();
    if (status != kNoGroup && !InGroup(status)) return;
    m_title->setVisible(InGroup(status));
    m_title->clear();
    m_headerMsg->setVisible(status == kNoGroup);
    m_pin->setVisible(status == kHost);
    m_pin->clear();
    m_rename->setVisible(status == kHost);
    m_rename->setText(Text(449));
    KRTheme::SizeButton(m_rename, KRTheme::ButtonSize::Dialog);
    SetStyleProperty(m_right, "BG_STYLE",
                     status == kHost ? QStringLiteral("BG_STYLE_HIGHLIGHT") : QStringLiteral("BG_STYLE_NORMAL"));
    m_right->setText(Text(status == kNoGroup ? 445 : status == kHost ? 453 : 454));
    KRTheme::SizeButton(m_right, KRTheme::ButtonSize::Dialog);
    m_menuButton->setVisible(status == kHost);
    UpdateContent();
}

void GroupSettingsWidget::SetGroupList(const QList<Group>& list) {
    m_model->SetGroups(list);
    UpdateContent();
}

void GroupSettingsWidget::UpdateContent() {
    const int status = m_model->Status();
    // Without tiles the container draws no card of its own: the empty message is a small card alone.
    const bool empty = m_model->rowCount() == 0;
    if (m_content->property("empty").toBool() != empty) {
        m_content->setProperty("empty", empty);
        m_content->style()->unpolish(m_content);
        m_content->style()->polish(m_content);
        m_content->update();
    }
    if (!empty) {
        m_content->ShowWidget(m_contentPage);
        if (InGroup(status)) {
            m_msg->setText(Filled(458, QString::number(m_model->rowCount())));
            m_subMsg->hide();
        } else {
            m_msg->setText(Text(456));
            m_subMsg->show();
        }
        return;
    }
    m_content->ShowWidget(m_emptyPage);
    const bool inGroup = InGroup(status);
    m_empty->setText(Text(inGroup ? 460 : 459));
    m_empty->setProperty("Status", inGroup ? QStringLiteral("NO_DEVICE_IN_GROUP") : QStringLiteral("NO_GROUP"));
    m_empty->style()->unpolish(m_empty);
    m_empty->style()->polish(m_empty);
}

void GroupSettingsWidget::SetGroupName(const QString& name) {
    if (!InGroup(m_model->Status())) return;
    QFont font = m_title->font();
    font.setPixelSize(kTitlePixelSize);
    const QFontMetrics metrics(font);
    const int width = m_title->width();
    const bool elided = metrics.horizontalAdvance(name) > width;
    m_title->setText(elided ? metrics.elidedText(name, Qt::ElideRight, width - 2) : name);
    m_title->setToolTip(elided ? name : QString());
}

void GroupSettingsWidget::SetPinCode(const QString& pin) {
    if (m_model->Status() != kHost) return;
    m_pin->setText(pin.isEmpty() ? pin : Filled(455, pin));
}

bool GroupSettingsWidget::ShowErrorCode(int code, const QString& message) {
    KRProgressHUD::hideHUDForWidget(this);
    if (code == kSuccess) return false;
    // Codes with a text of our own show it; any other refusal shows the box's message.
    QString text = code >= kFirstErrorCode && code <= kLastErrorCode ? Text(kErrorTextBase + code) : message;
    if (text.isEmpty()) text = Text(kRefusedText);
    showOVToastInWidget(this, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
    return true;
}

void GroupSettingsWidget::Adopt(KRMessageBox* dialog) {
    m_dialog = dialog;
    connect(dialog, &KRMessageBox::closed, this, [this, dialog] {
        if (m_dialog == dialog) m_dialog = nullptr;
        dialog->deleteLater();
    }, Qt::QueuedConnection);
    dialog->open();
}

void GroupSettingsWidget::ShowWrongPinCode(const QString& uuid) {
    KRProgressHUD::hideHUDForWidget(this);
    if (m_dialog) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok, nullptr);
    box->setMessage(Text(470));
    connect(box, &KRMessageBox::accepted, this, [this, uuid] { ShowPinCodeKeyboard(uuid); });
    Adopt(box);
}

void GroupSettingsWidget::OpenNameDialog(int title, const QString& text, std::function<void(QString)> done) {
    if (m_dialog) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTitle(Text(title));
    auto* validator = new DeviceNameValidator(box);
    validator->setRange(1, kNameMaxLength);
    box->textInput()->lineEdit()->setValidator(validator);
    box->textInput()->setText(text);
    connect(box, &KRMessageBox::accepted, this, [this, box, done] {
        if (m_callback) done(box->text().trimmed());
    });
    Adopt(box);
}

void GroupSettingsWidget::OpenConfirmDialog(int title, int message, std::function<void()> done) {
    if (m_dialog) return;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
    if (title) box->setTitle(Text(title));
    box->setMessage(Text(message));
    connect(box, &KRMessageBox::accepted, this, [this, done] {
        if (m_callback) done();
    });
    Adopt(box);
}

void GroupSettingsWidget::OnRightButtonClicked() {
    switch (m_model->Status()) {
    case kNoGroup: ShowCreateGroupDialog(); break;
    case kHost: OpenConfirmDialog(0, 464, [this] { m_callback->DismissGroup(); }); break;
    case kMember: OpenConfirmDialog(454, 465, [this] { m_callback->QuitGroup(); }); break;
    default: break;
    }
}

void GroupSettingsWidget::ShowCreateGroupDialog() {
    OpenNameDialog(447, QString(), [this](QString name) { m_callback->CreateGroup(name); });
}

void GroupSettingsWidget::ShowRenameGroupDialog() {
    if (m_model->Status() != kHost) return;
    const QString name = m_callback ? m_callback->GetGroupName() : QString();
    OpenNameDialog(450, name, [this](QString n) { m_callback->RenameGroup(n); });
}

void GroupSettingsWidget::OnRenameMember(const QModelIndex& index) {
    if (m_model->Status() != kHost || m_dialog) return;
    const Group member = m_model->GroupAt(index.row());
    OpenNameDialog(452, member.GetName(), [this, member](QString name) {
        Group renamed = member;
        renamed.SetName(name);
        m_callback->RenameGroupMember(renamed);
    });
}

void GroupSettingsWidget::OnDeleteMember(const QModelIndex& index) {
    if (m_model->Status() != kHost || m_dialog) return;
    const Group member = m_model->GroupAt(index.row());
    OpenConfirmDialog(461, 462, [this, member] { m_callback->DeleteGroupMember(member); });
}

void GroupSettingsWidget::OnListClicked(const QModelIndex& index) {
    if (m_model->Status() != kNoGroup) return;
    ShowPinCodeKeyboard(m_model->GroupAt(index.row()).GetUUID());
}

void GroupSettingsWidget::ShowPinCodeKeyboard(const QString& uuid) {
    if (m_keyboard) return;
    auto* keyboard = new PinCodeKeyboard(kPinLength, Text(463), QMessageBox::NoButton, this);
    m_keyboard = keyboard;
    connect(keyboard, &KRMessageBox::accepted, this, [this, keyboard, uuid] {
        if (m_callback) m_callback->JoinGroup(uuid, keyboard->GetPinCode());
    });
    connect(keyboard, &KRMessageBox::closed, this, [this, keyboard] {
        if (m_keyboard == keyboard) m_keyboard = nullptr;
        keyboard->deleteLater();
    }, Qt::QueuedConnection);
    keyboard->open();
}

void GroupSettingsWidget::ShowRelayMenu() {
    if (!m_relayMenu) {
        m_relayMenu = new CustomMenuPopupWidget(1, this, nullptr);
        m_relayMenu->SetButtonText(kRelayEntry, Text(1397));
        m_relayMenu->SetButtonPictures(kRelayEntry, QStringLiteral(":/wqlb_student_checkbox_0"),
                                       QStringLiteral(":/wqlb_student_checkbox_2"));
    }
    m_relayMenu->SetSelected(kRelayEntry, m_relay);
    const QRect anchor(m_menuButton->mapToGlobal(QPoint(0, 0)), m_menuButton->size());
    m_relayMenu->Popup(anchor, QRect(mapToGlobal(QPoint(0, 0)), size()), kPopupBelow);
}

void GroupSettingsWidget::OnButtonMenuClicked(QWidget* menu, int entry) {
    if (menu != m_relayMenu || entry != kRelayEntry) return;
    if (m_callback) m_callback->SetPowerOnRelay(!m_relay);
    m_relayMenu->Dismiss();
}
