#pragma once

#include <QFont>

#include "SourceBaseDelegate.h"

// Draws a source: its thumbnail (or the offline picture), the pin mark, its name under it, and the
// hover, pressed and on-screen frames.
class SourceCastDelegate : public SourceBaseDelegate {
    Q_OBJECT
public:
    explicit SourceCastDelegate(QObject* parent = nullptr);

    void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    virtual void PaintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintName(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the row's picture stands in its picture rectangle r: a thumbnail fitted at its own
    // aspect and centred, else all of r.
    virtual QRect ShownRect(const QRect& r, const QModelIndex& index) const;

    // The name's font: base with the pixel size of the user's font size setting.
    static QFont NameFont(const QFont& base);
    static int NamePixelSize(int fontSizeType);
};
