#include "ButtonScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "KRTheme.h"

namespace {

// Two buttons whose heights overlap and that stand at most this far apart read as one row, even
// in two parents (a bar's button beside a page's).
constexpr int kRowGap = 40;

// Buttons left off the scale: a size that their window's layout names (they still share one
// line with the buttons of their row), or not an action at all (left out like the other roles).
// A name counts within an ancestor of that class or object name, or anywhere when none is given.
enum class Kind { NamedSize, NotAction };
struct Allowance {
    const char* name;  // "*": every button within
    const char* within;
    Kind kind;
    const char* reason;
};
const Allowance kAllowed[] = {
    // Sizes the layouts name.
    {"*", "BottomMenuWidget", Kind::NamedSize, "bottom menu buttons, 60 x 50 (edit's exit 80 x 50)"},
    {"*", "ActivitySelectWidget", Kind::NamedSize, "activity menu tiles, 64 x 50"},
    {"*", "MoreSelectWidget", Kind::NamedSize, "more menu tiles, 64 x 50"},
    {"page-up-btn", "", Kind::NamedSize, "paging buttons, 60 x 50"},
    {"page-down-btn", "", Kind::NamedSize, "paging buttons, 60 x 50"},
    {"save-btn", "RemoteEditWidget", Kind::NamedSize, "as high as the paging buttons, so both bars end on one line"},
    {"close-btn", "RemoteMemberListWidget", Kind::NamedSize, "as high as the paging buttons, on their line"},
    {"*", "OLCRHavingClassWidget", Kind::NamedSize, "lesson tiles, 120 x 45"},
    {"*", "CloudBottomBarWidget", Kind::NamedSize, "cloud action bar, buttons 50 high"},
    {"bitrate-upload-btn", "", Kind::NamedSize, "bit-rate legend, 20 high"},
    {"bitrate-download-btn", "", Kind::NamedSize, "bit-rate legend, 20 high"},
    {"*", "segment-widget", Kind::NamedSize, "the transfer page's switch fills its 40 px strip"},
    {"login-button", "OLCRLoginWidget", Kind::NamedSize, "cloud login, 192 x 30"},
    {"visitor-button", "OLCRLoginWidget", Kind::NamedSize, "as the login button above it, 192 x 30"},
    // Not actions.
    {"*", "SurfaceLayoutWidget", Kind::NotAction, "layout pictures to choose from"},
    {"menu-item-btn", "", Kind::NotAction, "entries of a popup menu"},
    {"path-button", "", Kind::NotAction, "a folder path's links"},
    {"back-btn", "CloudTopBarWidget", Kind::NotAction, "the page title, with its back arrow"},
    {"select-all-btn", "CloudTopBarWidget", Kind::NotAction, "a tick box"},
    {"group-show-btn", "", Kind::NotAction, "a tick box"},
    {"empty-content", "", Kind::NotAction, "the empty page's notice"},
    {"menu-button", "", Kind::NotAction, "a row's menu mark"},
    {"show-more-btn", "", Kind::NotAction, "a link"},
    {"tip-btn", "", Kind::NotAction, "a state's text"},
    {"answer-text-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-number-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-true-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-false-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-correct-button", "", Kind::NotAction, "a value chooser"},
};

// Places that the windows' own layouts fix: controls that stand nearer their window's edge, or
// buttons of a row that stand nearer each other, than the grid's gap. A name counts within an
// ancestor of that class or object name ("*": every control within).
// Which of the checks a place is left out of: the window's edges by name ("left right top
// bottom"), "gap" for the room to the next button of its row, "*" for all of them; "row" (named
// only) makes a panel's buttons a row of their own, never one with the buttons beside the panel.
struct Place {
    const char* name;
    const char* within;
    const char* checks;
    const char* reason;
};
const Place kFixedPlaces[] = {
    {"*", "BottomMenuWidget", "*", "bottom menu: 60 x 50 buttons side by side along the bar's edges"},
    {"*", "ActivitySelectWidget", "*", "activity menu: 64 x 50 tiles side by side"},
    {"*", "MoreSelectWidget", "*", "more menu: 64 x 50 tiles side by side"},
    {"*", "QuestionBaseWidget", "bottom", "question windows: the bottom bar keeps 9 px under its buttons (margins 11, 9)"},
    {"*", "QuestionWriteWidget", "top gap", "write board: the top bar's buttons 5 px apart in its 40 px bar (margins 15, 0)"},
    {"*", "WQLBDeviceListWidget", "top", "teacher pens: the top bar's buttons in its 40 px bar (margins 14, 12)"},
    {"*", "working-mode-button", "gap", "working mode: a mode card's DHCP and port buttons 6 px apart"},
    {"standard", "WQLBImportFileWidget", "gap", "class import: its two buttons 8 px apart"},
    {"clear-btn", "SourceCastWidget", "bottom", "cast list: the source panel keeps 5 px under its last control"},
    {"clear-btn", "SourceGroupWidget", "bottom", "group list: the source panel keeps 5 px under its last control"},
    {"clear-btn", "SourceGroupGuestWidget", "bottom", "group list: the source panel keeps 5 px under its last control"},
    {"page-up-btn", "", "bottom gap", "paging buttons: 60 x 50 side by side on the bottom of their bar"},
    {"page-down-btn", "", "bottom gap", "paging buttons: 60 x 50 side by side on the bottom of their bar"},
    {"close-btn", "RemoteMemberListWidget", "bottom", "member list: its close button on the paging buttons' line"},
    {"*", "RemoteMemberListWidget", "row",
     "member list: its buttons keep 14 px under them, beside the bottom menu whose buttons reach the frame"},
    {"cast-btn", "CameraPreviewWidget", "left", "camera preview: the cast row steps 5 px in from the window's side"},
};

// Roles that are not actions: their own shapes, never a row's height.
const char* const kOtherRoles[] = {"stepper", "icon", "flat", "picker"};

QString Name(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

// The text as painted ("&&" one ampersand, a lone "&" a mnemonic).
QString ShownText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text.trimmed();
}

// What a crowded control shows, to find it in the picture.
QString EdgeText(const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return ShownText(button->text());
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return QString();
}

bool Within(const QWidget* button, const char* within)
{
    if (!*within)
        return true;
    for (const QWidget* up = button->parentWidget(); up; up = up->parentWidget()) {
        if (up->inherits(within) || up->objectName() == QLatin1String(within))
            return true;
    }
    return false;
}

const Allowance* AllowanceOf(const QWidget* button)
{
    const QString name = button->objectName();
    for (const Allowance& allowed : kAllowed) {
        const bool any = qstrcmp(allowed.name, "*") == 0;
        if ((any || (!name.isEmpty() && name == QLatin1String(allowed.name))) && Within(button, allowed.within))
            return &allowed;
    }
    return nullptr;
}

bool InTitleBar(const QWidget* button, const QWidget* window)
{
    for (const QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String("head-view"))
            return true;
    }
    return false;
}

