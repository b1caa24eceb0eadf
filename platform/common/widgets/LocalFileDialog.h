#pragma once

#include <QString>

#include "common_export.h"

class QFileDialog;
class QWidget;

// The dialog for choosing files on this computer: the toolkit's own (the same on every desktop),
// in its detail view, wide enough for its columns, with the size, kind and date columns as wide
// as what they show and the name taking the rest, so that no size or date is cut.
class COMMON_EXPORT LocalFileDialog {
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 520;

    // A dialog with no file mode set yet (the caller picks open or save); owned by parent.
    static QFileDialog* Make(QWidget* parent, const QString& caption, const QString& folder);
};
