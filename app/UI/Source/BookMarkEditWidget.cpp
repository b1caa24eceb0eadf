#include "BookMarkEditWidget.h"

#include <QListView>
#include <QRegularExpression>
#include <QScroller>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "KRFrame.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "WebPreItemDelegate.h"

BookMarkEditWidget::BookMarkEditWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* content = new KRFrame;
    content->setObjectName("content");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inputs = new KRInputGroup(content);

    KRInput* name = CreateInput(kr::Text(1680), QString());
    name->setUserData(int(TagName));
    name->lineEdit()->setMaxLength(kMaxNameLength);
    m_inputs->addInput(name);
    connect(name->lineEdit(), &QLineEdit::textChanged, this, &BookMarkEditWidget::updateAcceptButtonsStatus);

    KRInput* url = CreateInput(kr::Text(1681), QString());
    url->setUserData(int(TagUrl));
    url->lineEdit()->setMaxLength(kMaxUrlLength);
    m_inputs->addInput(url);
    connect(url->lineEdit(), &QLineEdit::textChanged, this, &BookMarkEditWidget::updateAcceptButtonsStatus);
    connect(url->lineEdit(), &QLineEdit::textEdited, this, &BookMarkEditWidget::OnUrlEdited);
    connect(url->lineEdit(), &KRLineEdit::focusIn, this, &BookMarkEditWidget::OnUrlFocusIn);
    connect(url->lineEdit(), &KRLineEdit::focusOut, this, [this] { ShowPrefixes(false); });

    layout->addWidget(m_inputs);
    layout->addStretch();
    content->setMinimumHeight(kContentHeight);
    setWidget(content);

    // Under the address field, inside the dialog: while it shows the dialog grows and its buttons
    // move down, so that it never hides them.
    m_prefixView = new QListView(content);
    m_prefixView->setObjectName("bookmark-listview");
    m_prefixView->setViewMode(QListView::ListMode);
    m_prefixView->setResizeMode(QListView::Adjust);
    m_prefixView->setFlow(QListView::TopToBottom);
    m_prefixView->setMouseTracking(true);
    m_prefixView->setSelectionMode(QAbstractItemView::NoSelection);
    m_prefixView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_prefixView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_prefixView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_prefixView->setSpacing(0);
    m_prefixView->setDragEnabled(false);
    m_prefixView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list must not take the focus from the address while it is picked from.
    m_prefixView->setFocusPolicy(Qt::NoFocus);
    QScroller::grabGesture(m_prefixView, QScroller::TouchGesture);
    m_prefixView->setFixedHeight(kPrefixListHeight);
    // A plain bordered card, without a drop shadow: the dialog clips a shadow at the list's edges,
    // so only its rounded corners would show it, as grey notches.
    m_prefixView->hide();
    m_prefixDelegate = new WebPreItemDelegate(m_prefixView);
    m_prefixView->setItemDelegate(m_prefixDelegate);
    m_prefixModel = new QStandardItemModel(this);
    for (const QString& prefix : m_prefixes) {
        auto* item = new QStandardItem;
        item->setData(prefix, WebPreItemDelegate::kPrefixRole);
        m_prefixModel->appendRow(item);
    }
    m_prefixView->setModel(m_prefixModel);
    layout->insertWidget(layout->indexOf(m_inputs) + 1, m_prefixView, 0, Qt::AlignLeft);
    connect(m_prefixView, &QAbstractItemView::clicked, this, &BookMarkEditWidget::OnPrefixClicked);
    connect(this, &KRMessageBox::finished, this, [this] { ShowPrefixes(false); });

    disableAcceptButtons(true);
    name->lineEdit()->setFocus(Qt::OtherFocusReason);
    setStyleSheet(styleSheet() + KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName("bookmark_edit_widget.qss"));
}

BookMarkEditWidget::~BookMarkEditWidget() {
    // The address loses its focus while the base classes delete it; its handlers must not run then.
    if (KRInput* url = InputWithTag(TagUrl)) disconnect(url->lineEdit(), nullptr, this, nullptr);
}

KRInput* BookMarkEditWidget::CreateInput(const QString& title, const QString& placeholder) {
    auto* input = new KRInput;
    input->setTitle(title);
    input->lineEdit()->setPlaceholderText(placeholder);
    return input;
}

KRInput* BookMarkEditWidget::InputWithTag(int tag) const {
    for (KRInput* input : m_inputs->inputs())
        if (input->userData().toInt() == tag) return input;
    return nullptr;
}

QString BookMarkEditWidget::FirstInputText() const {
    KRInput* input = InputWithTag(TagName);
    return input ? input->text().trimmed() : QString();
}

QString BookMarkEditWidget::SecondInputText() const {
    KRInput* input = InputWithTag(TagUrl);
    return input ? input->text().trimmed() : QString();
}

void BookMarkEditWidget::updateAcceptButtonsStatus(QString) {
    disableAcceptButtons(FirstInputText().isEmpty() || SecondInputText().isEmpty());
}

bool BookMarkEditWidget::acceptIntercept() {
    emit onApply();
    return false;
}

void BookMarkEditWidget::mousePressEvent(QMouseEvent* event) {
    if (KRInput* name = InputWithTag(TagName)) name->lineEdit()->setFocus(Qt::OtherFocusReason);
    KRMessageBox::mousePressEvent(event);
}

void BookMarkEditWidget::OnUrlFocusIn() {
    if (m_prefixPicked) {
        m_prefixPicked = false;
        return;
    }
    KRInput* url = InputWithTag(TagUrl);
    if (!url || m_prefixModel->rowCount() < 1) return;
    const QString text = url->text();
    bool prefixOnly = text.isEmpty();
    for (const QString& prefix : m_prefixes) prefixOnly = prefixOnly || text.compare(prefix, Qt::CaseInsensitive) == 0;
    if (!prefixOnly) return;
    m_prefixView->setFixedWidth(url->lineEdit()->width());
    ShowPrefixes(true);
}

void BookMarkEditWidget::ShowPrefixes(bool show) {
    if (m_prefixView->isVisibleTo(this) == show) return;
    m_prefixView->setVisible(show);
    // The dialog takes the height of its content at once, keeping its top-left corner.
    if (isVisible()) adjustSize();
}

void BookMarkEditWidget::OnPrefixClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    ShowPrefixes(false);
    KRInput* url = InputWithTag(TagUrl);
    if (!url) return;
    url->setText(index.data(WebPreItemDelegate::kPrefixRole).toString());
    // The focus coming back must not reopen the list.
    m_prefixPicked = true;
    url->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void BookMarkEditWidget::OnUrlEdited(const QString& text) {
    // An address typed or pasted behind a picked prefix brings its own scheme: the user's one
    // stays and the prefix goes ("https://" + "http://host" is "http://host").
    static const QRegularExpression doubled(QStringLiteral("^(?:https?://(?:www\\.)?)([a-z][a-z0-9+.-]*://.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = doubled.match(text);
    if (!match.hasMatch()) return;
    KRInput* url = InputWithTag(TagUrl);
    if (!url) return;
    url->lineEdit()->setText(match.captured(1));
}
