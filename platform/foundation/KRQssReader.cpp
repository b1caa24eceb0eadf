#include "KRQssReader.h"

#include <QDebug>
#include <QEvent>
#include <QSize>
#include <QVariant>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>

#include "KRTheme.h"

namespace {
const char* const kThemeFile = "theme.qss";

// "@name: value;" at the start of a line of the theme's token block.
const QRegularExpression& DefinitionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*@([a-z][a-z0-9-]*)\\s*:\\s*([^;\\n]+);"),
                                            QRegularExpression::MultilineOption);
    return pattern;
}

const QRegularExpression& UsePattern()
{
    static const QRegularExpression pattern(QStringLiteral("@([a-z][a-z0-9-]*)"));
    return pattern;
}

// The theme's tokens, read once from the resource bundle.
class Tokens {
public:
    static Tokens& Instance()
    {
        static Tokens tokens;
        return tokens;
    }

    QString Value(const QString& name)
    {
        QMutexLocker lock(&m_mutex);
        LoadLocked();
        return m_values.value(name);
    }

    bool Contains(const QString& name)
    {
        QMutexLocker lock(&m_mutex);
        LoadLocked();
        return m_values.contains(name);
    }

    QString Expand(const QString& sheet)
    {
        QMutexLocker lock(&m_mutex);
        LoadLocked();
        QString out;
        out.reserve(sheet.size());
        int last = 0;
        auto it = UsePattern().globalMatch(sheet);
        while (it.hasNext()) {
            const auto match = it.next();
            // A definition line of the token block is not a use.
            const int lineStart = sheet.lastIndexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
            if (sheet.midRef(lineStart, match.capturedStart() - lineStart).trimmed().isEmpty()
                && sheet.midRef(match.capturedEnd()).trimmed().startsWith(QLatin1Char(':')))
                continue;
            const auto value = m_values.constFind(match.captured(1));
            if (value == m_values.constEnd()) {
                qWarning() << "KRQssReader: unknown style token" << match.captured(0);
                continue;
            }
            out += sheet.midRef(last, match.capturedStart() - last);
            out += value.value();
            last = match.capturedEnd();
        }
        out += sheet.midRef(last);
        return out;
    }

private:
    void LoadLocked()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        QFile file(QStringLiteral(":/qss/") + QLatin1String(kThemeFile));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString theme = QString::fromUtf8(file.readAll());
        auto it = DefinitionPattern().globalMatch(theme);
        while (it.hasNext()) {
            const auto match = it.next();
            m_values.insert(match.captured(1), match.captured(2).trimmed());
        }
    }

    QMutex m_mutex;
    bool m_loaded = false;
    QHash<QString, QString> m_values;
};
}  // namespace

namespace KRTheme {

QString Token(const QString& name)
{
    return Tokens::Instance().Value(name);
}

QString Sheet(const QString& sheet)
{
    return Tokens::Instance().Expand(sheet);
}

QColor Color(const char* token)
{
    const QString value = Token(QString::fromLatin1(token));
    if (value.isEmpty()) {
        qWarning() << "KRTheme: unknown colour token" << token;
        return QColor();
    }
    // "rgb(0, 88, 179)" and "rgba(0, 0, 0, 0.6)" as well as "#RRGGBB".
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*([0-9.]+)\\s*)?\\)$"));
    const auto match = rgb.match(value);
    if (match.hasMatch()) {
        QColor colour(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        if (!match.captured(4).isEmpty()) {
            const double alpha = match.captured(4).toDouble();
            colour.setAlphaF(alpha > 1.0 ? alpha / 255.0 : alpha);
        }
        return colour;
    }
    return QColor(value);
}

int Pixels(const char* token)
{
    QString value = Token(QString::fromLatin1(token)).trimmed();
    if (value.endsWith(QLatin1String("px")))
        value.chop(2);
    bool ok = false;
    const int pixels = value.toInt(&ok);
    if (!ok) {
        qWarning() << "KRTheme: unknown length token" << token;
        return 0;
    }
    return pixels;
}

int ButtonHeight(ButtonSize size)
{
    switch (size) {
    case ButtonSize::Compact:
        return Pixels("btn-height-compact");
    case ButtonSize::Large:
        return Pixels("btn-height-large");
    case ButtonSize::Dialog:
        break;
    }
    return Pixels("btn-height");
}

int ButtonMinWidth()
{
    return Pixels("btn-min-width");
}

