#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "KRMessageBox.h"

#include "AppVerDisplayWidget.h"
class QPushButton;

// The detail page of one installed app: its sizes, clearing its data or cache, and its update page.
class AppDetailWidget : public BaseSettingsWidget {
    Q_OBJECT
public:

    explicit AppDetailWidget(SettingsWidgetCallback* callback);

    void SetClearingOffered(bool offered) { m_clearingOffered = offered; }

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormShowEditWidget(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;
    void KRFormValueChanged(KRForm* form, KRFormItem* item) override;

    AppVerDisplayWidget* Header() const { return m_header; }
    QPushButton* ReturnButton() const { return m_return; }
    KRMessageBox* ClearDataQuestion() const { return m_question; }

signals:
    void returnButtonClicked();

private:
    void OnQuestionClosed();
    // The two clear buttons, one under the other, take the wider one's width.
    QList<QPushButton*> ClearButtons() const;

    bool m_clearingOffered = true;
    QPointer<AppVerDisplayWidget> m_header;
    QPointer<KRForm> m_sizesForm;
    QPointer<KRForm> m_pageForm;
    QPointer<KRForm> m_updateForm;
    QPushButton* m_return = nullptr;
    QPointer<KRMessageBox> m_question;
};
