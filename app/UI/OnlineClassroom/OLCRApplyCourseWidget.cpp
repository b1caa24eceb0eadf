/*
 * Shows a form for applying to a course by number, with a list of classes and a message line, and
 * can replace the form with a notice holding a web link. Typing clears the message and enables the
 * apply button, which emits the trimmed number; the request itself is left to the receiver. The
 * class list takes its content and selection from a model created on demand. A filter on the
 * message label makes the page grow and shrink with the message, so the other rows keep their
 * room.
 */
#include "OLCRApplyCourseWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QUrl>
#include <QVBoxLayout>

#include "BaseValidator.h"
#include "DataCenter.h"
#include "ItemToolTips.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "LocalSettings.h"
#include "OLCRClassItemDelegate.h"
#include "OLCRClassItemModel.h"
#include "OVManager.h"
#include "KRTheme.h"

using kr::Text;

namespace {
constexpr int kCourseNumberMin = 1;
constexpr int kCourseNumberMax = 100;
constexpr int kBottomBarHeight = 60;
constexpr int kTitleGap = 5;          // from a title to its field; the message keeps the same indent
constexpr int kClassRowSpacing = 10;
constexpr int kMessageExtra = 4;      // room kept under a message

// Only a web page of the cloud may become the notice's link.
bool IsWebAddress(const QString& address) {
    // Strict parsing refuses malformed addresses instead of repairing them. A text without a host,
    // or with another scheme such as file, is refused too.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
}  // namespace

OLCRApplyCourseWidget::OLCRApplyCourseWidget(QWidget* parent) : KRWidget(parent) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(
        QStringLiteral("online_classroom_apply_course.qss")));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(29, 20, 29, 0);
    main->setSpacing(0);

    // The form: course number, class row, message.
    m_form = new QWidget(this);
    m_form->setContentsMargins(0, 0, 0, 0);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(20, 0, 20, 0);
    form->setSpacing(0);
    form->addSpacing(33);
    // The group must exist before the first CourseNumberInput call, which adds the new field to
    // it; the call on the next line is made for that effect.
    m_group = new KRInputGroup(m_form);
    CourseNumberInput();
    form->addWidget(m_group);
    form->addSpacing(15);

    auto* classRow = new QWidget(m_form);
    auto* classLayout = new QHBoxLayout(classRow);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->setSpacing(kClassRowSpacing);
    auto* pre = new QLabel(Text(935), classRow);
    pre->setObjectName(QStringLiteral("pre-label"));
    pre->setTextFormat(Qt::PlainText);
    // As tall as a class card, its text centred: it reads on one line with the first row of cards.
    pre->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pre->setFixedHeight(OLCRClassItemDelegate::CardArea(QRect(0, 0, 1, OLCRClassItemDelegate::kItemHeight)).height());
    classLayout->addWidget(pre, 0, Qt::AlignLeft | Qt::AlignTop);
    m_classContainer = new KRContainer(classRow);
    m_classList = new QListView;
    m_classList->setObjectName(QStringLiteral("class-list"));
    m_classList->setContentsMargins(0, 0, 0, 0);
    m_classList->setSpacing(0);
    // Without tracking, the view gets mouse moves only while a button is held, so nothing could
    // follow the hovering pointer.
    m_classList->setMouseTracking(true);
    m_classList->setFlow(QListView::LeftToRight);
    m_classList->setViewMode(QListView::IconMode);
    m_classList->setResizeMode(QListView::Adjust);
    m_classList->setMovement(QListView::Static);
    m_classList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_classList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_classList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_classList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_classList->setDragEnabled(false);
    m_classList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classList->setModel(ClassModel());
    m_delegate = new OLCRClassItemDelegate(this);
    m_classList->setItemDelegate(m_delegate);
    // The scroll bars are switched off, so touch dragging on the viewport is a way to reach rows
    // that do not fit.
    QScroller::grabGesture(m_classList->viewport(), QScroller::TouchGesture);
    ShowFullTextAsToolTip(m_classList, [this](const QModelIndex& index) {
        // An empty string means no tooltip is needed, as the card already shows its text in full.
        return OLCRClassItemDelegate::TextCut(m_classList->font(), index) ? OLCRClassItemDelegate::ClassText(index)
                                                                          : QString();
    });
    connect(m_classList, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The model decides what the click changes; the whole viewport is then repainted, since
        // cards other than the clicked one may look different.
        ClassModel()->ClickClass(index);
        m_classList->viewport()->update();
    });
    m_noClass = new QLabel(Text(940));
    m_noClass->setObjectName(QStringLiteral("empty-msg-label"));
    m_noClass->setTextFormat(Qt::PlainText);
    m_noClass->setAlignment(Qt::AlignCenter);
    m_classContainer->AddWidget(m_noClass);
    m_classContainer->AddWidget(m_classList);
    // The container starts with the empty text, until SetClassListEmpty(false) brings up the list.
    m_classContainer->ShowWidget(m_noClass);
    classLayout->addWidget(m_classContainer, 1);
    form->addWidget(classRow, 1);

    auto* messageRow = new QHBoxLayout;
    m_message = new QLabel(m_form);
    m_message->setObjectName(QStringLiteral("msg-label"));
    // The box's and the cloud's messages.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setWordWrap(true);
    // Reports the label's resizes to eventFilter, which keeps the page height in step with the
    // message.
    m_message->installEventFilter(this);
    messageRow->addWidget(m_message, 1, Qt::AlignTop);
    form->addLayout(messageRow);
    form->addSpacing(14);

    // One column of titles, both beside what they name: the course number's field, the class
    // cards and the message start on one edge. The column is as wide as the titles' longest word,
    // a title wrapping onto a second line, so that two class cards still stand side by side.
    QLabel* title = CourseNumberInput()->findChild<QLabel*>(QStringLiteral("input-title"));
    title->setWordWrap(true);
    int titleWidth = 0;
    for (QLabel* label : {title, pre}) {
        // Applies the style sheet's font before measuring; otherwise the widths could be those of
        // the default font.
        label->ensurePolished();
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            titleWidth = qMax(titleWidth, label->fontMetrics().horizontalAdvance(word) + 1);
    }
    // The class title does not wrap, so its full width must fit as well. The two gaps differ: with
    // a longest word of 61 and a class title of 70, the column becomes 70 + 10 - 5 = 75. The field
    // starts at 75 + 5 = 80, the cards at 70 + 10 = 80, and the message at 80.
    titleWidth = qMax(titleWidth, pre->sizeHint().width() + kClassRowSpacing - kTitleGap);
    CourseNumberInput()->setTitleBeside(titleWidth, kTitleGap);
    pre->setFixedWidth(titleWidth + kTitleGap - kClassRowSpacing);
    messageRow->setContentsMargins(titleWidth + kTitleGap, 0, 0, 0);
    main->addWidget(m_form, 1);

    // The notice after an application that the cloud's web site goes on with.
    m_notice = new QWidget(this);
    m_notice->hide();
    m_notice->setContentsMargins(0, 0, 0, 0);
    auto* notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 62, 0, 62);
    notice->setSpacing(0);
    m_noticeLabel = new QLabel(m_notice);
    m_noticeLabel->setObjectName(QStringLiteral("notice-label"));
    // NoticeText builds HTML, unlike the other labels here, which show plain text. Anything put
    // into it must be escaped first.
    m_noticeLabel->setTextFormat(Qt::RichText);
    // A click on the link goes straight to the desktop's handler, which is why NoticeText lets
    // through web addresses only.
    m_noticeLabel->setOpenExternalLinks(true);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    notice->addStretch(1);
    notice->addWidget(m_noticeLabel);
    notice->addStretch(1);
    main->addWidget(m_notice, 0, Qt::AlignCenter);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomBarHeight);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(11, 11, 11, 11);
    bottomLayout->setSpacing(20);
    m_apply = new QPushButton(Text(2), bottom);
    m_apply->setObjectName(QStringLiteral("standard"));
    m_apply->setProperty("role", QStringLiteral("primary"));
    // Matches the empty number field; OnTextEdited enables the button once there is something to
    // send.
    m_apply->setEnabled(false);
    m_cancel = new QPushButton(Text(3), bottom);
    m_cancel->setObjectName(QStringLiteral("standard"));
    m_cancel->setProperty("role", QStringLiteral("secondary"));
    for (QPushButton* button : {m_apply, m_cancel}) KRTheme::SizeButton(button);
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_cancel);
    bottomLayout->addWidget(m_apply);
    bottomLayout->addStretch();
    main->addWidget(bottom);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        // Trimmed the same way as in OnTextEdited, so a number of blanks alone is never emitted.
        const QString text = CourseNumberInput()->text().trimmed();
        if (!text.isEmpty()) emit applyCourse(text);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

