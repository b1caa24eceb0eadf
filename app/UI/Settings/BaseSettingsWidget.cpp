#include "BaseSettingsWidget.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QStringList>
#include <QVBoxLayout>

#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "KRToast.h"
#include "LineFirstLabel.h"
#include "PushComboBox.h"
#include "ScrollFade.h"

namespace {
// Between the forms of a page: a section break, twice the gap between rows.
constexpr int kSectionGaps = 2;
// Ours: a title wider than this keeps its own width, so that one long title does not push every
// description of the page to the right.
constexpr int kWidestTitleColumn = 220;
// Ours: the narrowest combo column, as wide as the longest usual caption ("Mirror the first output"),
// so that the same combos keep one width on every page and in every state of a page.
constexpr int kNarrowestComboColumn = 180;
// The combo's own minimum (its style sheet's), kept before the page widens it.
const char kOwnMinimumWidth[] = "own-minimum-width";

bool HasDescriptionBeside(KRFormItem* row) {
    const QLabel* title = row->TitleLabel();
    const QLabel* description = row->DescriptionLabel();
    return title && description && description->objectName() == QLatin1String("description-right") &&
           !title->text().isEmpty() && !description->text().isEmpty() &&
           !(row->IconLabel() && !row->IconLabel()->isHidden());
}
}  // namespace

BaseSettingsWidget::BaseSettingsWidget(SettingsWidgetCallback* callback) : KRContainer(nullptr), m_callback(callback) {
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    QScroller::grabGesture(m_scrollArea, QScroller::TouchGesture);
    m_content = new KRWidget(this);
    m_content->setObjectName(QStringLiteral("settings-content"));
    // The content of the page: its first-level rows start on the page margin.
    m_content->setProperty("page", true);
    // Rows that appear, go or change their text ask the content for a new layout: the columns follow.
    m_content->installEventFilter(this);
    PageLayout();
    m_scrollArea->setWidget(m_content);
    new ScrollFade(m_scrollArea, KRTheme::Color("surface-alt"));
    AddWidget(m_scrollArea);
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("settings_widget.qss")));
    KRProgressHUD::showHUDInWidget(LoadingHost(), kLoadingGraceMs);
}

BaseSettingsWidget::~BaseSettingsWidget() {
    m_callback = nullptr;
    KRProgressHUD::hideHUDForWidget(this);
    KRProgressHUD::hideHUDForWidget(LoadingHost());
}

QVBoxLayout* BaseSettingsWidget::ContentLayout() {
    if (!m_contentLayout) {
        m_contentLayout = new QVBoxLayout;
        const int margin = KRTheme::PageMargin();
        m_contentLayout->setContentsMargins(margin, margin, margin, margin);
        m_contentLayout->setSpacing(kSectionGaps * KRTheme::Gap());
    }
    return m_contentLayout;
}

QVBoxLayout* BaseSettingsWidget::PageLayout() {
    if (!m_pageLayout) {
        m_pageLayout = new QVBoxLayout(m_content);
        m_pageLayout->setContentsMargins(0, 0, 0, 0);
        m_pageLayout->addLayout(ContentLayout());
        m_pageLayout->addStretch();
    }
    return m_pageLayout;
}

void BaseSettingsWidget::AddForm(QWidget* form) {
    if (!form) return;
    ContentLayout()->addWidget(form);
    ShowWithPage(form);
    AlignColumns();
}

void BaseSettingsWidget::AlignColumns() {
    QList<LineFirstLabel*> titles;
    QList<PushComboBox*> combos;
    int titleColumn = 0;
    int comboColumn = 0;
    for (KRFormItem* row : m_content->findChildren<KRFormItem*>()) {
        if (!row->isVisibleTo(m_content)) continue;
        auto* title = qobject_cast<LineFirstLabel*>(row->TitleLabel());
        if (title && HasDescriptionBeside(row)) {
            title->ensurePolished();
            const int width = title->LineSize().width();
            if (width <= kWidestTitleColumn) {
                titleColumn = qMax(titleColumn, width);
                titles.append(title);
            } else {
                title->SetColumnWidth(0);
            }
        } else if (title) {
            title->SetColumnWidth(0);
        }
        if (PushComboBox* combo = row->ComboButton()) {
            combo->ensurePolished();
            if (!combo->property(kOwnMinimumWidth).isValid()) combo->setProperty(kOwnMinimumWidth, combo->minimumWidth());
            comboColumn = qMax(comboColumn, qMax(combo->sizeHint().width(), combo->property(kOwnMinimumWidth).toInt()));
            combos.append(combo);
        }
    }
    if (!titles.isEmpty() && !m_sharedColumnTitles.isEmpty()) {
        // The shared titles are measured as this page's titles measure themselves, in their font.
        LineFirstLabel probe;
        probe.setWordWrap(true);
        probe.setFont(titles.first()->font());
        probe.setContentsMargins(titles.first()->contentsMargins());
        for (const QString& shared : m_sharedColumnTitles) {
            probe.setText(shared);
            const int width = probe.LineSize().width();
            if (width <= kWidestTitleColumn) titleColumn = qMax(titleColumn, width);
        }
    }
    // The titles of the column ask for its width, so that their descriptions start together.
    for (LineFirstLabel* title : titles) title->SetColumnWidth(titleColumn);
    if (!combos.isEmpty()) comboColumn = qMax(comboColumn, kNarrowestComboColumn);
    for (PushComboBox* combo : combos) combo->setMinimumWidth(comboColumn);
}

