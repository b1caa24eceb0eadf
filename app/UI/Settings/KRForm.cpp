/*
 * Stacks settings rows built from records and turns what they report into calls on the page's
 * callback, with the form added. SetItems() makes the rows; switches, combos and buttons then
 * report through the KRFormItem... overrides, while check rows go through one exclusive
 * QButtonGroup into OnCheckClicked(). m_currentId keeps the last known choice, because the group
 * has already moved its check when a click is reported.
 */
#include "KRForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

KRForm::KRForm(KRFormCallback* callback) : KRWidget(nullptr), m_callback(callback) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    // Headings of a form stand centred over its rows.
    m_title->setAlignment(Qt::AlignCenter);
    m_title->hide();
    m_layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_layout->addLayout(RowsLayout());
    // Never shorter than its rows; narrower than their preferred width when the page is narrow,
    // where long descriptions wrap instead of making the page scroll sideways.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QVBoxLayout* KRForm::RowsLayout() {
    if (!m_rows) {
        m_rows = new QVBoxLayout;
        m_rows->setContentsMargins(0, 0, 0, 0);
    }
    return m_rows;
}

QButtonGroup* KRForm::Group() {
    if (!m_group) {
        m_group = new QButtonGroup(this);
        m_group->setExclusive(true);
        connect(m_group, &QButtonGroup::idClicked, this, &KRForm::OnCheckClicked);
    }
    return m_group;
}

// m_items holds the records of the latest call alone, while m_rowList and m_checkRows grow with
// each call.
void KRForm::SetItems(const QList<KRFormItemData>& items) {
    m_items = items;
    QButtonGroup* group = Group();
    const bool blocked = group->blockSignals(true);
    for (const KRFormItemData& data : items) {
        auto* row = new KRFormItem(data, this, this);
        if (data.hidden) row->SetItemHidden(true);
        RowsLayout()->addWidget(row);
        m_rowList.append(row);
        if (data.type == KRFormItemCheck) {
            // The id is the row's position in m_checkRows, so the button is added before the
            // append. Records switch, check, check give the ids 0 and 1; a later call goes on with
            // 2.
            group->addButton(row->CheckButton(), m_checkRows.size());
            m_checkRows.append(row);
        }
    }
    group->blockSignals(blocked);
    // Takes over a choice preset in the records without reporting it; -1 when none is on.
    m_currentId = group->checkedId();
}

void KRForm::SetTitle(const QString& title) {
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void KRForm::SetSpacing(int spacing) { RowsLayout()->setSpacing(spacing); }

QList<KRFormItem*> KRForm::Items() const { return findChildren<KRFormItem*>(); }

// Records that leave value unset carry -1, so FindItem(-1) returns the first of those.
KRFormItem* KRForm::FindItem(int value) const {
    for (KRFormItem* item : Items()) {
        if (item->ItemData().value == value) return item;
    }
    return nullptr;
}

int KRForm::CheckedId() const { return m_group ? m_group->checkedId() : -1; }

KRFormItem* KRForm::CheckRow(int id) const { return id >= 0 && id < m_checkRows.size() ? m_checkRows.at(id) : nullptr; }

void KRForm::SetCheckedId(int id) {
    if (CheckedId() == id) return;
    QButtonGroup* group = Group();
    const bool blocked = group->blockSignals(true);
    // Clearing the old row explicitly lets SetCheckedId(-1) end with no row checked; the exclusive
    // group by itself would keep one.
    if (KRFormItem* old = CheckRow(CheckedId())) old->SetChecked(false);
    if (KRFormItem* row = CheckRow(id)) row->SetChecked(true);
    m_currentId = id;
    group->blockSignals(blocked);
}

void KRForm::OnCheckClicked(int id) {
    KRFormItem* row = CheckRow(id);
    if (!row) return;
    if (id == m_currentId) {
        row->SetChecked(true);
        if (m_callback) m_callback->KRFormToggled(this, row);
        return;
    }
    // The old row comes from m_currentId, since CheckedId() already gives the clicked one.
    if (KRFormItem* old = CheckRow(m_currentId)) old->SetChecked(false);
    row->SetChecked(true);
    m_currentId = id;
    if (m_callback) m_callback->KRFormCurrentItemChanged(this, row);
}

void KRForm::KRFormItemButtonClicked(KRFormItem* item) {
    if (m_callback) m_callback->KRFormButtonClicked(this, item);
}

void KRForm::KRFormItemShowEditWidget(KRFormItem* item) {
    if (m_callback) m_callback->KRFormShowEditWidget(this, item);
}

// A new choice toggles two check rows, the old and the new; leaving them out here gives the page
// the single report of OnCheckClicked().
void KRForm::KRFormItemValueChanged(KRFormItem* item) {
    if (m_callback && item->ItemData().type != KRFormItemCheck) m_callback->KRFormValueChanged(this, item);
}

void KRForm::KRFormItemToggled(KRFormItem* item) {
    if (m_callback) m_callback->KRFormToggled(this, item);
}

void KRForm::KRFormItemActivated(KRFormItem* item) {
    if (m_callback && item->ItemData().type == KRFormItemCombo) m_callback->KRFormActivated(this, item);
}

void KRForm::KRFormItemCommboxClicked(KRFormItem* item) {
    if (m_callback) m_callback->KRFormCommboxClicked(this, item);
}
