#pragma once

#include <QPointer>

#include "KRWidget.h"

class KRContainer;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The source panel: the selected list on the left, a column of tabs on the right. Three presses in
// the bottom-right corner ask for the saving of request texts to be switched.
class SourceMenu : public KRWidget {
    Q_OBJECT
public:
    // The page widgets of the tabs.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual QWidget* WidgetAt(int index) = 0;
    };

    enum Page { PageCast = 0, PageGroup = 1, PageGroupGuest = 2, PageFile = 3 };
    // The hidden corner and the presses that switch.
    static constexpr int kCornerWidth = 60;
    static constexpr int kCornerHeight = 40;
    static constexpr int kCornerPresses = 3;
    static constexpr int kTabWidth = 49;
    static constexpr int kTabHeight = 50;
    // The tab column's left margin.
    static constexpr int kTabColumnMargin = 1;
    // The page side's width, the same for every tab, so that the live picture beside the panel
    // keeps its place when the tab changes; in the main window's default size it leaves a full
    // bottom menu the room its texts need.
    static constexpr int kPageWidth = 252;
    // The least a narrow window may leave the page side: two file-type items side by side.
    static constexpr int kPageMinimumWidth = 200;

    explicit SourceMenu(QWidget* parent = nullptr);
    ~SourceMenu() override;

    void SetCallback(Callback* callback);
    void SelectPage(int index);
    void SetTabHidden(int index, bool hidden);

    QPushButton* TabButton(int index) const;
    QWidget* CurrentPage() const { return m_current; }
    int SelectedIndex() const;

    // The wish of the panel, not of the page shown now.
    QSize sizeHint() const override;

signals:
    void saveRequestJson();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildTabs();
    void OnButtonToggled(QAbstractButton* button, bool checked);

    int m_cornerPresses = 0;
    bool m_selecting = false;
    Callback* m_callback = nullptr;
    QHBoxLayout* m_layout = nullptr;
    KRContainer* m_container = nullptr;
    KRWidget* m_tabColumn = nullptr;
    QVBoxLayout* m_tabLayout = nullptr;
    QButtonGroup* m_group = nullptr;
    QPointer<QWidget> m_current;
};
