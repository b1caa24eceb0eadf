#pragma once

#include <QList>

#include "KRFormItem.h"
#include "KRWidget.h"

class QButtonGroup;
class QLabel;
class QVBoxLayout;

// A block of settings rows under an optional centred title. Check rows form one exclusive group
// whose ids are their positions among the form's check rows.
class KRForm : public KRWidget, public KRFormItem::KRFormItemCallback {
    Q_OBJECT
public:
    // What a form reports to its page.
    class KRFormCallback {
    public:
        virtual ~KRFormCallback() = default;
        virtual void KRFormButtonClicked(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormShowEditWidget(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormValueChanged(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormCurrentItemChanged(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormCommboxClicked(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormToggled(KRForm* form, KRFormItem* item) = 0;
        virtual void KRFormActivated(KRForm* form, KRFormItem* item) = 0;
    };

    explicit KRForm(KRFormCallback* callback);

    // Appends one row per record (rows of an earlier call stay).
    void SetItems(const QList<KRFormItemData>& items);
    void SetTitle(const QString& title);
    void SetSpacing(int spacing);

    // Every row below the form.
    QList<KRFormItem*> Items() const;
    // The first row whose record value (not key) equals value.
    KRFormItem* FindItem(int value) const;
    int CheckedId() const;
    // Makes the check row of id the current one without reporting it.
    void SetCheckedId(int id);

    QLabel* TitleLabel() const { return m_title; }

    void KRFormItemButtonClicked(KRFormItem* item) override;
    void KRFormItemShowEditWidget(KRFormItem* item) override;
    void KRFormItemValueChanged(KRFormItem* item) override;
    void KRFormItemToggled(KRFormItem* item) override;
    void KRFormItemActivated(KRFormItem* item) override;
    void KRFormItemCommboxClicked(KRFormItem* item) override;

private:
    QVBoxLayout* RowsLayout();
    QButtonGroup* Group();
    KRFormItem* CheckRow(int id) const;
    void OnCheckClicked(int id);

    KRFormCallback* m_callback = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_title = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<KRFormItemData> m_items;
    QList<KRFormItem*> m_rowList;
    QList<KRFormItem*> m_checkRows;
    int m_currentId = -1;
};
