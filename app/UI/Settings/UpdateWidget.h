#pragma once

#include <QLabel>
#include <QPointer>

#include "BaseSettingsWidget.h"

class QPushButton;
class QSpacerItem;
#include "UpdateDownloadWidget.h"

// An upgrade page (of the box's system or of one installed app): the current version and what the
// upgrade brings, and at the bottom the download block and the return button.
class UpdateWidget : public BaseSettingsWidget {
    Q_OBJECT
public:
    static constexpr int kVersionKey = 70;
    static constexpr int kUpgradeKey = 77;
    static constexpr int kDownloadKey = 78;
    static constexpr int kReturnSpacing = 10;

    explicit UpdateWidget(SettingsWidgetCallback* callback);

    void UpdateItem(int key, QVariant value) override;
    KRForm* BuildInfoForm();
    UpdateDownloadWidget* DownloadWidget();
    // Names what the page upgrades (the box's system or an app) as a subtitle under the version form's title.
    void SetSubject(const QString& name);
    // The subtitle of the last build (null before the first, or without a subject).
    QLabel* SubjectLabel() const { return m_subject; }

    KRForm* InfoForm() const { return m_infoForm; }
    // The block of the last build (null before the first).
    UpdateDownloadWidget* CurrentDownloadWidget() const { return m_downloadWidget; }
    QPushButton* ReturnButton() const { return m_returnButton; }

signals:
    void returnButtonClicked();
    void checkButtonClicked();
    void downloadButtonClicked();
    void installButtonClicked();

private:
    QPointer<KRForm> m_infoForm;
    QPointer<UpdateDownloadWidget> m_downloadWidget;
    QPushButton* m_returnButton = nullptr;
    QPointer<QLabel> m_subject;
    QString m_subjectText;
    QSpacerItem* m_bottomSpacing = nullptr;
};
