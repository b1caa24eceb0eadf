/*
 * Builds one settings row from its record and keeps the record and the control in step both ways.
 * Build() lays out icon, title and description on the left, then makes the control that the type
 * asks for. A user's action is written into m_data before the callback runs, so a page that reads
 * ItemData() inside the callback sees the new value. The setters work the other way round and
 * block the control's signals, so a change made by the program is not reported as one made by the
 * user.
 */
#include "KRFormItem.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRPlainText.h"
#include "KRTheme.h"
#include "LineFirstLabel.h"
#include "OwnResource.h"
#include "PushComboBox.h"

namespace {
constexpr int kComboTextWidth = 160;  // widest combo caption before it is elided
// Above and below the row's controls.
constexpr int kRowVerticalMargin = 4;
// The card's bottom line (settings_widget.qss), drawn inside the row.
constexpr int kCardLineWidth = 1;
constexpr int kBadgeSpacing = 5;
constexpr int kBadgeHeight = 18;  // ours: a pill around one short word
constexpr int kTextBadge = 159;   // "New": a newer version waits
constexpr int kTitleSpacing = 20;

// Sets a radio button without letting it report, also unchecking the current one of an exclusive group.
void SetRadio(QRadioButton* button, bool on) {
    // blockSignals() returns the earlier state; restoring that instead of false keeps a block that
    // the caller had set.
    const bool blocked = button->blockSignals(true);
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // An exclusive group refuses to uncheck its current button, so exclusiveness is lifted for
    // this one call.
    if (exclusive && !on) group->setExclusive(false);
    button->setChecked(on);
    if (exclusive && !on) group->setExclusive(true);
    button->blockSignals(blocked);
}

// The chevron without the transparent columns on its right, so that the arrow ends on the row's
// right edge as a switch or a drop-down does. Trimmed once, for every row.
QImage TrimmedChevron() {
    static const QImage trimmed = [] {
        const QImage image = QImage(QStringLiteral(":/chevron_next.png")).convertToFormat(QImage::Format_ARGB32);
        int right = image.width() - 1;
        // A column counts as clear when each of its pixels has alpha 0.
        auto clear = [&image](int x) {
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) != 0) return false;
            return true;
        };
        while (right > 0 && clear(right)) --right;
        // right is the last column with something visible, hence the + 1 for the width. A picture
        // 24 wide with its last 6 columns transparent stops at right = 17 and keeps 18 columns.
        // The loop stops at column 0, so a wholly transparent picture still keeps one column.
        return image.copy(0, 0, right + 1, image.height());
    }();
    return trimmed;
}
}  // namespace

KRFormItem::KRFormItem(const KRFormItemData& data, KRFormItemCallback* callback, QWidget* parent)
    : KRWidget(parent), m_data(data), m_callback(callback) {
    Build();
}

// Creates the label on the first call and returns the same one afterwards; the name counts at
// creation only. The row is the parent and deletes it. Labels made here are LineFirstLabel
// objects, which the static_casts in Build() rely on: a member filled in another way would break
// them.
QLabel* KRFormItem::Label(QLabel*& member, const QString& name) {
    if (!member) {
        member = new LineFirstLabel(this);
        member->setObjectName(name);
        member->setTextFormat(Qt::PlainText);  // rows show the box's names and values
    }
    return member;
}

QPushButton* KRFormItem::Button(QPushButton*& member, const QString& name) {
    if (!member) {
        member = new QPushButton(this);
        member->setObjectName(name);
        member->setCursor(Qt::PointingHandCursor);
    }
    return member;
}

QRadioButton* KRFormItem::Radio(QRadioButton*& member, const QString& name) {
    if (!member) {
        member = new QRadioButton(this);
        member->setObjectName(name);
    }
    return member;
}

