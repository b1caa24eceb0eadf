/*
 * Builds the frame shared by the inspection cells and makes each part the first time it is asked
 * for; later requests return the same widget. BuildLayout pulls in the top bar and then the
 * content, and the content comes from the virtual CreateContentWidget. A call from the base
 * constructor would not reach a subclass's override, which is why the layout is a separate step.
 * Clicks on the two buttons leave the cell as signals for its owner to handle.
 */
#include "DeviceInspectBaseCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
constexpr int kTopHeight = 30;
constexpr int kInfoSize = 25;
constexpr int kMargin = 10;
constexpr int kShowMoreText = 1562;
constexpr int kInfoTip = 91789;  // the info button shows only a mark
}  // namespace

DeviceInspectBaseCellWidget::DeviceInspectBaseCellWidget(int type, QWidget* parent) : KRWidget(parent), m_type(type) {
    setObjectName(QStringLiteral("inspect-cell-widget"));
}

void DeviceInspectBaseCellWidget::BuildLayout() {
    // A second call stops here, so the cell keeps one layout and no part is added twice.
    if (m_layout) return;
    m_layout = new QVBoxLayout(this);
    // -1: the style's default on the right and at the bottom.
    m_layout->setContentsMargins(kMargin, kMargin, -1, -1);
    m_layout->setSpacing(0);
    m_layout->addWidget(TopWidget());
    // The stretch of 1 gives the content all the height that the fixed top bar leaves.
    m_layout->addWidget(ContentWidget(), 1);
}

QWidget* DeviceInspectBaseCellWidget::TopWidget() {
    if (!m_top) {
        m_top = new KRWidget(this);
        m_top->setObjectName(QStringLiteral("top-widget"));
        m_top->setFixedHeight(kTopHeight);
        auto* row = new QHBoxLayout(m_top);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The icon keeps the indent's room, so that the title starts where the rows below do.
        IconLabel()->setFixedWidth(kContentIndent);
        row->addWidget(IconLabel());
        row->addWidget(TitleLabel());
        row->addStretch();
        if (m_type == TypeVideo) row->addWidget(InfoButton());
    }
    return m_top;
}

QLabel* DeviceInspectBaseCellWidget::IconLabel() {
    if (!m_icon) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("icon-label"));
    }
    return m_icon;
}

QLabel* DeviceInspectBaseCellWidget::TitleLabel() {
    if (!m_title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("title-label"));
    }
    return m_title;
}

QPushButton* DeviceInspectBaseCellWidget::InfoButton() {
    if (!m_info) {
        m_info = new QPushButton(this);
        m_info->setObjectName(QStringLiteral("info-btn"));
        m_info->setFixedSize(kInfoSize, kInfoSize);
        m_info->setToolTip(kr::Text(kInfoTip));
        connect(m_info, &QPushButton::clicked, this, &DeviceInspectBaseCellWidget::infoBtnClicked);
    }
    return m_info;
}

// This class puts the button in no layout; a cell that wants it adds it to its own content.
QPushButton* DeviceInspectBaseCellWidget::ShowMoreButton() {
    if (!m_showMore) {
        m_showMore = new QPushButton(kr::Text(kShowMoreText), this);
        m_showMore->setObjectName(QStringLiteral("show-more-btn"));
        connect(m_showMore, &QPushButton::clicked, this, &DeviceInspectBaseCellWidget::showMore);
    }
    return m_showMore;
}

QWidget* DeviceInspectBaseCellWidget::ContentWidget() {
    if (!m_content) {
        m_content = CreateContentWidget();
        // Whatever parent an override chose, the cell becomes the owner here. An override must
        // return a widget, not null.
        m_content->setParent(this);
        m_content->setObjectName(QStringLiteral("content-widget"));
    }
    return m_content;
}

QWidget* DeviceInspectBaseCellWidget::CreateContentWidget() { return new KRWidget(this); }

// Makes a new label on every call, unlike the accessors above. The cell owns it, and the caller
// places it.
QLabel* DeviceInspectBaseCellWidget::PreLabel(int textId) {
    auto* label = new QLabel(kr::Text(textId) + QStringLiteral(":"), this);
    label->setObjectName(QStringLiteral("pre-label"));
    return label;
}
