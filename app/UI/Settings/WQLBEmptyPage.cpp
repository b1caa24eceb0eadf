/*
 * Centres the text vertically with equal stretches above and below; the page is returned without a
 * parent, so the caller must place or delete it.
 */
#include "WQLBEmptyPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "KRWidget.h"

KRWidget* NewWQLBEmptyPage(const QString& text, int rightMargin) {
    auto* page = new KRWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, rightMargin, 0);
    layout->setSpacing(6);
    layout->addStretch();
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("empty-text"));
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}