// Runs once, from the constructor, so a row's type is fixed for its life. Controls get their first
// value before their signals are connected, so building a row reports nothing.
void KRFormItem::Build() {
    m_rowLayout = new QHBoxLayout(this);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    setEnabled(m_data.enabled);
    // Such a row is nothing but the given widget. It returns before labels, margins and the event
    // filter are set up, so its label members stay null and clicks on the row are not reported.
    if (m_data.type == KRFormItemRowWidget) {
        setContentsMargins(0, 0, 0, 0);
        // The layout makes the row the widget's Qt parent, so the widget is deleted together with
        // the row unless it is given another parent first.
        if (m_data.widget) m_rowLayout->addWidget(m_data.widget);
        return;
    }

    const bool below = m_data.descriptionBelow == 1;
    m_titleLayout = new QHBoxLayout;
    // The text keeps the grid's gap to the card's top and to its bottom line, also when a
    // description takes a second line.
    const int textMargin = KRTheme::Gap() - kRowVerticalMargin;
    // Together with the row's own margin this adds up to the gap: with a Gap() of 16, the top has
    // 12 here and 4 from the row. The bottom gets 13 and 4, where the extra pixel is taken by the
    // card's line.
    m_titleLayout->setContentsMargins(0, textMargin, 0, textMargin + kCardLineWidth);
    if (below) {
        m_rowLayout->addLayout(m_titleLayout, 1);
        m_rowLayout->addSpacing(kTitleSpacing);
    } else {
        // The description beside the title takes the row's spare width and wraps when the row is
        // narrow: a long description never makes the page wider than its window.
        m_rowLayout->addLayout(m_titleLayout, 1);
        m_rowLayout->addSpacing(kTitleSpacing);
    }
    m_rightLayout = new QHBoxLayout;
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    m_rowLayout->addLayout(m_rightLayout);

    m_titleLayout->addWidget(Label(m_iconLabel, QStringLiteral("icon")));
    Label(m_titleLabel, QStringLiteral("title"));
    Label(m_descriptionLabel, below ? QStringLiteral("description-bottom") : QStringLiteral("description-right"));
    static_cast<LineFirstLabel*>(m_descriptionLabel)->SetKeepValueWhole(true);
    if (below) {
        m_textLayout = new QVBoxLayout;
        m_textLayout->setContentsMargins(0, 0, 0, 0);
        m_textLayout->setSpacing(0);
        m_descriptionLabel->setWordWrap(true);
        m_textLayout->addWidget(m_titleLabel);
        m_textLayout->addWidget(m_descriptionLabel);
        m_titleLayout->addLayout(m_textLayout, 1);
    } else {
        m_descriptionLabel->setWordWrap(true);
        m_titleLabel->setWordWrap(true);
        m_titleLayout->addWidget(m_titleLabel);
        m_titleLayout->addWidget(m_descriptionLabel, 1);
        // Without a description the title keeps to the left all the same.
        m_titleLayout->addStretch(0);
    }

    if (!m_data.iconPath.isEmpty()) {
        m_iconLabel->setPixmap(QPixmap(OwnResource(m_data.iconPath)));
    } else if (!m_data.icon.isNull()) {
        m_iconLabel->setPixmap(m_data.icon);
    }
    // A row without a picture gives its room to the text.
    m_iconLabel->setVisible(!m_data.iconPath.isEmpty() || !m_data.icon.isNull());
    m_titleLabel->setText(m_data.title);
    m_titleLabel->setVisible(!m_data.title.isEmpty());
    m_descriptionLabel->setText(m_data.description);
    m_descriptionLabel->setVisible(!m_data.description.isEmpty());

    switch (m_data.type) {
        case KRFormItemSwitch:
            m_rightLayout->addWidget(Radio(m_switchButton, QStringLiteral("switch-button")));
            // Radio buttons under one parent exclude each other by default; a switch has to go on
            // and off on its own.
            m_switchButton->setAutoExclusive(false);
            SetRadio(m_switchButton, m_data.on);
            connect(m_switchButton, &QRadioButton::toggled, this, [this](bool on) {
                m_data.on = on;
                if (m_callback) m_callback->KRFormItemValueChanged(this);
            });
            break;
        case KRFormItemCheck:
            m_rightLayout->addWidget(Radio(m_checkButton, QStringLiteral("check-button")));
            m_checkButton->setAutoExclusive(false);
            // The button is in no group yet. KRForm adds it to its group after the row is built
            // and reads the preset choice there.
            SetRadio(m_checkButton, m_data.on);
            connect(m_checkButton, &QRadioButton::toggled, this, [this](bool on) {
                m_data.on = on;
                if (m_callback) m_callback->KRFormItemValueChanged(this);
            });
            break;
        case KRFormItemImageButton:
            m_rightLayout->addWidget(Button(m_imageButton, QStringLiteral("button")));
            // The arguments are the record's own strings, so the record stays as it is; the call
            // is made for the style sheet.
            SetButtonImages(m_data.normalImage, m_data.hoverImage, m_data.pressedImage);
            connect(m_imageButton, &QPushButton::clicked, this, [this] {
                if (m_callback) m_callback->KRFormItemButtonClicked(this);
            });
            break;
        case KRFormItemCombo:
            m_combo = new PushComboBox(this);
            m_rightLayout->addWidget(m_combo);
            // A disabled combo ignores the mouse, but Qt still offers its events to event filters
            // first. This lets eventFilter() report a click on a combo that can't be opened.
            if (!m_data.enabled) m_combo->installEventFilter(this);
            FillCombo();
            connect(m_combo, &PushComboBox::currentIndexChanged, this, [this] {
                TakeBackFromCombo();
                if (m_callback) m_callback->KRFormItemValueChanged(this);
            });
            connect(m_combo, &PushComboBox::activated, this, [this] {
                TakeBackFromCombo();
                if (m_callback) m_callback->KRFormItemActivated(this);
            });
            break;
        case KRFormItemText:
            m_rightLayout->addWidget(Label(m_textLabel, QStringLiteral("text")));
            static_cast<LineFirstLabel*>(m_textLabel)->SetKeepValueWhole(true);
            // A long value (an address range) breaks at its blanks rather than widen the page.
            m_textLabel->setWordWrap(true);
            m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            SetText(m_data.text);
            break;
        case KRFormItemEdit:
        case KRFormItemAction:
            m_rightLayout->addWidget(Button(m_editButton, QStringLiteral("edit")));
            KRTheme::SizeButton(m_editButton, KRTheme::ButtonSize::Compact);
            if (m_data.destructive) m_editButton->setProperty("role", QStringLiteral("destructive-outline"));
            SetText(m_data.text);
            connect(m_editButton, &QPushButton::clicked, this, [this] {
                if (isEnabled() && m_callback) m_callback->KRFormItemShowEditWidget(this);
            });
            break;
        case KRFormItemTrigger:
            // Without a text no label is made, and a later SetText() on such a trigger row changes
            // the record alone.
            if (!m_data.text.isEmpty()) {
                m_rightLayout->addWidget(Label(m_textLabel, QStringLiteral("trigger-text")));
                SetText(m_data.text);
            }
            m_rightLayout->addWidget(Button(m_triggerButton, QStringLiteral("trigger-icon")));
            // The theme's own chevron: the style's arrow is a picture of the toolkit's colours.
            {
                const QImage chevron = TrimmedChevron();
                m_triggerButton->setIcon(QIcon(QPixmap::fromImage(chevron)));
                m_triggerButton->setIconSize(chevron.size());
                m_triggerButton->setFixedWidth(chevron.width());
            }
            connect(m_triggerButton, &QPushButton::clicked, this, [this] {
                if (isEnabled() && m_callback) m_callback->KRFormItemToggled(this);
            });
            break;
        case KRFormItemRedTip:
            m_titleLabel->setObjectName(QStringLiteral("red-tip"));
            setObjectName(QStringLiteral("transparent-form"));
            break;
        // Unlike a KRFormItemRowWidget row, this one keeps its title and description; the widget
        // takes the control's place on the right.
        case KRFormItemCustom:
            if (m_data.widget) m_rightLayout->addWidget(m_data.widget);
            break;
        default:
            break;
    }

    if (m_data.badge != 0) {
        // Both inserts go to position 0, so the later one ends up in front: badge, gap, control.
        m_rightLayout->insertSpacing(0, kBadgeSpacing);
        m_rightLayout->insertWidget(0, Label(m_badgeLabel, QStringLiteral("badge")));
        // A word in the badge: a bare dot says nothing about why it is there.
        m_badgeLabel->setText(kr::Text(kTextBadge));
        m_badgeLabel->setAlignment(Qt::AlignCenter);
        m_badgeLabel->setFixedHeight(kBadgeHeight);
        // With badge 2 the label exists but is hidden, so that it can be shown later through
        // BadgeLabel().
        m_badgeLabel->setVisible(m_data.badge != 2);
    }

    setContentsMargins(KRTheme::RowIndent(), kRowVerticalMargin, KRTheme::RowIndent(), kRowVerticalMargin);
    installEventFilter(this);
}

