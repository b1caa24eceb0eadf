/*
 * Shows a small frameless notice centred over a widget and closes it after a few seconds.
 * showToastInWidget drops blank texts, closes the widget's earlier toasts, then builds, places and
 * shows the new one and starts its timer. Closing also deletes the toast, so a pointer to one is
 * good only while it shows.
 */
#include "KRToast.h"

#include "CommonTool.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include "KRTextWrap.h"
#include "KRTheme.h"

namespace {
constexpr int kMaxTextWidth = 420;  // longer texts wrap
}  // namespace

KRToast::KRToast(QWidget* target, const QString& text, const QPixmap& icon)
    : KRWidget(target, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_target(target)
{
    setObjectName(QStringLiteral("kr-toast"));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setStyleSheet(KRTheme::Sheet(QStringLiteral(
        "KRWidget#kr-toast{background-color:@dark-overlay; border-radius:@radius-large;}"
        "QLabel{background-color:transparent; color:@white; font-size:@fs-body;}")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("toast-icon"));
        // Only taller icons shrink, keeping their proportions: 48x36 becomes 32x24.
        iconLabel->setPixmap(icon.height() > 24 ? icon.scaledToHeight(24, Qt::SmoothTransformation) : icon);
        layout->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    // The text is often a box's message: shown as it stands, never as rich text.
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("toast-text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(KRTextWrap::KeepLastWords(CommonTool::readableText(text)));
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(kMaxTextWidth);
    // A wrapping label picks a narrow width of its own: a text that fits one line keeps one line.
    m_text->ensurePolished();
    // Measured after polishing, so that the style sheet's font size counts. A text 200 pixels wide
    // gets a minimum of 201 and stays on one line; one of 600 is held at 420 and wraps.
    m_text->setMinimumWidth(qMin(kMaxTextWidth, m_text->fontMetrics().horizontalAdvance(m_text->text()) + 1));
    layout->addWidget(m_text, 1);
}

QString KRToast::Text() const
{
    // No-break spaces in the label are handed back as plain ones.
    return QString(m_text->text()).replace(QChar(0x00A0), QLatin1Char(' '));
}

void KRToast::Place()
{
    // The size must be settled first, as the centring below uses it.
    adjustSize();
    QRect area;
    // A missing or hidden target gives way to the active window, then to the primary screen, then
    // to a fixed area.
    if (m_target && m_target->isVisible())
        area = QRect(m_target->mapToGlobal(QPoint(0, 0)), m_target->size());
    else if (QWidget* active = QApplication::activeWindow())
        area = active->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 800, 600);
    move(area.center() - QPoint(width() / 2, height() / 2));
}

KRToast* KRToast::showToastInWidget(QWidget* widget, const QString& text, const QPixmap& icon, unsigned seconds)
{
    // A notice without words tells nothing: a picture alone would only flash.
    if (text.trimmed().isEmpty())
        return nullptr;
    if (widget) {
        const auto old = widget->findChildren<KRToast*>(QString(), Qt::FindDirectChildrenOnly);
        for (KRToast* toast : old)
            toast->close();
    }
    auto* toast = new KRToast(widget, text, icon);
    toast->Place();
    toast->show();
    toast->raise();
    // 0 gives 2000 ms, 3 gives 3000, and 90 is cut to 60000; the cap also keeps the conversion to
    // int in range.
    const int ms = int(seconds == 0 ? 2 : qMin(seconds, 60u)) * 1000;
    QPointer<KRToast> guard(toast);
    QTimer::singleShot(ms, toast, [guard]() {
        if (guard)
            guard->close();
    });
    return toast;
}

void showOVToastInWidget(QWidget* widget, QString text, QPixmap icon, unsigned seconds)
{
    KRToast::showToastInWidget(widget, text, icon, seconds);
}

QPixmap ToastIcon(ToastKind kind)
{
    // Any kind but Success gets the warning picture, so a new kind needs its own case here.
    return QPixmap(kind == ToastKind::Success ? QStringLiteral(":/icon_success.png")
                                              : QStringLiteral(":/icon_warning.png"));
}
