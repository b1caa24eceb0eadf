#pragma once

#include <QStyledItemDelegate>

// A row of the address prefix list: the prefix (role 256) on white, light grey under the mouse.
class WebPreItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPrefixRole = Qt::UserRole;

    explicit WebPreItemDelegate(QObject* parent = nullptr);
    static constexpr int kRowHeight = 22;  // ours: four prefixes fit the list's 100 pixels inside its padding

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
