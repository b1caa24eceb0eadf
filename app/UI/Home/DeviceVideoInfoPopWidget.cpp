#include "DeviceVideoInfoPopWidget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <iterator>

#include "DeviceVideoInfoCell.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"

namespace {
constexpr int kUploadSubType = 4;
constexpr int kDownloadSubType = 5;
// The kinds in the order of their texts in the box's lists.
constexpr int kKinds[] = {510, 520, 530, 540, 550};
constexpr int kEmptyText = 1567;
constexpr int kNoStreamText = 91563;
constexpr int kEmptyWidth = 80;
constexpr int kEmptyHeight = 100;
// The text's ink sits low in its line, so the bottom gets a little more room than the top: the
// rows then look as far from the bottom edge as from the top one.
constexpr int kSideMargin = 12;
constexpr int kTopMargin = 12;
constexpr int kBottomMargin = 15;
// Each kind's name stands apart from the values of the kind above it.
constexpr int kSectionGap = 8;

QString At(const QList<QString>& values, int index) { return index < values.size() ? values.at(index) : QString(); }
}  // namespace

DeviceVideoInfoPopWidget::DeviceVideoInfoPopWidget(const QList<InspectArrStrDataModel>& data, QWidget* parent)
    : PopupWidget(parent) {
    // Every answer makes a new popup; a closed one is not shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("device_video_info_widget.qss")));
    bool haveUpload = false;
    bool haveDownload = false;
    for (const InspectArrStrDataModel& model : data) {
        if (!haveUpload && model.GetSubType() == kUploadSubType) {
            m_upload = model;
            haveUpload = true;
        } else if (!haveDownload && model.GetSubType() == kDownloadSubType) {
            m_download = model;
            haveDownload = true;
        }
    }
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    column->setSpacing(kSectionGap);
    const QList<QString> up = m_upload.GetValue();
    const QList<QString> down = m_download.GetValue();
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        const QString upText = At(up, i);
        const QString downText = At(down, i);
        if (upText.isEmpty() && downText.isEmpty()) continue;
        auto* row = new DeviceVideoInfoCell(kKinds[i], this);
        row->UploadLabel()->setText(upText.isEmpty() ? kr::Text(kNoStreamText) : upText);
        row->DownloadLabel()->setText(downText.isEmpty() ? kr::Text(kNoStreamText) : downText);
        column->addWidget(row);
        m_rows.append(row);
    }
    if (m_rows.isEmpty()) {
        m_empty = new QLabel(kr::Text(kEmptyText), this);
        m_empty->setObjectName(QStringLiteral("empty-label"));
        m_empty->setFixedSize(kEmptyWidth, kEmptyHeight);
        m_empty->setAlignment(Qt::AlignCenter);
        column->addWidget(m_empty);
    }
    GetContainer()->AddWidget(m_content);
}
