#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"

#include "KRMessageBox.h"

// The time and language page: the box's language, its date and time (by hand or set by the box
// itself), the 12- or 24-hour clock and its time zone.
class TimeSettingsWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kLanguageKey = 2;
    static constexpr int kLanguagesKey = 3;
    static constexpr int kAutoDateTimeKey = 62;
    static constexpr int kAutoZoneKey = 63;
    static constexpr int kDateKey = 64;
    static constexpr int kTimeKey = 65;
    static constexpr int kHour24Key = 66;
    static constexpr int kZoneKey = 67;
    static constexpr int kZonesKey = 68;

    explicit TimeSettingsWidget(SettingsWidgetCallback* callback);
    ~TimeSettingsWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    // A failed or refused load: the indicator goes and the reason shows; the page stays as it was.
    void ShowFailure(const QString& reason);

    KRForm* LanguageForm() const { return m_languageForm; }
    KRForm* DateTimeForm() const { return m_dateTimeForm; }
    KRForm* DateTimeRows() const { return m_dateTimeRows; }
    KRForm* ZoneForm() const { return m_zoneForm; }
    KRMessageBox* EditDialog() const { return m_editDialog; }

    // The texts the date and time rows show.
    static QString DateText(const QDate& date);
    static QString TimeText(const QTime& time, bool hour24);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KRFormItemData Row(int key, int type, int title);
    KRFormItemData ComboRow(int key, int title, int optionsKey);
    void DeleteForms();
    // The date and the time buttons stand one above the other: one width for both.
    void AlignEditButtons();
    void OpenEditDialog(int key);
    void OnEditDialogClosed();

    // The inner form lives in a row of the outer one, so it goes with it: both are guarded.
    QPointer<KRForm> m_languageForm;
    QPointer<KRForm> m_dateTimeForm;
    QPointer<KRForm> m_dateTimeRows;
    QPointer<KRForm> m_zoneForm;
    QPointer<KRMessageBox> m_editDialog;
    QPointer<QWidget> m_editWidget;
};
