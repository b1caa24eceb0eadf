#pragma once

#include <QObject>

#include "kruikit_export.h"

// A style sheet's "color" paints a field's placeholder as dark as its text, so an empty field looks
// filled. This filter gives every text field the theme's placeholder colour when it shows and
// after each change of its style.
class KRUIKIT_EXPORT KRPlaceholderTint : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls do nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
