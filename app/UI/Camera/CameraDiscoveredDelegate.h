#pragma once

#include <QStyledItemDelegate>

// Paints the discovery list: heading rows (a text in role 257) and camera rows (a CameraItem).
class CameraDiscoveredDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeadingHeight = 36;
    static constexpr int kCameraHeight = 82;

    explicit CameraDiscoveredDelegate(QObject* parent = nullptr);
    ~CameraDiscoveredDelegate() override;

    static bool IsHeading(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
