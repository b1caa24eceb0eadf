/*
 * Shows the bound cloud account as a column of photo, name and tip. The labels and the layout are
 * made on first use by their accessors, and SetBindInfo fills them. The photo arrives as Base64
 * text from outside, so its length and declared dimensions are checked before it is decoded.
 */
#include "TallimerIdInfoWidget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "KRQssReader.h"
#include "PictureReader.h"
#include "SettingsText.h"

namespace {
constexpr int kTopMargin = 40;
constexpr int kSpacing = 10;

// Fills the caller's member on the first call and returns the same label afterwards. The parent
// widget owns the label, so nothing here deletes it.
QLabel* Made(QLabel*& member, QWidget* parent, const QString& name) {
    if (!member) {
        member = new QLabel(parent);
        member->setObjectName(name);
        member->setTextFormat(Qt::PlainText);  // the account's name comes from the cloud
        member->setAlignment(Qt::AlignHCenter);
    }
    return member;
}

// The account's photo at the card's size, or a null picture when it is none we take: the text too
// long, not Base64 of a raster picture, or a picture larger than a card needs.
QPixmap CardPhoto(const QString& text) {
    // The length limit is 4194304 / 3 = 1398101 whole groups, times 4, plus 4 for a last partial
    // group: 5592408 characters.
    if (text.isEmpty() || text.size() > TallimerIdInfoWidget::kMaxPhotoTextLength) return QPixmap();
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    // The dimensions are read before the full decode, so a small file declaring a huge picture
    // costs little. A side of 4096 passes and 4097 is refused.
    const QSize declared = PictureReader::DeclaredSize(bytes, PictureReader::Shown::Small);
    if (!declared.isValid() || declared.width() > TallimerIdInfoWidget::kMaxPhotoSide ||
        declared.height() > TallimerIdInfoWidget::kMaxPhotoSide)
        return QPixmap();
    const QSize card(TallimerIdInfoWidget::kPhotoSide, TallimerIdInfoWidget::kPhotoSide);
    const QImage image = PictureReader::Read(bytes, card, PictureReader::Shown::Small);
    if (image.isNull()) return QPixmap();
    // Forces exactly 100 by 100, whatever size the reader returned, to match the label's fixed
    // size.
    return QPixmap::fromImage(image.scaled(card, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
}  // namespace

TallimerIdInfoWidget::TallimerIdInfoWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("tallimer-card"));
    Layout()->addWidget(PhotoLabel(), 0, Qt::AlignHCenter);
    Layout()->addWidget(NameLabel(), 0, Qt::AlignHCenter);
    Layout()->addWidget(TipLabel(), 0, Qt::AlignHCenter);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("system_settings_widget.qss")));
}

QVBoxLayout* TallimerIdInfoWidget::Layout() {
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, kTopMargin, 0, 0);
        m_layout->setSpacing(kSpacing);
    }
    return m_layout;
}

QLabel* TallimerIdInfoWidget::PhotoLabel() {
    if (!m_photo) {
        Made(m_photo, this, QStringLiteral("photo"));
        m_photo->setFixedSize(kPhotoSide, kPhotoSide);
    }
    return m_photo;
}

QLabel* TallimerIdInfoWidget::NameLabel() { return Made(m_name, this, QStringLiteral("name")); }

QLabel* TallimerIdInfoWidget::TipLabel() { return Made(m_tip, this, QStringLiteral("tip")); }

void TallimerIdInfoWidget::SetBindInfo(const TallimerIdBindInfo& info) {
    // An account without a name is shown by its id.
    NameLabel()->setText(info.GetName().isEmpty() ? info.GetTallimerId() : info.GetName());
    TipLabel()->setText(settings_text::Text(1141));
    const QPixmap photo = CardPhoto(info.GetPhoto());
    if (!photo.isNull()) PhotoLabel()->setPixmap(photo);
}
