/*
 * Builds the layout popup: two tabs over a pair of pages, and a row of three buttons below. Clicks
 * on the pages and on the snapshot button go straight to m_callback, while restoring the layout
 * and cleaning the second screen first pass through AskConfirm and reach it only on acceptance.
 * The remaining methods go the other way and set the pages' check marks and limits from outside.
 */
#include "LayoutPopupWidget.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRQssReader.h"
#include "KRWidget.h"
#include "LayoutPopupWidgetCallback.h"
#include "SurfaceLayoutWidget.h"
#include "WindowLayoutWidget.h"
#include "KRTheme.h"

namespace {
constexpr int kContentMarginX = 15;
constexpr int kContentMarginY = 20;
constexpr int kRowSpacing = 16;
constexpr int kBottomSpacing = 24;
}  // namespace

LayoutPopupWidget::LayoutPopupWidget(QWidget* parent) : PopupWidget(parent) {
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("layout_button_menu.qss")));
    auto* content = new KRWidget();
    content->setObjectName(QStringLiteral("LayoutPopupContent"));
    content->setContentsMargins(kContentMarginX, kContentMarginY, kContentMarginX, kContentMarginY);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);

    auto* tabRow = new QHBoxLayout();
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    m_tabs = new QButtonGroup(this);
    tabRow->addStretch();
    // The loop index becomes the button's id in the group, and the click handler below picks the
    // page by it. Id 0 is checked at the start and belongs to the mode page, which is also added
    // first; keep the three in step.
    for (int id = 0; id < 2; ++id) {
        auto* tab = new QPushButton(kr::Text(id == 0 ? 510 : 511), content);
        tab->setObjectName(QStringLiteral("tab-btn"));
        tab->setCheckable(true);
        tab->setChecked(id == 0);
        m_tabs->addButton(tab, id);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    column->addLayout(tabRow);

    m_pages = new KRContainer(content);
    m_modePage = new SurfaceLayoutWidget();
    m_windowPage = new WindowLayoutWidget();
    m_pages->AddWidget(m_modePage);
    m_pages->AddWidget(m_windowPage);
    column->addWidget(m_pages);

    auto* line = new QFrame(content);
    line->setObjectName(QStringLiteral("line-style2"));
    line->setFixedHeight(1);
    column->addWidget(line);

    auto* bottomRow = new QHBoxLayout();
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(kBottomSpacing);
    auto bottomButton = [content, bottomRow](int textId) {
        auto* button = new QPushButton(kr::Text(textId), content);
        button->setObjectName(QStringLiteral("bottom-btn"));
        KRTheme::SizeButton(button, KRTheme::ButtonSize::Compact);
        bottomRow->addWidget(button);
        return button;
    };
    // This stretch and the one after the last button share the spare width, which keeps the
    // buttons centred.
    bottomRow->addStretch();
    m_snapshotButton = bottomButton(512);
    m_restoreButton = bottomButton(513);
    m_cleanButton = bottomButton(514);
    bottomRow->addStretch();
    column->addLayout(bottomRow);
    GetContainer()->AddWidget(content);

    // buttonClicked is overloaded, hence QOverload to pick the version with the id. The cast gives
    // both branches of the conditional a common type; two unrelated widget pointers would not
    // compile.
    connect(m_tabs, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            [this](int id) { m_pages->ShowWidget(id == 0 ? static_cast<QWidget*>(m_modePage) : m_windowPage); });
    connect(m_modePage, &SurfaceLayoutWidget::modeClicked, this, [this](int mode, int subMode) {
        // The callback is looked up at click time, so it may be set after construction, and clicks
        // without one do nothing.
        if (m_callback) m_callback->OnLayoutModeClicked(mode, subMode);
    });
    connect(m_windowPage, &WindowLayoutWidget::btnClicked, this, [this](int layout, int location) {
        if (m_callback) m_callback->OnWindowLayoutClicked(layout, location);
    });
    connect(m_snapshotButton, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback->OnSnapshotClicked();
    });
    // The flag must match the message id, since it alone decides which callback method an
    // acceptance calls.
    connect(m_restoreButton, &QPushButton::clicked, this, [this] { AskConfirm(496, true); });
    connect(m_cleanButton, &QPushButton::clicked, this, [this] { AskConfirm(497, false); });
}

// The box is a child of the native parent widget and not of this popup, so it would not be deleted
// along with it.
LayoutPopupWidget::~LayoutPopupWidget() { delete m_confirm; }

void LayoutPopupWidget::AskConfirm(int messageId, bool restore) {
    delete m_confirm;
    auto* box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel,
                                 nativeParentWidget());
    m_confirm = box;
    box->setTitle(kr::Text(558));
    box->setMessage(kr::Text(messageId));
    // Only cleaning the second screen gets the destructive style.
    if (!restore) box->setDestructive();
    connect(box, &KRMessageBox::accepted, this, [this, restore] {
        if (!m_callback) return;
        if (restore) {
            m_callback->OnRestoreLayoutConfirmed();
        } else {
            m_callback->OnCleanSecondScreenConfirmed();
        }
    });
    // The box ends from its own signal: let it return before it goes.
    connect(box, &KRFrame::closed, this, [this, box] {
        if (m_confirm == box) m_confirm = nullptr;
        box->deleteLater();
    }, Qt::QueuedConnection);
    box->open();
}

// Both pages exist from the constructor on, so these calls work whichever tab is showing.
void LayoutPopupWidget::SetMaxMode(int maxMode) { m_modePage->SetMaxMode(maxMode); }
void LayoutPopupWidget::SetModeChecked(int mode, int subMode) { m_modePage->SetButtonChecked(mode, subMode); }
void LayoutPopupWidget::ClearModeChecked() { m_modePage->ClearButtonCheckState(); }
void LayoutPopupWidget::SetWindowLayoutChecked(int layout, int location) { m_windowPage->SetChecked(layout, location); }
void LayoutPopupWidget::SetExtraLayoutsVisible(bool visible) { m_windowPage->SetExtraLayoutsVisible(visible); }
