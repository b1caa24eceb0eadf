/*
 * Lays out one row, with back at the left and the other buttons pushed right by a stretch, and
 * turns their clicks into signals. The visible buttons depend on page type and edit mode. The
 * constructor leaves them as created, so the owner calls SetEditMode once after building the bar.
 */
#include "CloudTopBarWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kSquareButton = 32;
constexpr int kTextSelectAll = 408;
constexpr int kTextUnselectAll = 409;

using kr::Text;
}  // namespace

CloudTopBarWidget::CloudTopBarWidget(CloudMenuItemType type, QWidget* parent) : KRWidget(parent), m_type(type) {
    setObjectName(QStringLiteral("CloudTopBarWidget"));
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("cloud_top_bar_widget.qss")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(KRTheme::PageMargin(), 0, KRTheme::PageMargin(), 0);
    layout->setSpacing(KRTheme::Gap());
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("back-btn"));
    m_addFold = new QPushButton(this);
    m_addFold->setObjectName(QStringLiteral("add-fold-btn"));
    m_addFold->setFixedSize(kSquareButton, kSquareButton);
    m_upload = new QPushButton(this);
    m_upload->setObjectName(QStringLiteral("upload-btn"));
    m_upload->setFixedSize(kSquareButton, kSquareButton);
    m_selectAll = new QPushButton(Text(kTextSelectAll), this);
    m_selectAll->setObjectName(QStringLiteral("select-all-btn"));
    m_selectAll->setCheckable(true);
    layout->addWidget(m_back);
    layout->addStretch();
    layout->addWidget(m_addFold);
    layout->addWidget(m_upload);
    layout->addWidget(m_selectAll);
    connect(m_back, &QPushButton::clicked, this, &CloudTopBarWidget::OnBackClicked);
    connect(m_addFold, &QPushButton::clicked, this, &CloudTopBarWidget::addFoldClicked);
    connect(m_upload, &QPushButton::clicked, this, &CloudTopBarWidget::uploadClicked);
    connect(m_selectAll, &QPushButton::clicked, this, &CloudTopBarWidget::OnSelectAllClicked);
}

// The button stays in the row without its icon because it also carries the title; the flag is what
// silences its click.
void CloudTopBarWidget::SetBackVisible(bool visible) {
    m_backVisible = visible;
    m_back->setIcon(visible ? QIcon(QStringLiteral(":/browser_back_normal.png")) : QIcon());
}

void CloudTopBarWidget::SetTitle(const QString& title) { m_back->setText(title); }

// Select all replaces the other two in edit mode. A kTransferList page outside edit mode shows
// neither of them, which leaves just the back button with its title.
void CloudTopBarWidget::SetEditMode(bool edit) {
    m_selectAll->setVisible(edit);
    m_addFold->setVisible(!edit && m_type == CloudMenu::kAllFiles);
    m_upload->setVisible(!edit && m_type != CloudMenu::kTransferList);
}

// setChecked doesn't emit clicked, so a state set by the page doesn't come back as
// selectAllClicked.
void CloudTopBarWidget::SetAllSelected(bool selected) {
    m_selectAll->setChecked(selected);
    m_selectAll->setText(Text(selected ? kTextUnselectAll : kTextSelectAll));
}

void CloudTopBarWidget::OnBackClicked() {
    if (m_backVisible)
        emit backClicked();
}

void CloudTopBarWidget::OnSelectAllClicked(bool checked) {
    // Qt has already flipped the checkable button before clicked arrives, so just the text has to
    // follow.
    m_selectAll->setText(Text(checked ? kTextUnselectAll : kTextSelectAll));
    emit selectAllClicked(checked);
}
