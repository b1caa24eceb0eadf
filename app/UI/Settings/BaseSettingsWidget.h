#pragma once

#include <QStringList>
#include <QVariant>

#include "KRContainer.h"
#include "KRForm.h"

class QScrollArea;
class QVBoxLayout;
class KRWidget;

// Base of every settings page: forms of rows in a touch-scrollable area, the loading indicator
// from construction until the page's data has arrived (key kSettingsAllKey), and the calls to the
// page's controller through SettingsWidgetCallback.
class BaseSettingsWidget : public KRContainer, public KRForm::KRFormCallback {
    Q_OBJECT
public:
    // The key that means "the page's data arrived or changed as a whole"; never a row key.
    static constexpr int kAllKey = 0xFFFF;
    // Grace time of the loading indicator.
    static constexpr int kLoadingGraceMs = 500;

    // What a page asks of its controller.
    class SettingsWidgetCallback {
    public:
        virtual ~SettingsWidgetCallback() = default;
        virtual QVariant GetData(int key) = 0;
        virtual bool ChangeData(int key, QVariant value) = 0;
        virtual void OnPageShown() = 0;
        virtual void OnPageHidden() {}
    };

    explicit BaseSettingsWidget(SettingsWidgetCallback* callback);
    ~BaseSettingsWidget() override;

    void AddForm(QWidget* form);
    // Shows a child just put into one of the page's layouts now, when the page is shown (unless
    // the child was hidden on purpose).
    void ShowWithPage(QWidget* child);
    QVBoxLayout* ContentLayout();
    QVBoxLayout* PageLayout();

    QVariant GetData(int key);
    bool ChangeData(int key, QVariant value);

    // The first row with this key in any form below the page (child order).
    KRFormItem* FindItem(int key) const;
    void SetItemHidden(int key, bool hidden);
    void SetItemEnabled(int key, bool enabled);

    // Where the loading indicator and the page's dialogs go: the grand-parent, else the page.
    QWidget* LoadingHost();
    void ShowLoading();
    void HideLoading();

    // The warning toast of the settings pages (shown also for an empty text).
    void ShowWarningToast(const QString& text);

    virtual void UpdateItem(int key, QVariant value);
    virtual void OnChangeDataSucceed(int key, QVariant value);
    virtual void OnChangeDataFailed(int key, QVariant value);

    QScrollArea* ScrollArea() const { return m_scrollArea; }

    void KRFormButtonClicked(KRForm* form, KRFormItem* item) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;
    void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) override;
    void KRFormCommboxClicked(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormActivated(KRForm* form, KRFormItem* item) override;

    // Lines up the page's rows: the descriptions beside their titles start at one x, and the combo
    // buttons are as wide as the widest, so that they start at one x too.
    void AlignColumns();

protected:
    // Titles of sibling pages whose description column this page shares: the column is at least
    // as wide as the widest of them, so that moving between those pages keeps the column still.
    void SetSharedColumnTitles(const QStringList& titles) { m_sharedColumnTitles = titles; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsWidgetCallback* m_callback = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    KRWidget* m_content = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QStringList m_sharedColumnTitles;
};
