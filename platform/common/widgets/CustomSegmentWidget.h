#pragma once

#include <QWidget>

#include "common_export.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

// A row of exclusive text buttons, made as texts are set. Buttons are only added, never removed:
// a shorter list of texts leaves the later buttons as they were, so that their owner has to check
// the id of every click.
class COMMON_EXPORT CustomSegmentWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomSegmentWidget(QWidget* parent = nullptr);

    // Sets the text of button index, adding buttons up to it. A negative index is ignored.
    void SetButtonText(const QString& text, int index);
    // Clicks button index (its signal follows); nothing when there is no such button.
    void SetButtonSelected(int index);
    // Light text on a dark bar instead of dark text on a light one.
    void SetDarkMode(bool dark);
    bool DarkMode() const { return m_dark; }
    int ButtonCount() const;
    QPushButton* Button(int index) const;
    int SelectedIndex() const;

    // Ours: a bar of member classrooms never needs more.
    static constexpr int kMaxButtons = 64;

signals:
    void onButtonClicked(int index);

private:
    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    bool m_dark = false;
};
