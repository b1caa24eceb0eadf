#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class CameraItem;

// Paints a cell of the camera grid in the grid's mode: the camera's cached picture (or a
// placeholder), the bar below it with the name and, by mode, a menu button, a role badge, a
// choice number or a selection mark. Tracks the cell's button in modes 0 and 3.
class SettingCameraListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SettingCameraListItemDelegate(int mode);
    ~SettingCameraListItemDelegate() override;

    int Mode() const { return m_mode; }
    // Cell parts for a cell rectangle (the option rectangle).
    QRect RowRect(const QRect& option) const;
    QRect PictureFrame(const QRect& row) const;
    QRect PictureRect(const QRect& row) const;
    QRect BarRect(const QRect& row) const;
    // The settings page's bar: the role badge at its left end and the name after it.
    static QRect BadgeRect(const QRect& bar);
    static QRect NameRect(const QRect& bar);
    // "Teacher", "Student" or nothing: the badge's word, shown as its tip.
    static QString RoleWord(const CameraItem& camera);
    // The tip at a point of a settings cell: the badge's word, or a cut name whole.
    QString TipAt(const CameraItem& camera, const QRect& option, const QPoint& pos) const;
    // The part of the bar that answers the mouse as the cell's button.
    QRect ButtonHitRect(const QRect& option) const;
    // Only modes 0 and 3 draw a button, so only they track one.
    bool TracksButton() const { return m_mode == 0 || m_mode == 3; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void btnClicked(QModelIndex index);

private:
    void PaintPicture(QPainter* painter, const QRect& area, const CameraItem& camera) const;
    void PaintMode0(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintMode1(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintMode2(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintMode3(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    const int m_mode;
};
