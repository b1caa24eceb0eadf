#pragma once

#include <QStringList>
#include <QWidget>

#include "common_export.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

// The classes of one classroom as a row of exclusive buttons, each with its answer count.
class COMMON_EXPORT ClassSegmentWidget : public QWidget {
    Q_OBJECT
public:
    explicit ClassSegmentWidget(QWidget* parent = nullptr);

    void ClearAllButtons();
    // Sets the class name of button index, adding buttons up to it; the first is selected.
    void SetButtonText(const QString& text, int index);
    // Shows "answered/total" beside the class name of button index.
    void UpdatePercentInfo(int answered, int total, int index);
    int ButtonCount() const;
    QPushButton* Button(int index) const;

    // Ours: a classroom has a handful of classes.
    static constexpr int kMaxButtons = 64;

signals:
    void onButtonClicked(int index);

private:
    void UpdateText(int index);

    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    QStringList m_names;
    QStringList m_counts;
};
