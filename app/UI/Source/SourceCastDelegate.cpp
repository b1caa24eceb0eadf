#include "SourceCastDelegate.h"

#include <QPainter>
#include <QStyle>

#include "AppManager.h"
#include "CommonApi.h"
#include "SourceRoles.h"
#include "KRTheme.h"

namespace {
const QColor kEmptyPicture(KRTheme::Color("dark"));
constexpr int kOfflineIcon = 48;
constexpr int kPinIcon = 16;
// Where the check mark of the on-screen frame begins, as a share of the frame's width.
constexpr double kCheckMarkLeft = 134.0 / 160.0;
constexpr int kPinGap = 3;
constexpr int kNameGap = 2;
constexpr int kNameHeight = 20;
}  // namespace

SourceCastDelegate::SourceCastDelegate(QObject* parent) : SourceBaseDelegate(parent) {}

void SourceCastDelegate::PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    PaintPicture(painter, option, index);
    PaintName(painter, option, index);
}

void SourceCastDelegate::PaintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    const QPixmap thumbnail = index.data(SourceRole::Thumbnail).value<QPixmap>();
    const QRect r = PictureRect(option.rect, index);
    const QRect shown = ShownRect(r, index);  // the pin mark goes on its corner
    if (item.isOffLine()) {
        painter->fillRect(r, kEmptyPicture);
        const QPoint c = r.center();
        painter->drawPixmap(QRect(c.x() - kOfflineIcon / 2, c.y() - kOfflineIcon / 2, kOfflineIcon, kOfflineIcon),
                            QPixmap(":/surface_offline.png"));
    } else if (thumbnail.isNull()) {
        // No picture yet: the empty screen's drawing, so the tile does not look broken.
        painter->fillRect(r, kEmptyPicture);
        const QPixmap none(QStringLiteral(":/surfacelist_surface_none.png"));
        const QSize size = none.size().scaled(r.size() * 2 / 3, Qt::KeepAspectRatio).boundedTo(none.size());
        painter->drawPixmap(QRect(r.center() - QPoint(size.width() / 2, size.height() / 2), size), none);
    } else {
        // Fitted and centred at its own aspect; the rest of the tile is the empty picture's colour.
        painter->fillRect(r, kEmptyPicture);
        painter->drawPixmap(shown, thumbnail.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    if (item.GetSubType() == 1) {
        // On screen, the frame's check mark takes the corner: the pin mark stands left of it.
        const int right = index.data(SourceRole::OnScreen).toBool()
                              ? shown.left() + int(shown.width() * kCheckMarkLeft) - kPinGap
                              : shown.right();
        painter->drawPixmap(QRect(right - 17, shown.top() + 2, kPinIcon, kPinIcon), QPixmap(":/icon_normal_top.png"));
    }
}

QRect SourceCastDelegate::ShownRect(const QRect& r, const QModelIndex& index) const {
    const QPixmap thumbnail = index.data(SourceRole::Thumbnail).value<QPixmap>();
    if (thumbnail.isNull() || index.data(SourceRole::Surface).value<SurfaceItem>().isOffLine()) return r;
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, thumbnail.size().scaled(r.size(), Qt::KeepAspectRatio), r);
}

int SourceCastDelegate::NamePixelSize(int fontSizeType) {
    switch (fontSizeType) {
    case 1: return 10;
    case 2: return 12;
    default: return 14;
    }
}

QFont SourceCastDelegate::NameFont(const QFont& base) {
    QFont font = base;
    AppManager* app = AppManager::DefaultManager();
    font.setPixelSize(NamePixelSize(app ? app->GetUIFontSizeType() : 0));
    font.setWeight(50);
    return font;
}

void SourceCastDelegate::PaintName(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    const QRect r = PictureRect(option.rect, index);
    const QRect label(r.left(), r.bottom() + kNameGap, r.width(), kNameHeight);
    // The frames go round the picture itself, not round the bars beside a narrower one.
    const QRect framed = ShownRect(r, index);
    const QFont font = NameFont(painter->font());
    const QString name = QFontMetrics(font).elidedText(item.GetName(), Qt::ElideRight, label.width());
    if (option.state & QStyle::State_MouseOver) {
        const bool pressed = index.data(SourceRole::MouseState).toInt() & SourceMouse::Pressed;
        painter->drawPixmap(framed, QPixmap(pressed ? ":/surface_pressed.png" : ":/surface_hover.png"));
    }
    if (index.data(SourceRole::OnScreen).toBool()) painter->drawPixmap(framed, QPixmap(":/surface_selected.png"));
    painter->setFont(font);
    painter->setPen(KRTheme::Color("white"));
    painter->drawText(label, Qt::AlignCenter, name);
}
