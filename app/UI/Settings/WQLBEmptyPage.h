#pragma once

#include <QString>

class KRWidget;

// The page the pen windows show when they have nothing to list: one centred line of text
// ("empty-text"), with rightMargin pixels kept free on the right.
KRWidget* NewWQLBEmptyPage(const QString& text, int rightMargin);
