#pragma once

#include <QPointer>

#include "BaseSettingsWidget.h"
#include "CommonApi.h"

#include "KRMessageBox.h"
#include "RtmpEditWidget.h"

// The RTMP page: the box's push and pull servers as two lists, each with its add row; a row opens
// its server's dialog, its button deletes it after a question.
class SettingRTMPServerWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kPushKey = 89;
    static constexpr int kPushChangedKey = 90;
    static constexpr int kPushAddKey = 91;
    static constexpr int kPushDeleteKey = 92;
    static constexpr int kPullKey = 93;
    static constexpr int kPullChangedKey = 94;
    static constexpr int kPullAddKey = 95;
    static constexpr int kPullDeleteKey = 96;
    // The key the controller answers with the box's RTMP flag (ours: it is no row).
    static constexpr int kFeatureKey = 97;

    explicit SettingRTMPServerWidget(SettingsWidgetCallback* callback);
    ~SettingRTMPServerWidget() override;

    void UpdateItem(int key, QVariant value) override;
    void OnChangeDataSucceed(int key, QVariant value) override;
    // value: the text to show (a refused add keeps its dialog and shows it there).
    void OnChangeDataFailed(int key, QVariant value) override;
    void KRFormButtonClicked(KRForm* form, KRFormItem* item) override;
    void KRFormToggled(KRForm* form, KRFormItem* item) override;

    void ShowFailure(const QString& reason);

    KRForm* PushForm() const { return m_pushForm; }
    KRForm* PullForm() const { return m_pullForm; }
    KRMessageBox* DeleteBox() const { return m_deleteBox; }
    RtmpEditWidget* EditDialog() const { return m_editDialog; }

private:
    KRForm* BuildForm(int listKey, int addKey, int addTitle, int formTitle);
    RtmpEditWidget* OpenEditDialog(bool pull);
    void DropEditDialog();

    QPointer<KRMessageBox> m_deleteBox;
    QPointer<RtmpEditWidget> m_editDialog;
    QPointer<KRForm> m_pushForm;
    QPointer<KRForm> m_pullForm;
};
