/*
 * Fills a message box with two exclusive rows whose button group ids are the network modes. The
 * constructor's mode, the number sent by networkChanged and the argument of Cell are therefore the
 * same value. A click only emits the mode; the API callbacks then take the progress HUD off the
 * body, on success and on failure alike.
 */
#include "QRShareSelectNetworkWidget.h"

#include <QButtonGroup>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "NetworkCellButton.h"

namespace {
constexpr int kBodyWidth = 380;
constexpr int kBodyHeight = 160;
constexpr int kCellHeight = 50;

NetworkCellButton* Cell(int message, int subMessage) {
    auto* cell = new NetworkCellButton;
    cell->SetMessage(kr::Text(message));
    cell->SetSubMessage(kr::Text(subMessage));
    // At least the row height; English sub-messages wrap to a second line and the row grows with them.
    cell->setMinimumHeight(kCellHeight);
    cell->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    cell->setCheckable(true);
    return cell;
}
}  // namespace

QRShareSelectNetworkWidget::QRShareSelectNetworkWidget(int mode, QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok, parent) {
    m_body = new KRWidget;
    m_body->setFixedSize(kBodyWidth, kBodyHeight);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(36, 10, 36, 0);
    m_layout->setSpacing(10);
    // The leading :: reaches the helper above; a plain Cell here would find the member that takes
    // a mode.
    m_mode2 = ::Cell(1194, 1195);
    m_mode1 = ::Cell(1196, 1197);
    m_layout->addWidget(m_mode2);
    m_layout->addWidget(m_mode1);
    m_layout->addStretch(1);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_group->addButton(m_mode1, 1);
    m_group->addButton(m_mode2, 2);
    // An id other than 1 or 2 finds no button, and the dialog opens with neither row on.
    if (QAbstractButton* on = m_group->button(mode)) on->setChecked(true);
    // The group sends buttonClicked for clicks, not for setChecked, so preselecting a row reports
    // nothing.
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton*) { emit networkChanged(m_group->checkedId()); }, Qt::DirectConnection);
    setWidget(m_body);
    setResizeEnable(false);
    setTitle(kr::Text(1187));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("qr_share_widget.qss")));
}

// Deleting the group also removes it from the box's children, so the base destructor does not
// delete it a second time.
QRShareSelectNetworkWidget::~QRShareSelectNetworkWidget() {
    // The body (and the rows in it) belongs to the box; the group is ours.
    delete m_group;
    m_group = nullptr;
}

NetworkCellButton* QRShareSelectNetworkWidget::Cell(int mode) const {
    return mode == 1 ? m_mode1 : mode == 2 ? m_mode2 : nullptr;
}

void QRShareSelectNetworkWidget::OnCallApiDidSuccess(ApiManager*, ApiResponse*) {
    KRProgressHUD::hideHUDForWidget(m_body);
}

void QRShareSelectNetworkWidget::OnCallApiDidFailed(ApiManager*, ApiResponse*) {
    KRProgressHUD::hideHUDForWidget(m_body);
}