// Fills the combo from the record without reporting it. A text in the record takes precedence over
// its index, which serves as the fallback.
void KRFormItem::FillCombo() {
    const bool blocked = m_combo->blockSignals(true);
    m_combo->clear();
    m_combo->addItems(m_data.options);
    if (!m_data.text.isEmpty()) {
        // With the options 10, 20, 30 and the text 20, found is 1 and wins over the record's
        // index. With the text 25, found is -1 and the record's index is used, but the caption
        // still shows 25.
        const int found = m_data.options.indexOf(m_data.text);
        // A copy is needed because TakeBackFromCombo() overwrites m_data.text before the caption
        // is set.
        const QString shown = m_data.text;
        m_combo->setCurrentIndex(found >= 0 ? found : m_data.index);
        m_combo->blockSignals(blocked);
        TakeBackFromCombo();
        ShowComboText(shown);
        return;
    }
    m_combo->setCurrentIndex(m_data.index);
    m_combo->blockSignals(blocked);
    TakeBackFromCombo();
}

// Reads index and text back from the combo instead of storing what was asked for, so that the two
// belong together and match the combo's real state. Call it after each change of the combo.
void KRFormItem::TakeBackFromCombo() {
    m_data.index = m_combo->currentIndex();
    m_data.text = m_combo->currentText();
}