// A choice rather than an action: one of an exclusive set of checkable buttons (tabs, segments,
// chips).
bool IsChoice(const QAbstractButton* button)
{
    if (!button->isCheckable())
        return false;
    if (button->autoExclusive())
        return true;
    return button->group() && button->group()->exclusive();
}

// An action with a text: visible, a text, not of another role. The scale sizes it unless it is
// allowed a size of its own; either way its row shares one height.
bool OnScaleDuty(QPushButton* button, const QWidget* window)
{
    // A popup or dialog over the window is a window of its own, checked by itself.
    if (button->window() != window || !button->isVisible() || button->width() <= 0 || button->height() <= 0)
        return false;
    if (ShownText(button->text()).isEmpty())
        return false;
    const QString role = button->property("role").toString();
    for (const char* other : kOtherRoles) {
        if (role == QLatin1String(other))
            return false;
    }
    if (IsChoice(button) || InTitleBar(button, window))
        return false;
    const Allowance* allowed = AllowanceOf(button);
    return !allowed || allowed->kind != Kind::NotAction;
}

struct Placed {
    QPushButton* button;
    QRect rect;  // in the window's coordinates
};

// The place that makes the button's panel a row of its own, if any.
const Place* RowPlace(const QWidget* control)
{
    const QString name = control->objectName();
    for (const Place& place : kFixedPlaces) {
        if (!QString::fromLatin1(place.checks).split(QLatin1Char(' ')).contains(QStringLiteral("row")))
            continue;
        const bool any = qstrcmp(place.name, "*") == 0;
        if ((any || (!name.isEmpty() && name == QLatin1String(place.name))) && Within(control, place.within))
            return &place;
    }
    return nullptr;
}

