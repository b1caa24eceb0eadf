#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds push buttons off the theme's button scale in a shown window: a visible button with a
// text whose height is none of the scale's (KRTheme::ButtonHeight of Dialog, Compact, Large), and
// two text buttons of one row (their heights overlap, side by side in one parent or a few pixels
// apart) whose heights or bottom lines differ.
// Not actions, so left alone: the title bar's buttons, the roles "stepper", "icon", "flat" and
// "picker", and a checkable button of an exclusive group (tabs, segments, chips). The buttons of
// the allow-list (Allowed()) keep the sizes their windows give them, and the buttons of their
// rows follow them.
namespace ButtonScale {

// One line per button off the scale and per row of two heights; empty when all sit on it.
QStringList Find(QWidget* window);

// The buttons that keep a size of their own: "object name: reason", one a line.
QStringList Allowed();

// Finds controls that crowd: a text button, field or combo box nearer its window's edge than the
// spacing grid's gap (KRTheme::Gap), and two text buttons of one row (side by side, heights
// overlapping) nearer each other than that gap, touching or overlapping. A frameless window's
// edge is its body's. The places that their windows' layouts fix are left out (Fixed()).
QStringList FindCrowded(QWidget* window);

// The places left out of FindCrowded: "object name in window: reason", one a line.
QStringList Fixed();

}  // namespace ButtonScale

// Fails the running test when a button of the window is off the scale.
#define VERIFY_BUTTON_SCALE(window)                                                        \
    do {                                                                                   \
        const QStringList scaleReport_ = ButtonScale::Find(window);                        \
        QVERIFY2(scaleReport_.isEmpty(), qPrintable(scaleReport_.join(QLatin1Char('\n'))));  \
    } while (false)
