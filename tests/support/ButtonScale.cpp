#include "ButtonScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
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
    {"BtnAdd", "PosListRightWidget", Kind::NotAction, "links on the picture's dark strip"},
    {"BtnClear", "PosListRightWidget", Kind::NotAction, "links on the picture's dark strip"},
    {"answer-text-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-number-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-true-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-false-btn", "", Kind::NotAction, "answer marks under the chart's bars"},
    {"answer-correct-button", "", Kind::NotAction, "a value chooser"},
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

bool OneRow(const Placed& a, const Placed& b)
{
    if (a.rect.top() > b.rect.bottom() || b.rect.top() > a.rect.bottom())
        return false;
    if (a.button->parentWidget() == b.button->parentWidget())
        return true;
    const int gap = qMax(a.rect.left(), b.rect.left()) - qMin(a.rect.right(), b.rect.right());
    return gap <= kRowGap;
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

}  // namespace ButtonScale
