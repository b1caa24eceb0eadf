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
    void SetKeepValueWhole(bool keep) {
        m_keepValueWhole = keep;
        updateGeometry();
    }

private:
    bool m_keepValueWhole = false;
    // The hint is measured again only when what it depends on has changed.
    mutable QString m_hintText;
    mutable QFont m_hintFont;
    mutable QSize m_hint;
};