int PageMargin()
{
    return Pixels("page-margin");
}

int RowIndent()
{
    return Pixels("row-indent");
}

int Gap()
{
    return Pixels("gap");
}

namespace {
const char kScaleProperty[] = "_kr_button_scale";

// Sizes a button through its properties (this library has no widgets): the scale's height, and
// at least its text's width; when first put on the scale, at least the minimum width too (its
// owner may fix a width of its own after that).
void ApplyScale(QObject* button, bool first)
{
    const int height = ButtonHeight(ButtonSize(button->property(kScaleProperty).toInt()));
    button->setProperty("minimumHeight", height);
    button->setProperty("maximumHeight", height);
    const int textWidth = button->property("sizeHint").toSize().width();
    const int least = first ? qMax(ButtonMinWidth(), textWidth) : textWidth;
    if (first || button->property("minimumWidth").toInt() < least)
        button->setProperty("minimumWidth", least);
}

// A style sheet polished onto a button later (its window's, set after the button was made) sets
// its own minimum sizes and padding; the scale is put back after it.
class ScaleKeeper : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            ApplyScale(watched, false);
            break;
        default:
            break;
        }
        return false;
    }
};
}  // namespace

namespace {
const char kWidthKeeperName[] = "_kr_width_keeper";

// Keeps a row of buttons at one width; a child of the row's first button.
class WidthKeeper : public QObject {
public:
    explicit WidthKeeper(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kWidthKeeperName)); }

    void SetButtons(const QList<QObject*>& buttons)
    {
        m_buttons.clear();
        for (QObject* button : buttons) {
            m_buttons << button;
            button->removeEventFilter(this);
            button->installEventFilter(this);
        }
        Match();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            Match();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Match()
    {
        // Reading a size hint polishes a button, which comes back here.
        if (m_matching)
            return;
        m_matching = true;
        int width = ButtonMinWidth();
        for (const QPointer<QObject>& button : qAsConst(m_buttons))
            if (button)
                width = qMax(width, button->property("sizeHint").toSize().width());
        for (const QPointer<QObject>& button : qAsConst(m_buttons))
            if (button)
                button->setProperty("minimumWidth", width);
        m_matching = false;
    }

    QList<QPointer<QObject>> m_buttons;
    bool m_matching = false;
};
}  // namespace

void KeepOneWidth(const QList<QObject*>& buttons)
{
    if (buttons.isEmpty())
        return;
    // Only this file names a child so.
    auto* keeper = static_cast<WidthKeeper*>(
        buttons.first()->findChild<QObject*>(QLatin1String(kWidthKeeperName), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new WidthKeeper(buttons.first());
    keeper->SetButtons(buttons);
}

void KeepOnScale(QObject* button, ButtonSize size)
{
    // One keeper for every button; it lives as long as the program.
    static ScaleKeeper* keeper = new ScaleKeeper;
    const bool watched = button->property(kScaleProperty).isValid();
    button->setProperty(kScaleProperty, int(size));
    ApplyScale(button, true);
    if (!watched)
        button->installEventFilter(keeper);
}

QStringList UnknownTokens(const QString& sheet)
{
    QStringList unknown;
    auto it = UsePattern().globalMatch(sheet);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!Tokens::Instance().Contains(name) && !unknown.contains(name))
            unknown << name;
    }
    return unknown;
}

}  // namespace KRTheme

KRQssReader* KRQssReader::ShareInstance()
{
    static KRQssReader instance;
    return &instance;
}

QString KRQssReader::ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString KRQssReader::GetThemeStyleSheet()
{
    return GetStyleSheetStringWithFileName(QString::fromLatin1(kThemeFile));
}

QString KRQssReader::GetStyleSheetStringWithFileName(QString fileName)
{
    // Only plain file names: a name with a folder part is not one of ours.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return QString();
    QMutexLocker lock(&m_mutex);
    auto it = m_cache.constFind(fileName);
    if (it != m_cache.constEnd())
        return it.value();
    // Colours and sizes are named in the sheets; the theme's values are written in here.
    const QString raw = ReadResource(QStringLiteral(":/qss/") + fileName);
    QString text;
    if (!raw.isEmpty())
        text = KRTheme::Sheet(raw);
    else
        qDebug() << "KRQssReader: no style sheet named" << fileName;
    m_cache.insert(fileName, text);
    return text;
}
