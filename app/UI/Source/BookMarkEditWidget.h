#pragma once

#include <QStringList>

#include "KRMessageBox.h"

class KRInput;
class KRInputGroup;
class QListView;
class QStandardItemModel;
class WebPreItemDelegate;

// The add and modify dialog of a bookmark: a name and an address, with the common address
// prefixes offered under the address while it holds none of its own. Accepting only reports
// onApply; the owner closes the dialog once the box has taken the bookmark.
class BookMarkEditWidget : public KRMessageBox {
    Q_OBJECT
public:
    enum Tag { TagName = 0, TagUrl = 1 };
    static constexpr int kMaxNameLength = 30;
    static constexpr int kMaxUrlLength = 200;
    static constexpr int kContentHeight = 120;
    static constexpr int kPrefixListHeight = 100;

    explicit BookMarkEditWidget(QWidget* parent = nullptr);
    ~BookMarkEditWidget() override;

    bool acceptIntercept() override;

    KRInput* InputWithTag(int tag) const;
    QString FirstInputText() const;
    QString SecondInputText() const;
    QListView* PrefixList() const { return m_prefixView; }

public slots:
    void updateAcceptButtonsStatus(QString text);

signals:
    void onApply();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    KRInput* CreateInput(const QString& title, const QString& placeholder);
    void OnUrlFocusIn();
    void OnUrlEdited(const QString& text);
    void OnPrefixClicked(const QModelIndex& index);
    void ShowPrefixes(bool show);

    KRInputGroup* m_inputs = nullptr;
    const QStringList m_prefixes{"http://", "https://", "http://www.", "https://www."};
    QListView* m_prefixView = nullptr;
    QStandardItemModel* m_prefixModel = nullptr;
    WebPreItemDelegate* m_prefixDelegate = nullptr;
    bool m_prefixPicked = false;
};
