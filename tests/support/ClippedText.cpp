#include "ClippedText.h"

#include "ButtonScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTextDocument>
#include <QSet>
#include <QtMath>

#include "KRTheme.h"

#include <cstdio>

namespace {
// Antialiased glyphs may reach a pixel past the advance; that is not a cut.
constexpr int kTolerance = 1;
// An elided text shorter than this (its ellipsis counted as one) no longer names anything.
constexpr int kMinElidedChars = 12;
const QChar kEllipsis(0x2026);
// Left edges this close are meant to be one edge; a few pixels apart they read as a wobble.
constexpr int kMaxWander = 5;

// Windows and pages (by object name) whose own layout fixes where their lines start: their
// widgets are left out of both edge checks.
struct FixedPage {
    const char* name;
    const char* reason;
};
const FixedPage kFixedPages[] = {
    {"login-body", "cloud login: the remember row steps 5 px in from the fields, as the window's layout gives it"},
    {"GroupSettingsWidget", "group settings: the header card's texts stand 15 px in, as the page's layout gives it"},
    {"working-mode-button", "working mode: a mode card's texts stand 14 px in, as the card's layout gives it"},
    {"SignInWidget", "sign-in: the count in the bottom bar stands 10 px in, as the window's layout gives it"},
};
bool g_anyClipped = false;

QString Name(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

QString Describe(const QWidget* widget, const QString& text, const QSize& needed, const QSize& room)
{
    return QStringLiteral("%1 \"%2\": needs %3 x %4 px, has %5 x %6")
        .arg(Name(widget), text)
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

// A label's or button's text as shown, and the full text it stands for.
struct Shown {
    QWidget* widget = nullptr;
    QString text;
    QString full;  // empty when an elided text carries no full text
    bool elided = false;
};

// Splits text at its ellipsis ("…" or "..."); false when it has none.
bool SplitAtEllipsis(const QString& text, QString* head, QString* tail)
{
    int at = text.indexOf(kEllipsis);
    int length = 1;
    if (at < 0) {
        at = text.indexOf(QLatin1String("..."));
        length = 3;
    }
    if (at < 0)
        return false;
    *head = text.left(at);
    *tail = text.mid(at + length);
    return true;
}

// A text counts as elided when its tooltip is the text it was cut from (the part before the
// ellipsis starts it, the part after ends it), or when the widget says so with "elided".
Shown ShownText(QWidget* widget, const QString& text)
{
    Shown shown;
    shown.widget = widget;
    shown.text = text.trimmed();
    shown.full = shown.text;
    QString head;
    QString tail;
    if (!SplitAtEllipsis(shown.text, &head, &tail))
        return shown;
    const QString tip = widget->toolTip().trimmed();
    if (!tip.isEmpty() && tip != shown.text && tip.size() > head.size() + tail.size() && tip.startsWith(head)
        && tip.endsWith(tail)) {
        shown.elided = true;
        shown.full = tip;
    } else if (widget->property("elided").toBool()) {
        shown.elided = true;
        shown.full = tip;
    }
    return shown;
}

// Characters left of an elided text, its ellipsis counted as one.
int ShownCharacters(const QString& text)
{
    QString head;
    QString tail;
    SplitAtEllipsis(text, &head, &tail);
    return head.toUcs4().size() + 1 + tail.toUcs4().size();
}

// Two texts next to each other: the same parent, or rows of one list (the same kind and name
// under the same grandparent).
bool Siblings(const QWidget* a, const QWidget* b)
{
    const QWidget* pa = a->parentWidget();
    const QWidget* pb = b->parentWidget();
    if (pa == pb)
        return true;
    return pa && pb && pa->parentWidget() == pb->parentWidget() && !a->objectName().isEmpty()
        && a->objectName() == b->objectName() && a->metaObject() == b->metaObject();
}

// Elided texts must still tell things apart: not cut below kMinElidedChars, and never shown the
// same as a sibling whose full text differs.
void CheckElided(const QList<Shown>& texts, QStringList* out)
{
    for (int i = 0; i < texts.size(); ++i) {
        const Shown& a = texts[i];
        if (!a.elided)
            continue;
        const int count = ShownCharacters(a.text);
        if (count < kMinElidedChars) {
            out->append(QStringLiteral("%1 \"%2\": elided to %3 characters (fewer than %4) from \"%5\"")
                            .arg(Name(a.widget), a.text)
                            .arg(count)
                            .arg(kMinElidedChars)
                            .arg(a.full));
        }
        for (int j = 0; j < texts.size(); ++j) {
            const Shown& b = texts[j];
            if (j == i || (b.elided && j < i) || b.text != a.text || !Siblings(a.widget, b.widget))
                continue;
            if (!a.full.isEmpty() && a.full == b.full)
                continue;
            out->append(QStringLiteral("%1 and %2 both show \"%3\" for \"%4\" and \"%5\"")
                            .arg(Name(a.widget), Name(b.widget), a.text, a.full, b.full));
        }
    }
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

// Where a widget's content starts on the window's x axis, for widgets that start a line of a
// page: left-aligned texts, check boxes, fields. -1 for the rest: centred or right-aligned texts,
// push buttons (their text is centred, and tiles of a grid are as wide as their texts), title
// bars, pictures.
int ContentLeft(QWidget* widget, QWidget* window)
{
    for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String("head-view"))
            return -1;
    }
    int inset = 0;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().trimmed().isEmpty() || label->pixmap() || label->movie()
            || !(label->alignment() & Qt::AlignLeft))
            return -1;
        inset = label->contentsRect().left() + label->margin() + qMax(0, label->indent());
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        if (ShownButtonText(static_cast<QAbstractButton*>(widget)->text()).trimmed().isEmpty())
            return -1;
    } else if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget)) {
        return -1;
    }
    // Only what starts its line: a widget with a sibling on its left in the same row (a field
    // after its label, a title between two rules) follows that sibling, not the page's edge.
    if (QWidget* parent = widget->parentWidget()) {
        const QRect own = widget->geometry();
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == widget || sibling->isWindow() || !sibling->isVisible())
                continue;
            const QRect other = sibling->geometry();
            if (other.right() < own.left() && other.top() <= own.bottom() && own.top() <= other.bottom())
                return -1;
        }
    }
    return widget->mapTo(window, QPoint(inset, 0)).x();
}

