#pragma once

#include <QList>

#include "ApiManagerCallback.h"
#include "KRMessageBox.h"
#include "api_cloudspace.h"

class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class KRContainer;
class CloudDirSelectModel;
class CloudDirSelectDelegate;

// The folder picker of the cloud file page: walks the cloud folders level by level (asking the box
// for each) and chooses the open level as the destination of a move (mode 0) or an upload (mode 1).
class CloudDirSelectWidget : public KRMessageBox, public ApiManagerCallback {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10000;

    explicit CloudDirSelectWidget(int mode, QWidget* parent = nullptr);
    ~CloudDirSelectWidget() override;

    void open();
    void SetExcludedItems(const QList<CloudFileItem>& items) { m_excluded = items; }
    QString GetSelectedFolderId() const;

    void OnCallApiDidSuccess(ApiManager* manager, ApiResponse* response) override;

    QListView* ListView() const { return m_list; }
    QPushButton* BackButton() const { return m_back; }
    QLabel* TitleLabel() const { return m_title; }
    bool ShowsTip() const;
    CloudDirSelectModel* Model() const { return m_model; }

public slots:
    void OnListViewClicked(const QModelIndex& index);
    void OnBackToLast();

private:
    void LoadFolder();

    int m_mode = 0;
    QList<CloudFileItem> m_path;
    QList<CloudFileItem> m_folders;
    QList<CloudFileItem> m_excluded;
    PageQueryChildrenManager* m_request = nullptr;
    CloudDirSelectModel* m_model = nullptr;
    CloudDirSelectDelegate* m_delegate = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    KRContainer* m_pages = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_tip = nullptr;
};
