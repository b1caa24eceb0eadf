#pragma once

#include "PopupWidget.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The "more" menu: the features beside the bottom menu, in three titled sections. Built once from
// the states given; the home window makes a new one for every opening.
class MoreSelectWidget : public PopupWidget {
    Q_OBJECT
public:
    MoreSelectWidget(QWidget* parent, int appState, int localCastState, int livePushState, int livePullState,
                     int uibcState, int classRecordState, int qrShareState, int screenState);
    ~MoreSelectWidget() override;

    QButtonGroup* ButtonGroup() const { return m_group; }
    // The ids shown in section 1, 2 or 3, in their order.
    QList<int> SectionIds(int section) const;

signals:
    void menuClicked(int id);

private:
    void AddTitle(QVBoxLayout* column, int textId);
    QHBoxLayout* AddRow(QVBoxLayout* column, int spacing);
    void EndRow(QHBoxLayout* row);
    void AddButton(int section, QHBoxLayout* row, int id, const char* name, int textId);

    QButtonGroup* m_group = nullptr;
    QList<int> m_sections[3];
};
