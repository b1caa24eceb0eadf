#pragma once

#include "CommonApi.h"
#include "KRWidget.h"

class QLabel;
class QVBoxLayout;

// The card of the cloud account bound to the box: its photo, its name (or id) and a tip.
class TallimerIdInfoWidget : public KRWidget {
    Q_OBJECT
public:
    static constexpr int kPhotoSide = 100;
    // Ours: a photo of a card has no need of more; larger ones are not decoded.
    static constexpr int kMaxPhotoSide = 4096;
    // Ours: Base64 of the 4 MiB that any picture from outside may have.
    static constexpr int kMaxPhotoTextLength = 4 * 1024 * 1024 / 3 * 4 + 4;

    explicit TallimerIdInfoWidget(QWidget* parent = nullptr);

    void SetBindInfo(const TallimerIdBindInfo& info);

    QLabel* PhotoLabel();
    QLabel* NameLabel();
    QLabel* TipLabel();

private:
    QVBoxLayout* Layout();

    QLabel* m_photo = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_tip = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
