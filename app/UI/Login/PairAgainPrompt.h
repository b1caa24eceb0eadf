#pragma once

class QWidget;

// Asks the teacher about a box that answers for a paired hardware id without proving itself: it
// was reset, or another device answers for it. True when the teacher chooses to pair it again
// with its PIN; false on cancel or when parent went away meanwhile.
bool AskPairAgain(QWidget* parent);
