#pragma once

#include "KRFrame.h"

// The choice of the recording storage.
// It stands here, as an empty frame, until its area builds it.
class SelectDiskPopupWidget : public KRFrame {
    Q_OBJECT
public:
    explicit SelectDiskPopupWidget(QWidget* parent = nullptr) : KRFrame(parent) {}
    void open() { show(); }
};