bool OneRow(const Placed& a, const Placed& b)
{
    if (a.rect.top() > b.rect.bottom() || b.rect.top() > a.rect.bottom())
        return false;
    if (a.button->parentWidget() == b.button->parentWidget())
        return true;
    if (RowPlace(a.button) != RowPlace(b.button))
        return false;
    const int gap = qMax(a.rect.left(), b.rect.left()) - qMin(a.rect.right(), b.rect.right());
    return gap <= kRowGap;
}

// True when the window's layout fixes the control's place for that check ("left", ..., "gap").
bool FixedPlace(const QWidget* control, const char* check)
{
    const QString name = control->objectName();
    for (const Place& place : kFixedPlaces) {
        const bool any = qstrcmp(place.name, "*") == 0;
        const QStringList checks = QString::fromLatin1(place.checks).split(QLatin1Char(' '));
        if (!checks.contains(QStringLiteral("*")) && !checks.contains(QLatin1String(check)))
            continue;
        if ((any || (!name.isEmpty() && name == QLatin1String(place.name))) && Within(control, place.within))
            return true;
    }
    return false;
}

// Where a button's own painting lies: a style sheet's margin leaves its border inside the
// button's rectangle, and the room that counts is the room between what is seen.
QRect PaintedRect(QWidget* control)
{
    if (!qobject_cast<QPushButton*>(control))
        return control->rect();
    // Only what the button paints itself: no window background under its margins.
    QImage image(control->size(), QImage::Format_ARGB32);
    if (image.isNull())
        return control->rect();
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        control->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A pixel an antialiased edge only touches is not where the button starts.
            if (qAlpha(line[x]) < 128)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return control->rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Shown whole in the window: a control scrolled half out of its view has no edge of its own.
bool ShownWhole(QWidget* control, const QWidget* window)
{
    if (control->window() != window || !control->isVisible() || control->width() <= 0 || control->height() <= 0)
        return false;
    const QRegion seen = control->visibleRegion();
    return !seen.isEmpty() && seen.boundingRect() == control->rect();
}

// The controls that keep off the edge: text buttons on duty, fields, combo boxes.
bool KeepsOffTheEdge(QWidget* control, const QWidget* window)
{
    if (InTitleBar(control, window))
        return false;
    if (auto* button = qobject_cast<QPushButton*>(control))
        return OnScaleDuty(button, window);
    if (qobject_cast<QLineEdit*>(control))
        return !qobject_cast<QComboBox*>(control->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(control->parentWidget());
    return qobject_cast<QComboBox*>(control) != nullptr;
}

// The window's area on its own axes: a frameless window's body, else the whole window.
QRect WindowArea(QWidget* window)
{
    if (auto* body = window->findChild<QWidget*>(QStringLiteral("frameless-body"), Qt::FindDirectChildrenOnly))
        return QRect(body->mapTo(window, QPoint(0, 0)), body->size());
    return window->rect();
}

}  // namespace

namespace ButtonScale {

QStringList Find(QWidget* window)
{
    QStringList out;
    if (!window)
        return out;
    window->ensurePolished();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<int> scale = {KRTheme::ButtonHeight(KRTheme::ButtonSize::Dialog),
                              KRTheme::ButtonHeight(KRTheme::ButtonSize::Compact),
                              KRTheme::ButtonHeight(KRTheme::ButtonSize::Large)};
    QList<Placed> placed;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!OnScaleDuty(button, window))
            continue;
        // A button scrolled out of its view, or half under a bar, is not seen as a row's.
        const QRegion seen = button->visibleRegion();
        if (seen.isEmpty())
            continue;
        if (seen.boundingRect() == button->rect())
            placed.append({button, QRect(button->mapTo(window, QPoint(0, 0)), button->size())});
        if (!scale.contains(button->height()) && !AllowanceOf(button)) {
            out.append(QStringLiteral("off the button scale: %1 \"%2\" is %3 x %4 px (heights %5, %6, %7)")
                           .arg(Name(button), ShownText(button->text()))
                           .arg(button->width())
                           .arg(button->height())
                           .arg(scale[0])
                           .arg(scale[1])
                           .arg(scale[2]));
        }
    }
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (!OneRow(a, b))
                continue;
            if (a.rect.height() == b.rect.height() && a.rect.bottom() == b.rect.bottom())
                continue;
            out.append(QStringLiteral("one row, two lines: %1 \"%2\" is %3 px high down to %4 px, "
                                      "%5 \"%6\" %7 px high down to %8 px")
                           .arg(Name(a.button), ShownText(a.button->text()))
                           .arg(a.rect.height())
                           .arg(a.rect.bottom())
                           .arg(Name(b.button), ShownText(b.button->text()))
                           .arg(b.rect.height())
                           .arg(b.rect.bottom()));
        }
    }
    return out;
}