OLCRApplyCourseWidget::~OLCRApplyCourseWidget() {
    for (KRInput* input : m_group->inputs()) {
        // Taken out of the group before the delete, so the group is not left holding a pointer to
        // a deleted field.
        m_group->removeInput(input);
        delete input;
    }
}

QString OLCRApplyCourseWidget::NoticeText(const QString& address, const QString& defaultAddress) {
    // Takes the first address that passes the check, the given one before the default. If neither
    // does, the notice is shown without a link.
    const QString link = IsWebAddress(address) ? address : IsWebAddress(defaultAddress) ? defaultAddress : QString();
    const QString intro = Text(943).toHtmlEscaped();
    const QString more = Text(944).toHtmlEscaped();
    if (link.isEmpty()) return QStringLiteral("<p style='font-size:12px'>%1 %2</p>").arg(intro, more);
    // The three values are filled in by one arg call, which does not scan inserted text again.
    // With chained calls, a percent sequence in the address could be taken for a placeholder.
    // Escaping the address keeps a quote in it from ending the href attribute.
    return QStringLiteral("<p style='font-size:12px'>%1 <a href=\"%2\">%3</a></p>").arg(intro, link.toHtmlEscaped(), more);
}

// Finds the field by its user data and creates it if the group has none, so repeated calls return
// the same field. The match is by tag rather than position, so other inputs could join the group.
KRInput* OLCRApplyCourseWidget::CourseNumberInput() {
    if (m_group) {
        for (KRInput* input : m_group->inputs()) {
            if (input->userData().toInt() == kCourseNumberInput) return input;
        }
    }
    auto* input = new KRInput(Text(931), Text(932), QLineEdit::Normal);
    input->setUserData(kCourseNumberInput);
    input->setContentsMargins(0, 0, 0, 0);
    auto* validator = new BaseValidator(input);
    validator->setRange(kCourseNumberMin, kCourseNumberMax);
    input->lineEdit()->setValidator(validator);
    // textEdited fires for user input but not for setText, so filling the field from code leaves
    // the message and the button unchanged. Being queued, the slot runs after the line edit has
    // finished its own handling.
    connect(input->lineEdit(), &QLineEdit::textEdited, this, &OLCRApplyCourseWidget::OnTextEdited, Qt::QueuedConnection);
    if (m_group) m_group->addInput(input);
    return input;
}

