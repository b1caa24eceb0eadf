#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include "KRMessageBox.h"
#include "api_schoolplatform.h"

class KRInput;
class KRInputGroup;
class QCheckBox;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

// A saved account's row: its name and a remove button at the right.
class KLNamePwdItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Rows of the list's own row height, which its height is counted in.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect ButtonRect(const QRect& itemRect);
    // True once when the last press on index was on its remove button.
    bool TakeRemovePress(const QModelIndex& index);

signals:
    void btnClicked(QModelIndex index);

private:
    QPersistentModelIndex m_removePress;
};

// The school platform's login dialog: account, password, remember check box and the accounts saved
// on this computer under the account field. Accept only reports the input; the dialog stays open.
class KLLoginWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 25;
    static constexpr int kMaxListHeight = 140;

    explicit KLLoginWidget(QWidget* parent = nullptr);
    ~KLLoginWidget() override;

    bool IsRememberChecked() const;
    bool acceptIntercept() override;

    KRInput* AccountInput() const;
    KRInput* PasswordInput() const;
    QListView* AccountList() const { return m_list; }

signals:
    void onApply(QString name, QString pwd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KRInput* InputWithData(int data) const;
    void UpdateAcceptButtons();
    void Filter(const QString& text);
    void SubmitByReturn();
    void ShowList();
    void TakeAccount(const QModelIndex& index);
    void RemoveAccount(const QModelIndex& index);
    void ReloadList();

    QWidget* m_body = nullptr;
    KRInputGroup* m_group = nullptr;
    QCheckBox* m_remember = nullptr;
    QListView* m_list = nullptr;
    KLNamePwdItemDelegate* m_delegate = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
};
