/*
 * Declares a settings row that owns a copy of its record, the controls built from it and a pointer
 * to the receiver of its reports. The record's type decides which control members are filled; the
 * others stay null. Pages change a shown row through the setters, which update record and control
 * together, and read the outcome from ItemData().
 */
#pragma once

#include "KRFormItemData.h"
#include "KRWidget.h"

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class PushComboBox;

// One row of a settings form, built from a KRFormItemData record: icon, title and description on
// the left, the control of its type on the right.
class KRFormItem : public KRWidget {
    Q_OBJECT
public:
    // What a row reports to its form.
    class KRFormItemCallback {
    public:
        virtual ~KRFormItemCallback() = default;
        virtual void KRFormItemButtonClicked(KRFormItem* item) = 0;
        virtual void KRFormItemShowEditWidget(KRFormItem* item) = 0;
        virtual void KRFormItemValueChanged(KRFormItem* item) = 0;
        virtual void KRFormItemToggled(KRFormItem* item) = 0;
        virtual void KRFormItemActivated(KRFormItem* item) = 0;
        virtual void KRFormItemCommboxClicked(KRFormItem* item) = 0;
    };

    // Copies data, so later changes to the caller's record have no effect here. The callback may
    // be null, which silences the row; otherwise it must outlive the row, as the plain pointer is
    // kept.
    KRFormItem(const KRFormItemData& data, KRFormItemCallback* callback, QWidget* parent = nullptr);

    // Gives write access to the record, but writing to it does not touch the controls; use the
    // setters for what is on screen.
    KRFormItemData& ItemData() { return m_data; }

    void SetChecked(bool on);
    void SetText(const QString& text);
    void SetDescription(const QString& text);
    void SetOptions(const QStringList& options, int index);
    void SetCurrentIndex(int index);
    void SetButtonImages(const QString& normal, const QString& hover, const QString& pressed);
    void SetEditTextColor(const QString& colour);
    void SetItemHidden(bool hidden);

    // The row's controls (null when its type has none).
    QRadioButton* CheckButton() const { return m_checkButton; }
    QRadioButton* SwitchButton() const { return m_switchButton; }
    PushComboBox* ComboButton() const { return m_combo; }
    QPushButton* ImageButton() const { return m_imageButton; }
    QPushButton* EditButton() const { return m_editButton; }
    QPushButton* TriggerButton() const { return m_triggerButton; }
    // Filled for text rows, and for trigger rows that were built with a text.
    QLabel* TextLabel() const { return m_textLabel; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QLabel* DescriptionLabel() const { return m_descriptionLabel; }
    QLabel* IconLabel() const { return m_iconLabel; }
    QLabel* BadgeLabel() const { return m_badgeLabel; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void FillCombo();
    void TakeBackFromCombo();
    void ShowComboText(const QString& text);

    // These three take the member by reference: they fill it if it is null and otherwise return
    // what it holds.
    QLabel* Label(QLabel*& member, const QString& name);
    QPushButton* Button(QPushButton*& member, const QString& name);
    QRadioButton* Radio(QRadioButton*& member, const QString& name);

    KRFormItemData m_data;
    KRFormItemCallback* m_callback = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QHBoxLayout* m_rightLayout = nullptr;
    // Exists only when the description stands under the title.
    QVBoxLayout* m_textLayout = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QLabel* m_badgeLabel = nullptr;
    QPushButton* m_imageButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_triggerButton = nullptr;
    QRadioButton* m_checkButton = nullptr;
    QRadioButton* m_switchButton = nullptr;
    PushComboBox* m_combo = nullptr;
};