// Changes the caption alone. A text 200 pixels wide is cut to 160 with an ellipsis at its end,
// while one of exactly 160 stays whole. Both callers run TakeBackFromCombo() first, so the
// shortened text doesn't get into the record.
void KRFormItem::ShowComboText(const QString& text) {
    const QFontMetrics metrics(m_combo->font());
    m_combo->setText(KRPlainText::ForButton(metrics.horizontalAdvance(text) > kComboTextWidth
                                                ? metrics.elidedText(text, Qt::ElideRight, kComboTextWidth)
                                                : text));
}

// The record is set by hand because SetRadio() silences the toggled signal whose handler would do
// it. For types other than check and switch the record is all that changes.
void KRFormItem::SetChecked(bool on) {
    m_data.on = on;
    if (m_data.type == KRFormItemCheck && m_checkButton) SetRadio(m_checkButton, on);
    if (m_data.type == KRFormItemSwitch && m_switchButton) SetRadio(m_switchButton, on);
}

// Stores the text, then shows it on the control of the row's type. Types without a case here, such
// as switches, keep it in the record without showing it.
void KRFormItem::SetText(const QString& text) {
    m_data.text = text;
    switch (m_data.type) {
        case KRFormItemCombo: {
            if (!m_combo) return;
            const bool blocked = m_combo->blockSignals(true);
            m_combo->setCurrentText(text);
            m_combo->blockSignals(blocked);
            // May replace the text just stored with the combo's own current text; the caption
            // below still shows the text that was passed in.
            TakeBackFromCombo();
            ShowComboText(text);
            break;
        }
        case KRFormItemEdit:
        case KRFormItemAction:
            if (m_editButton) {
                m_editButton->setText(KRPlainText::ForButton(text));
                KRTheme::SizeButton(m_editButton, KRTheme::ButtonSize::Compact);
            }
            break;
        case KRFormItemTrigger:
            if (m_textLabel) {
                m_textLabel->setObjectName(QStringLiteral("trigger-text"));
                m_textLabel->setText(text);
            }
            break;
        case KRFormItemText:
            if (m_textLabel) m_textLabel->setText(text);
            break;
        default:
            break;
    }
}

