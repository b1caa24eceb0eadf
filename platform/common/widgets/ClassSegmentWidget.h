#pragma once

#include <QList>
#include <QStringList>

#include "KRWidget.h"
#include "common_export.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

// A row of exclusive class buttons, one per class of a classroom, each with its "(signed/total)"
// count. A button takes the width of its text within bounds; a longer text is elided in the middle
// with its full text as tool tip.
class COMMON_EXPORT ClassSegmentWidget : public KRWidget {
    Q_OBJECT
public:
    explicit ClassSegmentWidget(QWidget* parent = nullptr);
    ~ClassSegmentWidget() override;

    void ClearAllButtons();
    // Sets the text of button index, adding buttons up to it.
    void SetButtonText(const QString& text, int index);
    // Checks button index without a signal; out of range: nothing.
    void SetButtonSelected(int index);
    // Replaces the count at the end of button index's text with "(signed/total)".
    void UpdatePercentInfo(int signedCount, int total, int index);

    int ButtonCount() const { return m_buttons.size(); }
    QString ButtonText(int index) const { return m_texts.value(index); }
    int SelectedIndex() const;

    // The buttons side by side at the width their texts ask; at least 100 px each.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void onButtonClicked(int index);

protected:
    // A button re-elides its text whenever the layout resizes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Elide(int index);
    int PreferredButtonWidth(int index) const;

    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<QPushButton*> m_buttons;
    QStringList m_texts;
};