struct Edge {
    QWidget* widget;
    int left;
    int top;
    int bottom;
};

// True when the widget lies in a window or page whose layout fixes its positions (kFixedPages).
bool FixedByItsLayout(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        for (const FixedPage& fixed : kFixedPages) {
            if (up->objectName() == QLatin1String(fixed.name))
                return true;
        }
        if (up->isWindow())
            break;
    }
    return false;
}

// The left edges of the lines of a window (see ContentLeft).
QList<Edge> LeftEdges(QWidget* window, const QList<QWidget*>& widgets)
{
    QList<Edge> edges;
    for (QWidget* widget : widgets) {
        if (widget == window || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;  // a combo box's own line edit
        if (FixedByItsLayout(widget))
            continue;
        const int left = ContentLeft(widget, window);
        if (left < 0)
            continue;
        const int top = widget->mapTo(window, QPoint(0, 0)).y();
        edges.append({widget, left, top, top + widget->height()});
    }
    return edges;
}

QString EdgeText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return ShownButtonText(button->text());
    return QString();
}

// Left edges of one page that are a few pixels apart: widgets stacked one above the other whose
// content starts 1 to kMaxWander px from each other's.
void CheckLeftEdges(const QList<Edge>& edges, QStringList* out)
{
    QSet<QPair<int, int>> told;
    for (int i = 0; i < edges.size(); ++i) {
        for (int j = i + 1; j < edges.size(); ++j) {
            const Edge& a = edges[i];
            const Edge& b = edges[j];
            const int apart = qAbs(a.left - b.left);
            if (apart == 0 || apart > kMaxWander || (a.top < b.bottom && b.top < a.bottom))
                continue;
            const QPair<int, int> pair(qMin(a.left, b.left), qMax(a.left, b.left));
            if (told.contains(pair))
                continue;
            told.insert(pair);
            out->append(QStringLiteral("left edges wander: %1 \"%2\" starts at %3 px, %4 \"%5\" at %6 px")
                            .arg(Name(a.widget), EdgeText(a.widget))
                            .arg(a.left)
                            .arg(Name(b.widget), EdgeText(b.widget))
                            .arg(b.left));
        }
    }
}

