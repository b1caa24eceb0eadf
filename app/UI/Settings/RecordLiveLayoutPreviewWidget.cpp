/*
 * Draws a recording layout as a set of labels scaled to the widget's size. SetData stores
 * rectangles, uuids and cameras, and Refresh rebuilds every label from them, asking SourceOf which
 * picture each one shows. Positions come from the size at the time of the call, so Refresh has to
 * run again after a resize.
 */
#include "RecordLiveLayoutPreviewWidget.h"

#include <QLabel>
#include <QPixmap>

#include "DataCenter.h"
#include "KRTheme.h"
#include "OVManager.h"
#include "OwnResource.h"

namespace {
// The box's rectangles are fractions of this.
constexpr double kFull = 65535.0;
const QSize kPictureAspect(16, 9);

// One edge in pixels: the product in single precision, the division in double, truncated.
int Edge(int size, int edge) { return int(double(float(size) * float(edge)) / kFull); }
}  // namespace

const char RecordLiveLayoutPreviewWidget::kNoCameraImage[] = ":/nosignal.png";
const char RecordLiveLayoutPreviewWidget::kOfflineImage[] = ":/video_camera_off_line.png";

RecordLiveLayoutPreviewWidget::RecordLiveLayoutPreviewWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("preview-widget"));
    setAttribute(Qt::WA_StyledBackground, true);
}

void RecordLiveLayoutPreviewWidget::SetData(RecordAndLiveFormatData data, QList<CameraItem> cameras) {
    m_rects = data.GetSwitchRectList();
    m_uuids = data.GetUuidList();
    m_cameras = cameras;
    Refresh();
}

// Fills the image only when a thumbnail exists. In the other cases it stays null and the returned
// name is a resource to load.
QString RecordLiveLayoutPreviewWidget::SourceOf(const QString& uuid, QPixmap* image) const {
    const CameraItem* camera = nullptr;
    for (const CameraItem& c : m_cameras)
        if (c.GetUuid() == uuid) {
            camera = &c;
            break;
        }
    if (!camera) return QString::fromLatin1(kNoCameraImage);
    if (camera->GetStatus() != 0) return QString::fromLatin1(kOfflineImage);
    *image = OVManager::ShareInstance()->GetDataCenter()->GetCameraThumbnail(uuid);
    if (image->isNull()) return QString::fromLatin1(kOfflineImage);
    return QStringLiteral("thumbnail:") + uuid;
}

void RecordLiveLayoutPreviewWidget::Refresh() {
    for (QLabel* label : m_labels) label->deleteLater();
    // Both lists are cleared and filled together, so an index means the same picture in each.
    m_labels.clear();
    m_sources.clear();
    const int w = width();
    const int h = height();
    const QString sheet = KRTheme::Sheet(QStringLiteral("QLabel{background-color: @dark-raised; border:1px solid @black;}"));
    for (const SwitchRect& r : m_rects) {
        const int x1 = Edge(w, r.GetLeft());
        const int x2 = Edge(w, r.GetRight());
        const int y1 = Edge(h, r.GetTop());
        const int y2 = Edge(h, r.GetBottom());
        // Sizes are differences of truncated edges, so neighbours with a common edge meet without
        // a gap. At width 320, edges 0 and 32768 give 0 and 160.
        const QRect cell(x1, y1, x2 - x1, y2 - y1);
        // The largest 16:9 area that fits the cell, centred in it: a cell of 160 by 160 gives 160
        // by 90.
        QRect picture(QPoint(0, 0), kPictureAspect.scaled(cell.size(), Qt::KeepAspectRatio));
        picture.moveCenter(cell.center());
        // Equal rectangles show the uuid of the first of them.
        const int at = m_rects.indexOf(r);
        // A rectangle without a uuid is looked up as "0".
        const QString uuid = at >= 0 && at < m_uuids.size() ? m_uuids.at(at) : QStringLiteral("0");
        QPixmap image;
        const QString source = SourceOf(uuid, &image);
        if (image.isNull()) image = QPixmap(OwnResource(source));
        auto* label = new QLabel(this);
        label->setGeometry(picture);
        label->setStyleSheet(sheet);
        if (!image.isNull() && !picture.isEmpty())
            label->setPixmap(image.scaled(picture.size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation));
        label->show();
        m_labels.append(label);
        m_sources.append(source);
    }
}
