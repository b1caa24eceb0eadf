#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds text that a shown window cuts: every visible label and button whose text, at its own font,
// is wider (or taller) than the room its contents rectangle gives it. A widget that elides on
// purpose is left alone when it carries its full text as a tooltip (a "…" in its text, or the
// dynamic property "elided" set to true). Elided texts must still tell things apart: a text elided
// below 12 characters (the ellipsis counts as one) is reported, and so are two siblings (one parent,
// or rows of one list: the same name under one grandparent) that show the same elided text for
// different full texts. A text counts as elided when its tooltip is the text it was cut from, or
// when "elided" is set.
namespace ClippedText {

// One line per cut widget ("QLabel#name \"text\": needs 120 x 16 px, has 80 x 16") and per text
// elided into sameness; empty when all fit.
QStringList Find(QWidget* window);

// Left edges that wander: one line per pair of widgets stacked on one page whose content starts
// 1 to 5 px apart ("left edges wander: QLabel#a \"Name\" starts at 15 px, QLineEdit#b ... at 13 px").
// Left-aligned labels, check boxes, radio buttons, line edits and combo boxes count; push buttons
// and title bars do not.
// Also a page off the spacing grid: one whose first-level content starts 1 to 5 px beside the page
// margin (KRTheme::PageMargin) or one row indent further in ("off the grid: ..."). A page is the
// window, or a widget in it with the dynamic property "page" set to true. Windows and pages whose
// own layout fixes their positions are left out of both checks by object name (a list in the .cpp,
// each with its reason).
QStringList FindWanderingEdges(QWidget* window);

// The cut texts as one message for QVERIFY2; empty when all fit.
QString Report(QWidget* window);

// Checks every shown top-level window and prints to stderr what each cuts, each title bar without a
// title, left edges off the grid and buttons off the scale; true when none was found.
// The screenshot tools call it before each picture.
bool CheckShownWindows();

// True once any CheckShownWindows of this process found something.
bool AnyClipped();

}  // namespace ClippedText

// Fails the running test when the window cuts any text or its left edges wander.
#define VERIFY_NO_CLIPPED_TEXT(window)                                                     \
    do {                                                                                   \
        const QString clippedReport_ = ClippedText::Report(window)                        \
            + ClippedText::FindWanderingEdges(window).join(QLatin1Char('\n'));             \
        QVERIFY2(clippedReport_.isEmpty(), qPrintable(clippedReport_));                    \
    } while (false)
