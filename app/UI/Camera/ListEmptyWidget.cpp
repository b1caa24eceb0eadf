/*
 * Stacks an icon over an add button in the middle of the page. Both are created on first request,
 * and the constructor's layout makes that request, so they exist from then on. Clicks are not
 * handled here.
 */
#include "ListEmptyWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
constexpr int kTextAdd = 682;
constexpr int kSpacing = 10;
}  // namespace

ListEmptyWidget::ListEmptyWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("ListEmptyWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addStretch();
    // Centred horizontally without stretch, so each keeps its own width while the outer stretches
    // share the spare height.
    layout->addWidget(EmptyIcon(), 0, Qt::AlignHCenter);
    layout->addWidget(AddButton(), 0, Qt::AlignHCenter);
    layout->addStretch();
}

ListEmptyWidget::~ListEmptyWidget() = default;

QLabel* ListEmptyWidget::EmptyIcon() {
    if (!m_icon) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("EmptyIcon"));
    }
    return m_icon;
}

QPushButton* ListEmptyWidget::AddButton() {
    if (!m_add) {
        m_add = new QPushButton(kr::Text(kTextAdd), this);
        m_add->setObjectName(QStringLiteral("AddBtn"));
    }
    return m_add;
}