OLCRClassItemModel* OLCRApplyCourseWidget::ClassModel() {
    if (!m_model) m_model = new OLCRClassItemModel(this);
    return m_model;
}

void OLCRApplyCourseWidget::SetClassListEmpty(bool empty) {
    // The cast gives both branches a common type, which a label and a list view pointer do not
    // have by themselves.
    m_classContainer->ShowWidget(empty ? static_cast<QWidget*>(m_noClass) : m_classList);
}

void OLCRApplyCourseWidget::ShowNotice() {
    // The box's address as it stands now.
    m_noticeLabel->setText(NoticeText(OVManager::ShareInstance()->GetDataCenter()->GetOLCRWebServerInfo().GetKRYAddr(),
                                      OVManager::ShareInstance()->GetSettings()->GetOLCRWebServerUrl()));
    m_form->hide();
    m_notice->show();
}

void OLCRApplyCourseWidget::SetMessageText(QString text) {
    // An empty text is ignored and does not clear a message on show; clearing happens in
    // OnTextEdited.
    if (!text.isEmpty()) m_message->setText(text);
}

// Returns a default OLCRClass both when nothing is selected and when the selected entry has no
// class id, so callers need to test just the id.
OLCRClass OLCRApplyCourseWidget::SelectedClass() {
    const QModelIndex current = ClassModel()->CurrentIndex();
    if (!current.isValid()) return OLCRClass();
    const OLCRClass c = current.data(OLCRClassItemModel::kClassRole).value<OLCRClass>();
    return c.GetClassId().isEmpty() ? OLCRClass() : c;
}

void OLCRApplyCourseWidget::OnTextEdited() {
    // Clearing the text lets the label shrink, and the resize that follows brings the page back to
    // its base height.
    if (!m_message->text().isEmpty()) m_message->setText(QString());
    m_apply->setEnabled(!CourseNumberInput()->text().trimmed().isEmpty());
}

bool OLCRApplyCourseWidget::eventFilter(QObject* watched, QEvent* event) {
    // The event is observed, not consumed; the base class still gets it.
    if (watched == m_message && event->type() == QEvent::Resize) OnMessageResized();
    return KRWidget::eventFilter(watched, event);
}

void OLCRApplyCourseWidget::OnMessageResized() {
    // The page is its height without a message plus what the message takes beyond an empty label,
    // whatever the messages before it took.
    const int height = m_message->height();
    if (m_message->text().isEmpty()) {
        // The height of the empty label is measured once and is the reference for later messages;
        // 0 means not measured yet.
        if (m_emptyHeight == 0) m_emptyHeight = height;
        // Only a page that had grown for a message is set back; repeated resizes of an empty label
        // leave the height alone.
        if (m_accountedHeight != 0 && m_accountedHeight != m_emptyHeight) setFixedHeight(m_baseHeight);
        m_accountedHeight = m_emptyHeight;
        return;
    }
    // Without the empty height there is nothing to compare with, so the page keeps its size.
    if (m_emptyHeight == 0) return;
    const int accounted = height + kMessageExtra;
    // Setting the page height can resize the label again; an unchanged height ends the round here.
    if (accounted == m_accountedHeight) return;
    // The base is taken only when coming from an empty label, so one message following another
    // does not add up. With an empty label of 14 and a page of 400, a message of 30 gives 400 + 34
    // - 14 = 420; a next one of 44 gives 400 + 48 - 14 = 434, not 454.
    if (m_accountedHeight == 0 || m_accountedHeight == m_emptyHeight) m_baseHeight = this->height();
    m_accountedHeight = accounted;
    // The qMax keeps the page from falling below its base when a message takes less than the empty
    // label.
    setFixedHeight(m_baseHeight + qMax(0, accounted - m_emptyHeight));
}
