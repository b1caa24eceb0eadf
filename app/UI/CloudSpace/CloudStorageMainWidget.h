/*
 * Widget side of the cloud file page: it shows the records held in a CloudStorageModel and passes
 * user requests to a callback. The controller that builds the page sets itself as callback
 * straight after construction, refills the model through GetModel after each listing and then
 * calls UpdateEmptyView. Data flows back the other way through GetFolderPath, which tells the
 * controller which folder to ask for. Edit, search and row or cell modes are separate switches,
 * all of them put back to their start values by the controller whenever the page is shown.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "CloudMenuItemType.h"
#include "KRWidget.h"
#include "PhotoModel.h"
#include "api_cloudspace.h"

class QFileDialog;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class KRContainer;
class KRMessageBox;
class CloudBottomBarWidget;
class CloudDirSelectWidget;
class CloudStorageDeleget;
class CloudStorageModel;
class CloudTopBarWidget;
class CloudWidgetCallBack;
class EditCloudFileWidget;

// The cloud file page: one category's files (folder by folder for all files), search, rows or
// cells, ticks with their bottom bar. A pure view: every request goes to its CloudWidgetCallBack.
class CloudStorageMainWidget : public KRWidget {
    Q_OBJECT
public:
    // Runs the upload file dialog; true with the chosen paths, false when it was cancelled.
    using FileChooser = std::function<bool(QFileDialog* dialog, QStringList* paths)>;

    explicit CloudStorageMainWidget(CloudMenuItemType type, QWidget* parent = nullptr);
    ~CloudStorageMainWidget() override;

    // Just the address is stored, so the callback object must stay alive for as long as the page
    // can still send requests to it.
    void SetCallback(CloudWidgetCallBack* callback) { m_callback = callback; }
    void SetTitle(const QString& title);
    void SetEditMode(bool edit);
    void SetListMode(bool list);
    void SetSearchMode(bool search);
    void UpdateEmptyView(bool empty);
    void UpdateFolderBar();
    // Hands out a copy, so a caller can keep it while the user walks on. The last entry is the
    // folder to list, and an empty path means the top level.
    QList<CloudFileItem> GetFolderPath() const { return m_path; }
    CloudStorageModel* GetModel();
    QList<CloudFileItem> GetSelectedItems() const;
    QList<CloudFileItem> GetSelectableItems() const;
    void ClearSelection();
    void SelectAllItems();

    bool IsEditMode() const { return m_edit; }
    bool IsSearchMode() const { return m_search; }
    int BottomMask() const { return m_mask; }
    // The bottom bar's buttons for the ticked records.
    static int MaskOf(const QList<CloudFileItem>& ticked);
    // The upload dialog's filter: its patterns match names whatever their letter case.
    static QString UploadNameFilter();

    // Tests put the chosen paths in place of the modal dialog.
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    CloudTopBarWidget* TopBar();
    CloudBottomBarWidget* BottomBar();
    QLineEdit* SearchEdit();
    QPushButton* StyleButton();
    QListView* FileView();
    CloudStorageDeleget* Delegate();
    KRContainer* Pages();
    QWidget* EmptyView();
    QWidget* NoResultView();
    QFileDialog* UploadDialog() const { return m_uploadDialog; }
    CloudDirSelectWidget* FolderPicker() const;
    EditCloudFileWidget* NameEditor() const;
    KRMessageBox* DeleteQuestion() const;

signals:
    void editModeChanged(bool bEdit);
    void listModeChanged(bool bList);
    // The controller connects the media viewer's signal of the same name to this one, so a
    // listener on the page also receives what is sent from the viewer.
    void sendGroupFile(QList<PhotoModel> list, bool bAll);

public slots:
    void OnBottomBarClicked(int id);
    void OnAddFold();
    void OnUpload();
    void OnSelectAll(bool bChecked);

private:
    void RefreshEditState();
    void OnBack();
    void OnItemClicked(const QModelIndex& index);
    void OnTicked(const QModelIndex& index);
    void OnStyleClicked(bool checked);
    void OnSearchTextChanged(const QString& text);
    void OnSearchReturn();
    void ApplyViewMode(bool list);
    void Move();
    void Rename();
    void Delete();
    void OpenPicker(int mode, const std::function<void()>& onAccepted);
    void OpenEditor(const CloudFileItem& item, const std::function<void(const QString&)>& onAccepted);
    QString ParentId() const;
    static QStringList IdsOf(const QList<CloudFileItem>& items);
    QWidget* MakeEmptyView(const QString& picture, int textId, const QString& labelName);

    // The controller passes its own type here and picks the listing request by that same value, so
    // the two must agree.
    CloudMenuItemType m_type;
    CloudWidgetCallBack* m_callback = nullptr;
    QString m_title;
    QList<CloudFileItem> m_path;
    bool m_search = false;
    bool m_edit = false;
    bool m_checkBoxClick = false;
    int m_mask = 0;
    // These QPointers turn null by themselves when the widget is destroyed, so test them before
    // each use.
    QPointer<EditCloudFileWidget> m_editor;
    QPointer<KRMessageBox> m_question;
    QPointer<CloudDirSelectWidget> m_picker;
    QFileDialog* m_uploadDialog = nullptr;
    QStringList m_uploadPaths;
    // Empty until SetFileChooser is called, and calling an empty std::function throws, so check it
    // first.
    FileChooser m_chooser;

    CloudStorageModel* m_model = nullptr;
    CloudTopBarWidget* m_topBar = nullptr;
    CloudBottomBarWidget* m_bottomBar = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_styleButton = nullptr;
    QWidget* m_searchRow = nullptr;
    QListView* m_view = nullptr;
    CloudStorageDeleget* m_delegate = nullptr;
    KRContainer* m_pages = nullptr;
    QWidget* m_emptyView = nullptr;
    QWidget* m_noResultView = nullptr;
};
