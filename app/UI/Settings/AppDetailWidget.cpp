/*
 * Builds one app's detail page from the record its callback hands over, and sends the clear and
 * update choices back through ChangeData. A kAllKey update tears down the header and the forms and
 * builds them anew; a row's own key changes just that row's text. A clear that was accepted shows
 * the loading indicator until its success or failure call, or a full rebuild, hides it.
 * SetClearingOffered has to come before the rebuild, where the clear rows are added or left out.
 */
#include "AppDetailWidget.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppSettingsKeys.h"
#include "AppVerDisplayWidget.h"
#include "CommonApi.h"
#include "KRForm.h"
#include "KRFormItem.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "KRUnitText.h"

using namespace AppSettingsKeys;

namespace {
using kr::Text;
constexpr int kReturnSpacing = 10;
}  // namespace

AppDetailWidget::AppDetailWidget(SettingsWidgetCallback* callback) : BaseSettingsWidget(callback) {}

void AppDetailWidget::UpdateItem(int key, QVariant value) {
    if (key == kAllKey) {
        // These are QPointers: the first build deletes null, and a form that already went with its
        // parent is not deleted twice.
        delete m_sizesForm.data();
        delete m_pageForm.data();
        delete m_updateForm.data();
        delete m_header.data();

        const AppInfo app = GetData(kApp).value<AppInfo>();
        m_header = new AppVerDisplayWidget(this);
        m_header->SetAppInfo(app);
        // Position 0 puts the header above the content layout, which holds the forms.
        PageLayout()->insertWidget(0, m_header);

        QList<KRFormItemData> sizes;
        auto sizeRow = [](int type, int title, const QString& size) {
            KRFormItemData row;
            row.type = type;
            row.title = Text(title);
            row.description = size;
            row.descriptionBelow = 1;
            return row;
        };
        sizes.append(sizeRow(KRFormItemText, 302, KRUnitText::SizeFromText(app.TotalSize())));
        sizes.append(sizeRow(KRFormItemText, 303, KRUnitText::SizeFromText(app.TotalCodeSize())));
        if (m_clearingOffered) {
            KRFormItemData data = sizeRow(KRFormItemAction, 304, KRUnitText::SizeFromText(app.TotalDataSize()));
            data.key = kClearData;
            data.text = Text(306);
            // With a data size of 0 the row stays, but its button is disabled.
            data.enabled = app.GetDataSize() != 0;
            sizes.append(data);
            KRFormItemData cache = sizeRow(KRFormItemAction, 305, KRUnitText::SizeFromText(app.TotalCacheSize()));
            cache.key = kClearCache;
            cache.text = Text(307);
            cache.enabled = app.GetCacheSize() != 0;
            sizes.append(cache);
        }
        m_sizesForm = new KRForm(this);
        m_sizesForm->SetSpacing(0);
        m_sizesForm->SetItems(sizes);
        // Has to follow SetItems, since ClearButtons finds the buttons through the form's rows.
        if (m_clearingOffered) KRTheme::ShareWidth(ClearButtons());

        KRFormItemData holder;
        holder.type = KRFormItemRowWidget;
        holder.widget = m_sizesForm;
        m_pageForm = new KRForm(this);
        m_pageForm->SetItems({holder});
        AddForm(m_pageForm);

        KRFormItemData update;
        update.type = KRFormItemTrigger;
        update.key = kUpdate;
        update.title = Text(151);
        update.badge = GetData(kHasUpdate).toBool() ? 1 : 2;
        m_updateForm = new KRForm(this);
        m_updateForm->SetTitle(Text(123));
        m_updateForm->SetItems({update});
        AddForm(m_updateForm);

        // Made once and kept through rebuilds. PageLayout already ends in a stretch, so what is
        // added here lands at the bottom of the page.
        if (!m_return) {
            m_return = new QPushButton(Text(4), this);
            m_return->setObjectName(QStringLiteral("return"));
            m_return->setProperty("role", QStringLiteral("secondary"));
            // The same button as the upgrade page's return button: one scale and width in the window.
            KRTheme::SizeButton(m_return, KRTheme::ButtonSize::Dialog);
            connect(m_return, &QPushButton::clicked, this, &AppDetailWidget::returnButtonClicked);
            PageLayout()->addWidget(m_return, 0, Qt::AlignHCenter);
            PageLayout()->addSpacing(kReturnSpacing);
        }
    }
    // For kAllKey the base class hides the loading indicator; for a row's key it sets that row's
    // text.
    BaseSettingsWidget::UpdateItem(key, value);
}

void AppDetailWidget::KRFormShowEditWidget(KRForm*, KRFormItem* item) {
    const int key = item->ItemData().key;
    if (key == kClearData) {
        // One question at a time: another request while the box exists is ignored.
        if (m_question) return;
        m_question = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::Ok | QMessageBox::Cancel, this);
        m_question->setTitle(Text(309));
        m_question->setMessage(Text(310));
        m_question->setDestructive();
        connect(m_question, &KRMessageBox::accepted, this, [this] {
            if (ChangeData(kClearData, QVariant())) ShowLoading();
        });
        // Queued, because OnQuestionClosed deletes the box, which must not happen while the box is
        // still emitting this signal.
        connect(m_question, &KRMessageBox::closed, this, &AppDetailWidget::OnQuestionClosed, Qt::QueuedConnection);
        m_question->open();
    } else if (key == kClearCache) {
        if (ChangeData(kClearCache, QVariant())) ShowLoading();
    }
}

QList<QPushButton*> AppDetailWidget::ClearButtons() const {
    QList<QPushButton*> buttons;
    // Before the first build there is no form, and the list is empty.
    if (!m_sizesForm) return buttons;
    for (KRFormItem* item : m_sizesForm->Items()) {
        const int key = item->ItemData().key;
        if ((key == kClearData || key == kClearCache) && item->EditButton()) buttons.append(item->EditButton());
    }
    return buttons;
}

// Frees the box and clears the pointer, so that the next click on the clear button can ask again.
void AppDetailWidget::OnQuestionClosed() {
    delete m_question.data();
    m_question = nullptr;
}

// The result of ChangeData is not needed: opening the update page has no answer to wait for.
void AppDetailWidget::KRFormToggled(KRForm*, KRFormItem* item) {
    if (item->ItemData().key == kUpdate) ChangeData(kUpdate, QVariant());
}

void AppDetailWidget::KRFormValueChanged(KRForm*, KRFormItem*) {}

void AppDetailWidget::OnChangeDataSucceed(int key, QVariant value) {
    HideLoading();
    // An action row shows its value as the description, so the cleared row reads as size 0 without
    // a rebuild.
    if (key == kClearData || key == kClearCache) UpdateItem(key, KRUnitText::Size(0));
}

// The value carries the text for the user, either the box's message or the reason the call failed.
void AppDetailWidget::OnChangeDataFailed(int, QVariant value) {
    HideLoading();
    ShowWarningToast(value.toString());
}