// The page a line belongs to: the nearest widget above it marked as one (dynamic property
// "page"), else the window.
QWidget* PageOf(QWidget* widget, QWidget* window)
{
    for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (up->property("page").toBool())
            return up;
    }
    return window;
}

// A page's first-level content starts on the page margin or one row indent further in; a start a
// few pixels beside either line is a slip off the grid.
void CheckGrid(QWidget* window, const QList<Edge>& edges, QStringList* out)
{
    const int margin = KRTheme::PageMargin();
    const int lines[] = {margin, margin + KRTheme::RowIndent()};
    QList<QWidget*> pages;
    QList<Edge> firsts;  // per page, its leftmost line (on the page's own x axis)
    // A frameless window's page starts inside its frame line.
    int windowLeft = 0;
    if (auto* body = window->findChild<QWidget*>(QStringLiteral("frameless-body"), Qt::FindDirectChildrenOnly))
        windowLeft = body->mapTo(window, QPoint(0, 0)).x();
    for (const Edge& edge : edges) {
        QWidget* page = PageOf(edge.widget, window);
        const int left = edge.left - (page == window ? windowLeft : page->mapTo(window, QPoint(0, 0)).x());
        const int at = pages.indexOf(page);
        if (at < 0) {
            pages.append(page);
            firsts.append({edge.widget, left, edge.top, edge.bottom});
        } else if (left < firsts[at].left) {
            firsts[at] = {edge.widget, left, edge.top, edge.bottom};
        }
    }
    // Tool tips, toasts and menus are bubbles, not pages: their padding is not a page margin.
    const bool bubble = window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup;
    for (int i = 0; i < pages.size(); ++i) {
        if (bubble && pages[i] == window)
            continue;
        const Edge& first = firsts[i];
        for (const int line : lines) {
            const int apart = qAbs(first.left - line);
            if (apart == 0)
                break;
            if (apart > kMaxWander)
                continue;
            out->append(QStringLiteral("off the grid: %1 starts its content at %2 px (%3 \"%4\"), "
                                       "the page margin is %5 px and a row indent %6 px more")
                            .arg(Name(pages[i]))
                            .arg(first.left)
                            .arg(Name(first.widget), EdgeText(first.widget))
                            .arg(margin)
                            .arg(KRTheme::RowIndent()));
            break;
        }
    }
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
    QList<Shown> texts;
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            CheckLabel(label, &out);
            if (!label->text().isEmpty() && !label->pixmap() && !label->movie())
                texts << ShownText(label, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            CheckButton(button, &out);
            auto* tool = qobject_cast<QToolButton*>(button);
            if (!button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                texts << ShownText(button, ShownButtonText(button->text()));
        }
    }
    CheckElided(texts, &out);
    return out;
}

QStringList FindWanderingEdges(QWidget* window)
{
    QStringList out;
    if (!window)
        return out;
    window->ensurePolished();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<Edge> edges = LeftEdges(window, window->findChildren<QWidget*>());
    CheckLeftEdges(edges, &out);
    CheckGrid(window, edges, &out);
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
        // Left edges off the grid and buttons off the scale fail the tool as cut text does.
        const QStringList wander = FindWanderingEdges(window);
        for (const QString& line : wander)
            std::fprintf(stderr, "%s: %s\n", window->metaObject()->className(), qPrintable(line));
        const QStringList offScale = ButtonScale::Find(window);
        for (const QString& line : offScale)
            std::fprintf(stderr, "button scale: %s: %s\n", window->metaObject()->className(), qPrintable(line));
        const QStringList crowded = ButtonScale::FindCrowded(window);
        for (const QString& line : crowded)
            std::fprintf(stderr, "crowded: %s: %s\n", window->metaObject()->className(), qPrintable(line));
        if (!wander.isEmpty() || !offScale.isEmpty() || !crowded.isEmpty())
            fits = false;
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
