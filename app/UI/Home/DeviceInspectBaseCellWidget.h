#pragma once

#include "InspectIntDataModel.h"
#include "InspectStrDataModel.h"
#include "KRWidget.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// One cell of the inspection dialog: a top bar (icon, title, an info button in the video cell)
// over the content that a subclass builds; the subclass takes the values of its own item type.
class DeviceInspectBaseCellWidget : public KRWidget {
    Q_OBJECT
public:
    // The item types of the cells.
    enum Type { TypeMemory = 1, TypeCPU = 2, TypeDisk = 3, TypeNet = 4, TypeVideo = 5, TypeAudio = 6 };
    // Where a cell's text starts: the processor's usage row steps 30 px in, and the title (after its
    // icon) and the other cells' rows start there too.
    static constexpr int kContentIndent = 30;

    DeviceInspectBaseCellWidget(int type, QWidget* parent = nullptr);

    int GetType() const { return m_type; }
    QLabel* IconLabel();
    QLabel* TitleLabel();
    QPushButton* InfoButton();
    QPushButton* ShowMoreButton();
    QWidget* ContentWidget();

    virtual void UpdateIntData(const InspectIntDataModel& model) = 0;
    virtual void UpdateStrData(const InspectStrDataModel& model) = 0;

signals:
    void infoBtnClicked();
    void showMore();

protected:
    // Builds the cell's layout; subclasses call it at the end of their constructor, once their
    // own members are ready for CreateContentWidget.
    void BuildLayout();
    virtual QWidget* CreateContentWidget();
    // A "pre-label" reading "<text>:".
    QLabel* PreLabel(int textId);

private:
    QWidget* TopWidget();

    const int m_type;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_top = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_info = nullptr;
    QPushButton* m_showMore = nullptr;
    QWidget* m_content = nullptr;
};
