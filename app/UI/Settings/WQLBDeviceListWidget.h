#pragma once

#include <QPointer>
#include <QStringList>

#include "CommonApi.h"
#include "ModalBaseWidget.h"
#include "KRMessageBox.h"
#include "WQLBEditPenWidget.h"

class KRContainer;
class KRWidget;
class QModelIndex;
class QPushButton;
class WQLBHeaderView;
class WQLBStudentPenDelegate;
class WQLBTableView;

// The teacher-pen list: add, delete and import buttons over the pen table (or the empty page);
// the pen dialog and the delete question, one of each at most.
class WQLBDeviceListWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    // What the list asks of its controller.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnImportClicked() = 0;
        virtual void AddPen(QString id, QString name) = 0;
        virtual void ModifyPen(WQLBDevice pen, QString newId, QString newName) = 0;
        virtual void DeletePens(QStringList ids) = 0;
        virtual int PenCount() = 0;
    };

    // Most pens the box keeps.
    static constexpr int kMaxPens = 100;

    explicit WQLBDeviceListWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WQLBDeviceListWidget() override;

    virtual void BindCallback(Callback* callback);

    WQLBTableView* Table() const { return m_table; }
    WQLBHeaderView* Header() const { return m_header; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ImportButton() const { return m_import; }
    // Shows the table when there are pens, else the empty page.
    void ShowPens(bool any);
    bool IsEmptyPageShown() const;

    KRMessageBox* DeleteQuestion() const { return m_question; }
    WQLBEditPenWidget* PenDialog() const { return m_penDialog; }
    // The box refused a change: the message goes to the open question, else under the open pen
    // dialog's id, else into a toast.
    void ShowRefusal(const QString& message);
    // The box took a change: the open question and pen dialog go.
    void CloseDialogs();
    void ShowWarning(const QString& text);

public slots:
    void onDoubleClickedItem(const QModelIndex& index);

private:
    void OnAddClicked();
    void OnDeleteClicked();
    WQLBEditPenWidget* NewPenDialog(int titleId);

    Callback* m_callback = nullptr;
    KRWidget* m_topBar = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_import = nullptr;
    KRContainer* m_container = nullptr;
    KRWidget* m_emptyPage = nullptr;
    WQLBTableView* m_table = nullptr;
    WQLBStudentPenDelegate* m_delegate = nullptr;
    WQLBHeaderView* m_header = nullptr;
    QPointer<KRMessageBox> m_question;
    QPointer<WQLBEditPenWidget> m_penDialog;
};