void BaseSettingsWidget::ShowWithPage(QWidget* child) {
    // A layout shows a child added to a shown page only with a queued call: until then the page
    // would have a hole where the child goes.
    if (isVisible() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

QVariant BaseSettingsWidget::GetData(int key) { return m_callback ? m_callback->GetData(key) : QVariant(); }

bool BaseSettingsWidget::ChangeData(int key, QVariant value) {
    return m_callback ? m_callback->ChangeData(key, value) : false;
}

KRFormItem* BaseSettingsWidget::FindItem(int key) const {
    for (KRForm* form : findChildren<KRForm*>()) {
        for (KRFormItem* item : form->findChildren<KRFormItem*>()) {
            if (item->ItemData().key == key) return item;
        }
    }
    return nullptr;
}

void BaseSettingsWidget::SetItemHidden(int key, bool hidden) {
    if (KRFormItem* item = FindItem(key)) item->SetItemHidden(hidden);
}

void BaseSettingsWidget::SetItemEnabled(int key, bool enabled) {
    if (KRFormItem* item = FindItem(key)) item->setEnabled(enabled);
}

QWidget* BaseSettingsWidget::LoadingHost() {
    QWidget* parent = parentWidget();
    if (parent && parent->parentWidget()) return parent->parentWidget();
    return this;
}

void BaseSettingsWidget::ShowLoading() { KRProgressHUD::showHUDInWidget(LoadingHost(), kLoadingGraceMs); }

void BaseSettingsWidget::HideLoading() {
    KRProgressHUD::hideHUDForWidget(this);
    KRProgressHUD::hideHUDForWidget(LoadingHost());
}

void BaseSettingsWidget::ShowWarningToast(const QString& text) {
    showOVToastInWidget(this, text, QPixmap(QStringLiteral(":/icon_warning.png")), 3);
}

void BaseSettingsWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) HideLoading();
    KRFormItem* item = FindItem(key);
    if (!item) return;
    switch (item->ItemData().type) {
        case KRFormItemSwitch:
        case KRFormItemCheck:
            item->SetChecked(value.toBool());
            break;
        case KRFormItemCombo:
            if (value.type() == QVariant::String) {
                item->SetText(value.toString());
            } else if (value.canConvert<int>() && value.type() != QVariant::StringList) {
                item->SetCurrentIndex(value.toInt());
            } else if (value.canConvert<QStringList>()) {
                item->SetOptions(value.toStringList(), 0);
            }
            break;
        case KRFormItemText:
        case KRFormItemEdit:
            item->SetText(value.toString());
            break;
        case KRFormItemTrigger:
        case KRFormItemAction:
            item->SetDescription(value.toString());
            break;
        default:
            break;
    }
}

void BaseSettingsWidget::OnChangeDataSucceed(int, QVariant) { HideLoading(); }

void BaseSettingsWidget::OnChangeDataFailed(int, QVariant) { HideLoading(); }

void BaseSettingsWidget::showEvent(QShowEvent* event) {
    KRContainer::showEvent(event);
    AlignColumns();
    if (m_callback) m_callback->OnPageShown();
}

bool BaseSettingsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) AlignColumns();
    return KRContainer::eventFilter(watched, event);
}

void BaseSettingsWidget::hideEvent(QHideEvent* event) {
    KRContainer::hideEvent(event);
    if (m_callback) m_callback->OnPageHidden();
}

void BaseSettingsWidget::KRFormButtonClicked(KRForm* form, KRFormItem* item) {
    qDebug() << "ButtonClicked" << form << item;
}
void BaseSettingsWidget::KRFormShowEditWidget(KRForm* form, KRFormItem* item) {
    qDebug() << "ShowEditWidget" << form << item;
}
void BaseSettingsWidget::KRFormValueChanged(KRForm* form, KRFormItem* item) {
    qDebug() << "ValueChanged" << form << item;
}
void BaseSettingsWidget::KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) {
    qDebug() << "KRFormCurrentItemChanged" << form << item;
}
void BaseSettingsWidget::KRFormCommboxClicked(KRForm* form, KRFormItem* item) {
    qDebug() << "KRFormCommboxClicked" << form << item;
}
void BaseSettingsWidget::KRFormToggled(KRForm* form, KRFormItem* item) {
    qDebug() << "KRFormToggled" << form << item;
}
void BaseSettingsWidget::KRFormActivated(KRForm* form, KRFormItem* item) {
    qDebug() << "KRFormItemActivated" << form << item;
}
