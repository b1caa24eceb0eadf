#include "ClippedText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtMath>

#include <cstdio>

namespace {
// Antialiased glyphs may reach a pixel past the advance; that is not a cut.
constexpr int kTolerance = 1;
const QChar kEllipsis(0x2026);
bool g_anyClipped = false;

QString Describe(const QWidget* widget, const QString& text, const QSize& needed, const QSize& room)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return QStringLiteral("%1 \"%2\": needs %3 x %4 px, has %5 x %6")
        .arg(name, text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

bool ElidesOnPurpose(const QWidget* widget, const QString& text)
{
    if (widget->toolTip().isEmpty())
        return false;
    return text.contains(kEllipsis) || text.endsWith(QLatin1String("...")) || widget->property("elided").toBool();
}

QSize TextSize(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * lines.size());
}

// Text as painted: "&&" is one ampersand, a single "&" marks a mnemonic and is not shown.
QString ShownButtonText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

void CheckLabel(QLabel* label, QStringList* out)
{
    const QString text = label->text();
    if (text.isEmpty() || label->pixmap() || label->movie())
        return;
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setHtml(text);
        document.setDocumentMargin(0);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
        if (label->wordWrap())
            needed.setWidth(0);
    } else if (label->wordWrap()) {
        const QFontMetrics metrics(label->font());
        const QRect bounds = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                                  int(label->alignment()) | Qt::TextWordWrap, text);
        // A single word longer than the line is cut even when wrapping.
        int longestWord = 0;
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = qMax(longestWord, metrics.horizontalAdvance(word));
        needed = QSize(longestWord, bounds.height());
    } else {
        needed = TextSize(QFontMetrics(label->font()), text);
    }
    if (needed.width() <= room.width() + kTolerance && needed.height() <= room.height() + kTolerance)
        return;
    if (ElidesOnPurpose(label, text))
        return;
    out->append(Describe(label, text, needed, room.size()));
}

void CheckButton(QAbstractButton* button, QStringList* out)
{
    const QString text = ShownButtonText(button->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room;
    int iconWidth = 0;
    if (qobject_cast<QCheckBox*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<QRadioButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            iconWidth = button->iconSize().width() + 4;
        if (push->menu())
            iconWidth += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    } else {
        return;  // tool buttons show their text only on request; their owners size them.
    }
    if (!room.isValid())
        return;
    QSize needed = TextSize(QFontMetrics(button->font()), text);
    needed.rwidth() += iconWidth;
    if (needed.width() <= room.width() + kTolerance && needed.height() <= room.height() + kTolerance)
        return;
    if (ElidesOnPurpose(button, text))
        return;
    out->append(Describe(button, text, needed, room.size()));
}
}  // namespace

namespace ClippedText {

QStringList Find(QWidget* window)
{
    QStringList out;
    if (!window)
        return out;
    // Sizes as the user sees them: pending polish and layout first.
    window->ensurePolished();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            CheckLabel(label, &out);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            CheckButton(button, &out);
    }
    return out;
}

QString Report(QWidget* window)
{
    const QStringList found = Find(window);
    if (found.isEmpty())
        return QString();
    QString name = window->windowTitle();
    if (name.isEmpty())
        name = QString::fromLatin1(window->metaObject()->className());
    return QStringLiteral("%1 cuts the text of %2 widget(s):\n  ").arg(name).arg(found.size())
        + found.join(QStringLiteral("\n  "));
}

bool CheckShownWindows()
{
    bool fits = true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        // A window with a title bar names itself there.
        for (QLabel* title : window->findChildren<QLabel*>(QStringLiteral("head-title"))) {
            if (title->parentWidget() && title->parentWidget()->isVisible() && title->text().trimmed().isEmpty()) {
                std::fprintf(stderr, "no title: %s shows an empty title bar\n", window->metaObject()->className());
                fits = false;
            }
        }
        const QString report = Report(window);
        if (!report.isEmpty()) {
            std::fprintf(stderr, "clipped text: %s\n", qPrintable(report));
            fits = false;
        }
    }
    std::fflush(stderr);
    if (!fits)
        g_anyClipped = true;
    return fits;
}

bool AnyClipped()
{
    return g_anyClipped;
}

}  // namespace ClippedText
