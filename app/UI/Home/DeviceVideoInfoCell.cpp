/*
 * Builds the block for one kind of stream: a title above a row with an icon and a text for upload
 * and the same for download. The constructor fetches the labels through accessors that make them
 * on first use, and takes the title from KindTextId. Both values read "--" until the owner sets
 * them.
 */
#include "DeviceVideoInfoCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "KRLocalization.h"

namespace {
constexpr int kValueWidth = 80;
}

// The ids do not rise with the kinds (540 gives 1572, 550 gives 1571), so they cannot be computed
// from the kind and a table is needed.
int DeviceVideoInfoCell::KindTextId(int kind) {
    switch (kind) {
    case 510: return 1568;
    case 520: return 1569;
    case 530: return 1570;
    case 540: return 1572;
    case 550: return 1571;
    case 601: return 1573;
    case 602: return 1574;
    default: return 0;
    }
}

DeviceVideoInfoCell::DeviceVideoInfoCell(int kind, QWidget* parent) : KRWidget(parent), m_kind(kind) {
    setObjectName(QStringLiteral("DeviceVideoInfoCell"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TitleLabel());
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* up = new QLabel(this);
    up->setPixmap(QPixmap(QStringLiteral(":/icon_device_upload.png")));
    auto* down = new QLabel(this);
    down->setPixmap(QPixmap(QStringLiteral(":/icon_device_download.png")));
    row->addWidget(up);
    row->addWidget(UploadLabel());
    row->addWidget(down);
    row->addWidget(DownloadLabel());
    column->addLayout(row);
    // For an unknown kind the title stays empty, but the rest of the row is still built.
    const int text = KindTextId(kind);
    if (text) TitleLabel()->setText(kr::Text(text));
}

QLabel* DeviceVideoInfoCell::TitleLabel() {
    if (!m_title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("title-label"));
    }
    return m_title;
}

// Makes a new label on each call, so the two accessors below keep their own. The fixed width keeps
// the columns in line whatever the text's length.
QLabel* DeviceVideoInfoCell::DataLabel() {
    auto* label = new QLabel(QStringLiteral("--"), this);
    label->setObjectName(QStringLiteral("data-label"));
    label->setFixedWidth(kValueWidth);
    return label;
}

QLabel* DeviceVideoInfoCell::UploadLabel() {
    if (!m_upload) m_upload = DataLabel();
    return m_upload;
}

QLabel* DeviceVideoInfoCell::DownloadLabel() {
    if (!m_download) m_download = DataLabel();
    return m_download;
}
