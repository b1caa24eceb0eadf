#pragma once

#include <QPointer>
#include <QStringList>

#include "ModalBaseWidget.h"
#include "KRMessageBox.h"

class KRContainer;
class KRWidget;
class PathJumpWidget;
class QListView;
class QModelIndex;
class QPushButton;
class WQLBImportFileDelegate;
class WQLBImportFileWidgetCallback;

// The class import window: the folders and files of the box's USB disk under a path bar, or the
// empty page while there is no disk; the template format and cancel buttons; at most one dialog
// (format, result or result message) at a time.
class WQLBImportFileWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    explicit WQLBImportFileWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WQLBImportFileWidget() override;

    virtual void BindCallback(WQLBImportFileWidgetCallback* callback);

    // The import's outcome: a message when no row failed, else the list of failed rows. Nothing
    // while a dialog is open.
    void ShowImportResult(int imported, int failed, const QStringList& lines);
    // The warning toast, over the open dialog when there is one.
    void ShowWarning(const QString& text);

    void ShowEmptyPage();
    void ShowFilePage();
    bool IsEmptyPageShown() const;
    void SetCurrentPath(const QString& path);
    QString CurrentPath() const { return m_currentPath; }
    PathJumpWidget* PathBar() const { return m_pathBar; }
    QListView* ListView() const { return m_listView; }
    WQLBImportFileDelegate* Delegate() const { return m_delegate; }
    QPushButton* FormatButton() const { return m_formatButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    // The open dialog (null when none).
    KRMessageBox* Dialog() const { return m_dialog; }
    // Deletes the open dialog.
    void CloseDialog();

public slots:
    void OnListViewClicked(const QModelIndex& index);

private:
    void OpenFormatDialog();
    // Keeps dialog as the open one; its end deletes it (queued) and runs then().
    void HoldDialog(KRMessageBox* dialog, std::function<void()> then = {});

    WQLBImportFileWidgetCallback* m_callback = nullptr;
    QString m_currentPath;
    KRContainer* m_container = nullptr;
    KRWidget* m_emptyPage = nullptr;
    KRWidget* m_filePage = nullptr;
    PathJumpWidget* m_pathBar = nullptr;
    QListView* m_listView = nullptr;
    WQLBImportFileDelegate* m_delegate = nullptr;
    QPushButton* m_formatButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPointer<KRMessageBox> m_dialog;
};
