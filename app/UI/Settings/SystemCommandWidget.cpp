/*
 * Lays out three buttons in a row and turns a click on one of them into a single onCommand signal
 * carrying that button's command number. The number is kept on the button itself as a property,
 * which serves both the click handler and the lookup by command. Nothing is carried out here; the
 * receiver of the signal decides what follows.
 */
#include "SystemCommandWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "KRQssReader.h"
#include "SettingsText.h"
#include "KRTheme.h"

namespace {
// Name of the dynamic property that holds a button's command number.
const char kTag[] = "tag";
}  // namespace

SystemCommandWidget::SystemCommandWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("system-commands"));
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("system_settings_widget.qss")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(KRTheme::Gap());
    // Rare and heavy: the reset is outlined in the danger colour, not the loudest thing on the page.
    layout->addWidget(AddButton(10, QStringLiteral("factory-reset"), kFactoryReset, "destructive-outline"));
    layout->addWidget(AddButton(11, QStringLiteral("restart"), kRestart, "secondary"));
    layout->addWidget(AddButton(12, QStringLiteral("shut-down"), kShutDown, "secondary"));
}

QPushButton* SystemCommandWidget::AddButton(int textId, const QString& name, int command, const char* role) {
    auto* button = new QPushButton(settings_text::Text(textId), this);
    button->setObjectName(name);
    KRTheme::SizeButton(button, KRTheme::ButtonSize::Dialog);
    button->setProperty(kTag, command);
    button->setProperty("role", QString::fromLatin1(role));
    button->setCursor(Qt::PointingHandCursor);
    // The command is read from the property at the moment of the click, so the property must stay
    // set for as long as the button lives.
    connect(button, &QPushButton::clicked, this, [this, button] { emit onCommand(button->property(kTag).toInt()); });
    return button;
}

// Finds the button by its property: 87 gives the restart button, and a number that no button
// carries gives null.
QPushButton* SystemCommandWidget::Button(int command) const {
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->property(kTag).toInt() == command) return button;
    return nullptr;
}
