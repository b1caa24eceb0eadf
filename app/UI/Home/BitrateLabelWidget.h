#pragma once

#include <QList>
#include <QPushButton>

#include "KRWidget.h"
#include "OwnResource.h"

class QHBoxLayout;
class QLabel;

// One legend entry of a bitrate chart: a line's item type and sub-type, its colour as the icon and
// its latest value as the text.
class BitrateBtn : public QPushButton {
    Q_OBJECT
public:
    BitrateBtn(int type, int subType, QWidget* parent = nullptr)
        : QPushButton(parent), m_type(type), m_subType(subType) {}
    int GetType() const { return m_type; }
    int GetSubType() const { return m_subType; }
    QString IconPath() const { return m_iconPath; }
    void SetIconPath(const QString& path) {
        m_iconPath = path;
        setIcon(QIcon(OwnResource(path)));
    }

private:
    const int m_type;
    const int m_subType;
    QString m_iconPath;
};

// A legend row of bitrate lines: an optional pre-label, then one button per line.
class BitrateLabelWidget : public KRWidget {
    Q_OBJECT
public:
    BitrateLabelWidget(bool hasPreLabel, QWidget* parent = nullptr);

    // Finds or makes the button of (type, subType) and sets its text.
    void SetButton(int type, int subType, const QString& text, const QString& colourCode);
    void SetPreText(const QString& text);
    // Schedules every button for deletion and empties the list.
    void ClearButtons();

    QList<BitrateBtn*> Buttons() const { return m_buttons; }
    QLabel* PreLabel() const { return m_preLabel; }

private:
    const bool m_hasPreLabel;
    QLabel* m_preLabel = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<BitrateBtn*> m_buttons;
};
