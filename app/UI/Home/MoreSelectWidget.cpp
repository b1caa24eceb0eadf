/*
 * Builds a popup of fixed-size tiles in three titled sections and reports the id of the tile that
 * is clicked. The constructor does the whole job: for each section it adds a title, opens a row,
 * adds the tiles that the state arguments and feature bits admit, and closes the row. The tiles
 * share one button group, whose click signal is passed on as menuClicked. The order of the
 * AddButton calls decides both the place on screen and the order that SectionIds returns.
 */
#include "MoreSelectWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "AppManager.h"
#include "DataCenter.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTextWrap.h"
#include "KRWidget.h"

namespace {
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 50;
constexpr int kMargin = 18;
constexpr int kRowSpacing = 16;
constexpr int kTitleSpacing = 10;
constexpr int kCaptionInset = 2;       // the style sheet's padding of a tile
// With the values above this leaves 64 - 2 * 2 = 60 pixels for one line of a caption.
constexpr int kCaptionWidth = kButtonWidth - 2 * kCaptionInset;
constexpr int kTouchControlTip = 90781;  // ours: what the back channel's button switches
constexpr int kLiveFeatureBits[] = {1, 2};

// A feature with two captions is shown for 0 and 1; another value, such as -1, leaves its tile
// out.
bool TwoStates(int state) { return state == 0 || state == 1; }

// Measures line by line, because TwoLines may already have broken the caption; one line over 60
// pixels is enough to fail.
bool FitsTile(const QPushButton* button) {
    for (const QString& line : button->text().split(QLatin1Char('\n'))) {
        if (button->fontMetrics().horizontalAdvance(line) > kCaptionWidth) return false;
    }
    return true;
}
}  // namespace

MoreSelectWidget::MoreSelectWidget(QWidget* parent, int appState, int localCastState, int livePushState,
                                   int livePullState, int uibcState, int classRecordState, int qrShareState,
                                   int screenState)
    : PopupWidget(nullptr) {
    Q_UNUSED(parent);  // a popup of its own; the owner deletes it
    m_group = new QButtonGroup(this);
    // A button group is exclusive by default; here it serves to map clicks to ids, not to hold a
    // choice.
    m_group->setExclusive(false);
    auto* content = new KRWidget();
    content->setObjectName(QStringLiteral("MoreSelectWidget"));
    content->setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("more_select_widget.qss")));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kRowSpacing);

    const FeatureSupport feature = AppManager::DefaultManager()->GetDataCenter()->GetFeatureSupport();
    bool live = false;
    // One enabled bit of the list is enough to show the live tile.
    for (int bit : kLiveFeatureBits) live = live || feature.IsFeature11Enable(bit);

    AddTitle(column, 1218);
    QHBoxLayout* row1 = AddRow(column, 5);
    if (live) AddButton(0, row1, 10, "live-btn", 530);
    // State 0 takes the first caption and state 1 the second, while the id stays 1 for both.
    if (TwoStates(livePushState)) AddButton(0, row1, 1, "rtmp-btn", livePushState == 0 ? 744 : 747);
    if (TwoStates(livePullState)) AddButton(0, row1, 2, "rtmp-pull-btn", livePullState == 0 ? 745 : 749);
    if (appState != -1) AddButton(0, row1, 0, "app-btn", 521);
    if (TwoStates(localCastState)) AddButton(0, row1, 3, "localcast-btn", localCastState == 0 ? 523 : 522);
    if (classRecordState != -1) AddButton(0, row1, 11, "recordclass-btn", 531);
    EndRow(row1);

    AddTitle(column, 1219);
    QHBoxLayout* row2 = AddRow(column, 10);
    if (qrShareState != -1) AddButton(1, row2, 5, "qrshare-btn", 1181);
    AddButton(1, row2, 15, "bookmark-btn", 1513);
    EndRow(row2);

    AddTitle(column, 1220);
    QHBoxLayout* row3 = AddRow(column, 5);
    AddButton(2, row3, 16, "device-btn", 1514);
    AddButton(2, row3, 6, "volume-btn", 526);
    AddButton(2, row3, 4, "storage-btn", 524);
    if (screenState != -1) AddButton(2, row3, 12, "screen-btn", 533);
    if (TwoStates(uibcState)) {
        AddButton(2, row3, 7, "uibc-btn", uibcState == 0 ? 529 : 528);
        // The lookup by id works only after AddButton has registered id 7 in the group; before
        // that it would return null.
        m_group->button(7)->setToolTip(kr::Text(kTouchControlTip));
    }
    AddButton(2, row3, 8, "setting-btn", 527);
    AddButton(2, row3, 9, "about-btn", 8);
    EndRow(row3);

    GetContainer()->AddWidget(content);
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &MoreSelectWidget::menuClicked);
}

MoreSelectWidget::~MoreSelectWidget() = default;

// Callers count sections from 1, while AddButton is given 0 to 2. A number outside 1 to 3 gives an
// empty list.
QList<int> MoreSelectWidget::SectionIds(int section) const {
    return section >= 1 && section <= 3 ? m_sections[section - 1] : QList<int>();
}

void MoreSelectWidget::AddTitle(QVBoxLayout* column, int textId) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kTitleSpacing);
    row->addSpacing(kTitleSpacing);
    row->addStretch();
    auto line = [] {
        auto* label = new QLabel();
        label->setObjectName(QStringLiteral("line-label"));
        label->setFrameStyle(QFrame::Box | QFrame::Raised);
        return label;
    };
    // Both lines have the same stretch factor, so they share the free width equally and the title
    // stays centred between them.
    row->addWidget(line(), 1);
    auto* title = new QLabel(kr::Text(textId));
    title->setObjectName(QStringLiteral("title-label"));
    row->addWidget(title);
    row->addWidget(line(), 1);
    row->addStretch();
    row->addSpacing(kTitleSpacing);
    column->addLayout(row);
}

// The buttons end where the section lines above them end: a row as wide as the menu would
// otherwise reach past the lines by the lines' own inset.
void MoreSelectWidget::EndRow(QHBoxLayout* row) {
    // The stretch pushes the fixed-size tiles to the left, so this has to follow the last
    // AddButton of the row.
    row->addStretch();
    row->addSpacing(kTitleSpacing);
}

QHBoxLayout* MoreSelectWidget::AddRow(QVBoxLayout* column, int spacing) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addSpacing(kTitleSpacing);
    // Attached before it is filled, so that widgets added to the row later become children of the
    // content widget.
    column->addLayout(row);
    return row;
}

void MoreSelectWidget::AddButton(int section, QHBoxLayout* row, int id, const char* name, int textId) {
    auto* button = new QPushButton(kr::Text(textId));
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    m_group->addButton(button, id);
    // The button becomes a child of the styled content here, which must happen before it is
    // polished and measured below.
    row->addWidget(button);
    // Every tile has one size: a longer caption takes two lines, and a word that still does not
    // fit is set a size smaller. The caption is measured in the menu's own font, known once the
    // button is polished.
    const QString caption = button->text();
    button->ensurePolished();
    button->setText(KRTextWrap::TwoLines(caption, button->fontMetrics(), kCaptionWidth));
    if (!FitsTile(button)) {
        button->setProperty("compact", true);
        button->style()->unpolish(button);
        // Setting a property does not make Qt evaluate the style sheet again; unpolish and polish
        // do. The original caption is then wrapped afresh, since the changed font may break it
        // elsewhere.
        button->style()->polish(button);
        button->setText(KRTextWrap::TwoLines(caption, button->fontMetrics(), kCaptionWidth));
    }
    m_sections[section].append(id);
}
