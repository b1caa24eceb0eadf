#include "BottomMenuWidget.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedLayout>

#include "KRLocalization.h"
#include "PixmapButton.h"

namespace {
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 50;
constexpr int kExitButtonWidth = 80;
constexpr int kMargin = 5;
// Narrow margin and spacing: the English labels need the room (their buttons grow past 60 px).
constexpr int kSpacing = 4;
constexpr int kEditLeadSpacing = 76;
// The class button stands apart from the row of tools even when the window leaves no room to spare.
constexpr int kClassGap = 6;
constexpr int kToggleIds[] = {0, 1, 2, 3, 4, 9, 10};

// The tools of the main page with their centres (and so their pictures) at one pitch, each button
// keeping its own width: the English labels widen some of them, and a plain row would then set the
// pictures unevenly apart. The pitch is the widest pair of neighbours plus the spacing, and shrinks
// down to the pair alone (buttons touching, never overlapping) when the window leaves less room.
class BottomMenuEvenRow : public QLayout {
public:
    BottomMenuEvenRow() = default;
    ~BottomMenuEvenRow() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return m_items.size(); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return SizeAt(PairWidth() + spacing()); }
    QSize minimumSize() const override { return SizeAt(PairWidth()); }
    QSize maximumSize() const override { return sizeHint(); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const QList<QLayoutItem*> shown = Shown();
        if (shown.isEmpty()) return;
        const QRect area = contentsRect();
        const int ends = (Width(shown.first()) + Width(shown.last())) / 2;
        int pitch = 0;
        if (shown.size() > 1) {
            const int pair = PairWidth();
            pitch = qBound(pair, (area.width() - ends) / (shown.size() - 1), pair + spacing());
        }
        const int firstCentre = area.left() + Width(shown.first()) / 2;
        for (int i = 0; i < shown.size(); ++i) {
            const int width = Width(shown[i]);
            const int height = qMin(area.height(), shown[i]->sizeHint().height());
            const int top = area.top() + (area.height() - height) / 2;
            shown[i]->setGeometry(QRect(firstCentre + i * pitch - width / 2, top, width, height));
        }
    }

private:
    static int Width(const QLayoutItem* item) { return item->sizeHint().width(); }
    QList<QLayoutItem*> Shown() const {
        QList<QLayoutItem*> shown;
        for (QLayoutItem* item : m_items) {
            if (!item->isEmpty()) shown.append(item);
        }
        return shown;
    }
    // The least distance of two neighbouring centres at which no two buttons overlap.
    int PairWidth() const {
        const QList<QLayoutItem*> shown = Shown();
        int pair = 0;
        for (int i = 1; i < shown.size(); ++i) pair = qMax(pair, (Width(shown[i - 1]) + Width(shown[i]) + 1) / 2);
        return pair;
    }
    QSize SizeAt(int pitch) const {
        const QList<QLayoutItem*> shown = Shown();
        if (shown.isEmpty()) return QSize(0, 0);
        int height = 0;
        for (const QLayoutItem* item : shown) height = qMax(height, item->sizeHint().height());
        const int width = (Width(shown.first()) + Width(shown.last())) / 2 + (shown.size() - 1) * pitch;
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }

    QList<QLayoutItem*> m_items;
};

QHBoxLayout* PageLayout(QWidget* page) {
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    row->setSpacing(kSpacing);
    return row;
}
}  // namespace

BottomMenuWidget::BottomMenuWidget(QWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("MenuWidget"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);

    auto* main = new KRWidget(this);
    QHBoxLayout* row = PageLayout(main);
    auto* classButton = new PixmapButton(main);
    classButton->setObjectName(QStringLiteral("olcr-begin-btn"));
    classButton->setText(kr::Text(872));
    classButton->setCheckable(true);
    classButton->SetMinimumButtonWidth(kButtonWidth);
    classButton->setFixedHeight(kButtonHeight);
    classButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group->addButton(classButton, 0);
    row->addWidget(classButton);
    row->addSpacerItem(new QSpacerItem(kClassGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* tools = new BottomMenuEvenRow;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(kSpacing);
    row->addLayout(tools);
    tools->addWidget(AddButton(main, 5, "capture-btn", 504, false, kButtonWidth));
    tools->addWidget(AddButton(main, 4, "record-btn", 501, true, kButtonWidth));
    tools->addWidget(AddButton(main, 3, "share-btn", 500, true, kButtonWidth));
    tools->addWidget(AddButton(main, 6, "layout-btn", 505, true, kButtonWidth));
    tools->addWidget(AddButton(main, 1, "annotation-btn", 498, true, kButtonWidth));
    tools->addWidget(AddButton(main, 2, "whiteboard-btn", 499, true, kButtonWidth));
    tools->addWidget(AddButton(main, 7, "activity-btn", 1049, true, kButtonWidth));
    tools->addWidget(AddButton(main, 8, "more-btn", 506, true, kButtonWidth));

    auto* edit = new KRWidget(this);
    QHBoxLayout* editRow = PageLayout(edit);
    editRow->addSpacing(kEditLeadSpacing);
    editRow->addStretch();
    editRow->addWidget(AddButton(edit, 10, "layout-auto-btn", 508, true, kButtonWidth));
    editRow->addWidget(AddButton(edit, 9, "layout-1-btn", 507, true, kButtonWidth));
    editRow->addStretch();
    editRow->addWidget(AddButton(edit, 11, "layout-exit-btn", 509, false, kExitButtonWidth));

    m_pages->addWidget(main);
    m_pages->addWidget(edit);
    m_pages->setCurrentIndex(MainPage);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &BottomMenuWidget::OnButtonClicked);
}

BottomMenuWidget::~BottomMenuWidget() = default;

QPushButton* BottomMenuWidget::AddButton(QWidget* page, int id, const char* name, int textId, bool checkable,
                                         int width) {
    auto* button = new PixmapButton(page);
    button->setText(kr::Text(textId));
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    // The width is a minimum: a longer text widens its button rather than being cut (the size
    // hint, which the layout keeps as the least width, is never below the text).
    button->SetMinimumButtonWidth(width);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_group->addButton(button, id);
    return button;
}

QPushButton* BottomMenuWidget::MenuButton(int id) const { return qobject_cast<QPushButton*>(m_group->button(id)); }

void BottomMenuWidget::ShowPage(int page) { m_pages->setCurrentIndex(page); }

void BottomMenuWidget::OnButtonClicked(int id) {
    QAbstractButton* button = m_group->button(id);
    if (!button) return;
    if (std::find(std::begin(kToggleIds), std::end(kToggleIds), id) != std::end(kToggleIds)) {
        button->setChecked(!button->isChecked());
        emit bottomMenuClicked(id, button->isChecked());
        return;
    }
    emit bottomMenuClicked(id, button->isChecked());
}
