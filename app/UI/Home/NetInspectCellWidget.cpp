/*
 * Shows an upload and a download row in a device cell, either as byte rates or as stream texts.
 * The cell type fixed at construction decides the layout and which updates count: a network cell
 * takes numbers for its rates and a number or a text for its kind, while a video cell takes texts
 * only. Both update methods drop models meant for another cell type, then pick the label by sub
 * type. The labels are created on first request, so layout and updates work on the same objects.
 */
#include "NetInspectCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "InspectByteFormat.h"
#include "KRLocalization.h"
#include "OwnResource.h"

namespace {
constexpr int kSubKind = 1;
constexpr int kSubUpload = 4;
constexpr int kSubDownload = 5;
constexpr int kNetTitle = 1555;
// Connection kinds 0 to 3.
constexpr int kKindTexts[] = {212, 1558, 1559, 1560};
constexpr int kVideoTitle = 1556;
constexpr int kVideoSubTitle = 1563;
constexpr int kNoStreamText = 91563;  // a direction the box reports without a stream
constexpr int kSpacing = 10;
constexpr int kNetValueWidth = 60;
constexpr int kVideoValueWidth = 100;

QLabel* Picture(const char* resource, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(OwnResource(QString::fromLatin1(resource))));
    return label;
}
}  // namespace

// Called from this constructor's body, where the object already has this class's type, so a
// virtual call made inside BuildLayout would reach the CreateContentWidget below.
NetInspectCellWidget::NetInspectCellWidget(int type, QWidget* parent) : DeviceInspectBaseCellWidget(type, parent) {
    BuildLayout();
}

// The label reads "--" until the first update. A rate is right-aligned in 60 pixels so that it
// ends next to its unit; a stream text is left-aligned in 100.
QLabel* NetInspectCellWidget::ValueLabel() {
    auto* label = new QLabel(QStringLiteral("--"), this);
    label->setObjectName(QStringLiteral("data-label"));
    if (GetType() == TypeVideo) {
        label->setFixedWidth(kVideoValueWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        label->setFixedWidth(kNetValueWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return label;
}

QLabel* NetInspectCellWidget::UnitLabel() {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("pre-label"));
    return label;
}

// Creates the label once and returns the same one afterwards; the three getters below work
// likewise.
QLabel* NetInspectCellWidget::UploadLabel() {
    if (!m_upload) m_upload = ValueLabel();
    return m_upload;
}

QLabel* NetInspectCellWidget::UploadUnitLabel() {
    if (!m_uploadUnit) m_uploadUnit = UnitLabel();
    return m_uploadUnit;
}

QLabel* NetInspectCellWidget::DownloadLabel() {
    if (!m_download) m_download = ValueLabel();
    return m_download;
}

QLabel* NetInspectCellWidget::DownloadUnitLabel() {
    if (!m_downloadUnit) m_downloadUnit = UnitLabel();
    return m_downloadUnit;
}

QWidget* NetInspectCellWidget::CreateContentWidget() {
    auto* content = new KRWidget(this);
    auto* column = new QVBoxLayout(content);
    // The rows start under the title's text (-1: the style's margins elsewhere).
    column->setContentsMargins(kContentIndent, -1, -1, -1);
    column->setSpacing(kSpacing);
    // Together with the stretch at the end this keeps the rows vertically centred in the cell.
    column->addStretch();
    auto* up = new QHBoxLayout();
    up->addWidget(Picture(":/icon_device_upload.png", content));
    up->addWidget(UploadLabel());
    up->addWidget(UploadUnitLabel());
    up->addStretch();
    column->addLayout(up);
    auto* down = new QHBoxLayout();
    down->addWidget(Picture(":/icon_device_download.png", content));
    down->addWidget(DownloadLabel());
    down->addWidget(DownloadUnitLabel());
    down->addStretch();
    column->addLayout(down);
    // A video cell gets its title here once, whereas a network cell's title waits for the
    // connection kind.
    if (GetType() == TypeVideo) {
        auto* more = new QHBoxLayout();
        more->addStretch();
        more->addWidget(ShowMoreButton());
        column->addLayout(more);
        TitleLabel()->setText(QStringLiteral("%1: %2").arg(kr::Text(kVideoTitle), kr::Text(kVideoSubTitle)));
    }
    column->addStretch();
    return content;
}

void NetInspectCellWidget::UpdateIntData(const InspectIntDataModel& model) {
    if (model.GetItemType() != GetType() || GetType() != TypeNet) return;
    const qint64 value = model.GetValue();
    switch (model.GetSubType()) {
    case kSubKind:
        // Both bounds are checked before the value is used as an index: 0 to 3 choose a text, and
        // other values leave the title as it was.
        if (value >= 0 && value < qint64(std::size(kKindTexts)))
            TitleLabel()->setText(QStringLiteral("%1: %2").arg(kr::Text(kNetTitle), kr::Text(kKindTexts[value])));
        break;
    case kSubUpload:
        // Number and unit are both derived from the same value, so they have to be set together.
        UploadLabel()->setText(FormatByteNumber(value));
        UploadUnitLabel()->setText(FormatByteRateUnit(value));
        break;
    case kSubDownload:
        DownloadLabel()->setText(FormatByteNumber(value));
        DownloadUnitLabel()->setText(FormatByteRateUnit(value));
        break;
    default:
        break;
    }
}

void NetInspectCellWidget::UpdateStrData(const InspectStrDataModel& model) {
    if (model.GetItemType() != GetType()) return;
    const QString& text = model.GetValue();
    if (GetType() == TypeNet) {
        // The kind may also arrive as finished text. The two-argument arg fills both places in one
        // pass, so a percent sign inside the text is not taken for a placeholder.
        if (model.GetSubType() == kSubKind)
            TitleLabel()->setText(QStringLiteral("%1: %2").arg(kr::Text(kNetTitle), text));
        return;
    }
    // An empty text means no stream in that direction and is replaced by a caption, so the row
    // does not go blank.
    const QString shown = text.isEmpty() ? kr::Text(kNoStreamText) : text;
    if (model.GetSubType() == kSubUpload) UploadLabel()->setText(shown);
    else if (model.GetSubType() == kSubDownload) DownloadLabel()->setText(shown);
}
