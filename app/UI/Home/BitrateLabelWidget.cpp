/*
 * Lays out a bitrate chart's legend as a row of buttons that can follow a label. SetButton makes a
 * button the first time it sees a type and sub-type pair and afterwards changes just its text, so
 * it can be called again for each new value. ClearButtons empties the row before a different set
 * of lines is shown.
 */
#include "BitrateLabelWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kButtonHeight = 20;
constexpr int kUploadSubType = 4;
}

BitrateLabelWidget::BitrateLabelWidget(bool hasPreLabel, QWidget* parent) : KRWidget(parent), m_hasPreLabel(hasPreLabel) {
    setObjectName(QStringLiteral("BitrateLabelWidget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_buttonRow = new QHBoxLayout();
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    if (m_hasPreLabel) {
        m_preLabel = new QLabel(this);
        m_preLabel->setObjectName(QStringLiteral("bitrate-pre-label"));
        row->addWidget(m_preLabel);
        row->addLayout(m_buttonRow);
        row->addStretch();
    } else {
        row->addStretch();
        row->addLayout(m_buttonRow);
    }
}

void BitrateLabelWidget::SetButton(int type, int subType, const QString& text, const QString& colourCode) {
    BitrateBtn* button = nullptr;
    for (BitrateBtn* b : m_buttons) {
        if (b->GetType() == type && b->GetSubType() == subType) {
            button = b;
            break;
        }
    }
    // The icon is chosen when the button is made; a later call with another colourCode for the
    // same pair has no effect on it.
    if (!button) {
        const bool upload = subType == kUploadSubType;
        button = new BitrateBtn(type, subType, this);
        button->setFixedHeight(kButtonHeight);
        button->setObjectName(upload ? QStringLiteral("bitrate-upload-btn") : QStringLiteral("bitrate-download-btn"));
        button->SetIconPath((upload ? QStringLiteral(":/icon_upload_%1.png") : QStringLiteral(":/icon_download_%1.png"))
                                .arg(colourCode));
        m_buttonRow->addWidget(button);
        m_buttons.append(button);
    }
    button->setText(text);
}

void BitrateLabelWidget::SetPreText(const QString& text) {
    if (m_preLabel) m_preLabel->setText(text);
}

void BitrateLabelWidget::ClearButtons() {
    // deleteLater keeps the objects alive until the event loop runs again, but the emptied list
    // makes the next SetButton build new ones at once.
    for (BitrateBtn* b : m_buttons) b->deleteLater();
    m_buttons.clear();
}