void KRFormItem::SetDescription(const QString& text) {
    m_data.description = text;
    // Rows that consist of a widget alone have no description label.
    if (!m_descriptionLabel) return;
    m_descriptionLabel->setText(text);
    m_descriptionLabel->setVisible(!text.isEmpty());
}

// Replaces the options quietly. The earlier text is not looked up among the new ones: index alone
// decides, and the record takes its text from the combo afterwards.
void KRFormItem::SetOptions(const QStringList& options, int index) {
    if (m_data.type != KRFormItemCombo || !m_combo) return;
    const bool blocked = m_combo->blockSignals(true);
    m_combo->clear();
    m_combo->addItems(options);
    m_combo->setCurrentIndex(index);
    m_combo->blockSignals(blocked);
    if (m_data.options != options) m_data.options = options;
    TakeBackFromCombo();
}

// Selects an option without a report to the form, and does nothing for rows of other types.
void KRFormItem::SetCurrentIndex(int index) {
    if (m_data.type != KRFormItemCombo || !m_combo) return;
    const bool blocked = m_combo->blockSignals(true);
    m_combo->setCurrentIndex(index);
    m_combo->blockSignals(blocked);
    TakeBackFromCombo();
}

// Stores the three pictures and rebuilds the button's style sheet from them. The three paths are
// filled in by one arg() call, so a percent sign with a digit inside a path is not taken for a
// placeholder.
void KRFormItem::SetButtonImages(const QString& normal, const QString& hover, const QString& pressed) {
    if (m_data.type != KRFormItemImageButton || !m_imageButton) return;
    m_data.normalImage = normal;
    m_data.hoverImage = hover;
    m_data.pressedImage = pressed;
    // "image" keeps the picture's proportions where "border-image" would stretch it to the button; the
    // picture stands at the button's right, where the other rows' switches and check buttons end.
    m_imageButton->setStyleSheet(QStringLiteral("QPushButton {border:none; background:transparent; padding:0; "
                                                "image:url(%1); image-position:right;}"
                                                "QPushButton:hover {image: url(%2);}QPushButton:pressed {image: url(%3);}")
                                     .arg(normal, hover, pressed));
}

// Gives the button a style sheet of its own, replacing one set by an earlier call. Rows without an
// edit button ignore it.
void KRFormItem::SetEditTextColor(const QString& colour) {
    if (m_editButton) m_editButton->setStyleSheet(QStringLiteral("QPushButton {color: %1}").arg(colour));
}

void KRFormItem::SetItemHidden(bool hidden) {
    setHidden(hidden);
    m_data.hidden = hidden;
}

bool KRFormItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && m_callback) {
        // Releases that the row's children leave unhandled travel up to the row, so a click on its
        // free area counts as a click on the row. On a trigger row this ends in the same report as
        // a click on the chevron.
        if (watched == this && isEnabled()) {
            m_callback->KRFormItemToggled(this);
        } else if (watched == m_combo && !m_data.enabled) {
            // The combo is watched only if the record was disabled at build time. The row is
            // disabled then too, so the branch above doesn't report the same click as well.
            m_callback->KRFormItemCommboxClicked(this);
        }
    }
    return KRWidget::eventFilter(watched, event);
}
