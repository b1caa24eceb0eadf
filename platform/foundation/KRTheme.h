#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include "krfoundation_export.h"

// The theme's names: colours, type sizes and spacing are defined once, in the token block at the
// top of theme.qss ("@accent: #0078FF;"). Style sheets write "@accent" (KRQssReader writes the
// values in when it reads a sheet); code that paints asks for the colour by name.
namespace KRTheme {

// The colour of one token ("accent"); invalid for an unknown name.
KRFOUNDATION_EXPORT QColor Color(const char* token);

// The value of one token as written in the theme ("#0078FF", "12px"); empty for an unknown name.
KRFOUNDATION_EXPORT QString Token(const QString& name);

// A length token ("12px") in pixels; 0 for an unknown name.
KRFOUNDATION_EXPORT int Pixels(const char* token);

// The button scale: dialog and page buttons, buttons in list and tool rows, touch targets.
enum class ButtonSize { Dialog, Compact, Large };
KRFOUNDATION_EXPORT int ButtonHeight(ButtonSize size = ButtonSize::Dialog);
// Widths follow the text, never below this.
KRFOUNDATION_EXPORT int ButtonMinWidth();

// Puts a button with text on the scale: the height of its size, at least the minimum width and
// never narrower than its text asks (an explicit minimum overrides the text's own, so a tight row
// would cut it). The button keeps both when a style sheet reaches it later or its font changes;
// call it again when its text changes. A template so that this header stays free of widgets.
KRFOUNDATION_EXPORT void KeepOnScale(QObject* button, ButtonSize size);
template <class Button>
void SizeButton(Button* button, ButtonSize size = ButtonSize::Dialog)
{
    KeepOnScale(button, size);
}

// Gives the buttons of one row one width: the widest text's, never below the minimum width. The
// width is matched again when a style sheet or font reaches one of them later, or one is shown;
// call it again when a text changes (the row also narrows when its widest text goes).
KRFOUNDATION_EXPORT void KeepOneWidth(const QList<QObject*>& buttons);
template <class Button>
void ShareWidth(const QList<Button*>& buttons)
{
    QList<QObject*> objects;
    for (Button* button : buttons)
        objects << button;
    KeepOneWidth(objects);
}

// The spacing grid: where a page's content starts (and ends), how far a sub-item under a heading
// steps in, and the room between rows and controls.
KRFOUNDATION_EXPORT int PageMargin();
KRFOUNDATION_EXPORT int RowIndent();
KRFOUNDATION_EXPORT int Gap();

// A sheet written in code with its tokens written in ("QLabel{color:@text}").
KRFOUNDATION_EXPORT QString Sheet(const QString& sheet);

// Names used in that sheet that the theme does not define.
KRFOUNDATION_EXPORT QStringList UnknownTokens(const QString& sheet);

}  // namespace KRTheme