QStringList Allowed()
{
    QStringList out;
    for (const Allowance& allowed : kAllowed) {
        QString name = QLatin1String(allowed.name);
        if (*allowed.within)
            name += QStringLiteral(" in ") + QLatin1String(allowed.within);
        out << QStringLiteral("%1: %2").arg(name, QLatin1String(allowed.reason));
    }
    return out;
}

QStringList FindCrowded(QWidget* window)
{
    QStringList out;
    if (!window)
        return out;
    window->ensurePolished();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int gap = KRTheme::Gap();
    const QRect area = WindowArea(window);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!ShownWhole(control, window) || !KeepsOffTheEdge(control, window))
            continue;
        const QRect rect = PaintedRect(control).translated(control->mapTo(window, QPoint(0, 0)));
        const struct {
            const char* edge;
            int room;
        } sides[] = {{"left", rect.left() - area.left()},
                     {"right", area.right() - rect.right()},
                     {"top", rect.top() - area.top()},
                     {"bottom", area.bottom() - rect.bottom()}};
        for (const auto& side : sides) {
            if (side.room >= gap || FixedPlace(control, side.edge))
                continue;
            out.append(QStringLiteral("against the edge: %1 \"%2\" stands %3 px from the window's %4 edge (at least %5)")
                           .arg(Name(control), EdgeText(control))
                           .arg(side.room)
                           .arg(QLatin1String(side.edge))
                           .arg(gap));
        }
    }
    QList<Placed> row;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (ShownWhole(button, window) && OnScaleDuty(button, window) && !FixedPlace(button, "gap"))
            row.append({button, PaintedRect(button).translated(button->mapTo(window, QPoint(0, 0)))});
    }
    for (int i = 0; i < row.size(); ++i) {
        for (int j = 0; j < row.size(); ++j) {
            const Placed& a = row[i];
            const Placed& b = row[j];
            // b to the right of a's left, heights overlapping: one row, read left to right.
            if (i == j || b.rect.left() < a.rect.left() || (b.rect.left() == a.rect.left() && j < i)
                || a.rect.top() > b.rect.bottom() || b.rect.top() > a.rect.bottom())
                continue;
            const int apart = b.rect.left() - a.rect.right() - 1;
            if (apart >= gap)
                continue;
            out.append(QStringLiteral("buttons too close: %1 \"%2\" and %3 \"%4\" stand %5 px apart (at least %6)")
                           .arg(Name(a.button), ShownText(a.button->text()))
                           .arg(Name(b.button), ShownText(b.button->text()))
                           .arg(apart)
                           .arg(gap));
        }
    }
    return out;
}

QStringList Fixed()
{
    QStringList out;
    for (const Place& place : kFixedPlaces) {
        QString name = QLatin1String(place.name);
        if (*place.within)
            name += QStringLiteral(" in ") + QLatin1String(place.within);
        out << QStringLiteral("%1 (%2): %3").arg(name, QLatin1String(place.checks), QLatin1String(place.reason));
    }
    return out;
}

}  // namespace ButtonScale
