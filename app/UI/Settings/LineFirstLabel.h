#pragma once

#include <QLabel>

// A label that may wrap but asks for its text on one line: a layout with room to spare shows it
// on one line, and only a row too narrow for that makes it break at its blanks. (A plain
// word-wrapping label asks for a shorter, squarer shape and breaks even where the row is wide.)
// A label that shows a value may keep it whole: a short value ("Not set") never breaks, and a short
// pair of values ("20 GB / 500 GB") breaks only at its slash, so a squeezed row takes its room from
// the titles and longer texts beside it.
class LineFirstLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineFirstLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The narrowest width that shows the text on one line.
    QSize LineSize() const;
    // Asks for at least this width (0: none), so that labels of one column are equally wide where
    // the row has room; a squeezed row may still narrow it down to its minimum.
    void SetColumnWidth(int width) {
        if (width == m_columnWidth) return;
        m_columnWidth = width;
        updateGeometry();
    }
    int ColumnWidth() const { return m_columnWidth; }
    void SetKeepValueWhole(bool keep) {
        m_keepValueWhole = keep;
        updateGeometry();
    }

private:
    bool m_keepValueWhole = false;
    int m_columnWidth = 0;
    // The hint is measured again only when what it depends on has changed.
    mutable QString m_hintText;
    mutable QFont m_hintFont;
    mutable QSize m_hint;
};
